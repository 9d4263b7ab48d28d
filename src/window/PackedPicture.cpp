#include "window/PackedPicture.h"

#include <QResource>

#include <algorithm>
#include <cstring>

QImage loadPackedPicture(const QString& resourcePath) {
    const QResource resource(resourcePath);
    if (!resource.isValid())
        return {};
    // Stored as it is (the runs are small already), the data is read in place.
    const QByteArray data = resource.uncompressedData();
    if (data.size() < 12 || !data.startsWith("VPKR"))
        return {};
    quint32 dims[2];
    std::memcpy(dims, data.constData() + 4, sizeof dims);
    if (dims[0] == 0 || dims[1] == 0 || dims[0] > 4096 || dims[1] > 4096 || (data.size() - 12) % 8 != 0)
        return {};
    QImage image(static_cast<int>(dims[0]), static_cast<int>(dims[1]), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    auto* const bits = reinterpret_cast<QRgb*>(image.bits()); // rows of 32-bit pixels follow each other
    const qsizetype pixels = qsizetype(dims[0]) * dims[1];
    qsizetype at = 0;
    for (qsizetype i = 12; i < data.size(); i += 8) {
        quint32 run[2]; // count, colour
        std::memcpy(run, data.constData() + i, sizeof run);
        if (run[0] == 0 || run[0] > pixels - at)
            return {};
        std::fill_n(bits + at, run[0], run[1]);
        at += run[0];
    }
    return at == pixels ? image : QImage();
}
