#include "window/PackedPicture.h"

#include <QFile>

#include <cstring>

QImage loadPackedPicture(const QString& resourcePath) {
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    if (data.size() < 12 || !data.startsWith("VPKR"))
        return {};
    quint32 dims[2];
    std::memcpy(dims, data.constData() + 4, sizeof dims);
    const qint64 bytes = qint64(dims[0]) * dims[1] * 4;
    if (dims[0] == 0 || dims[1] == 0 || dims[0] > 4096 || dims[1] > 4096 || data.size() != 12 + bytes)
        return {};
    QImage image(static_cast<int>(dims[0]), static_cast<int>(dims[1]), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), data.constData() + 12 + qint64(y) * dims[0] * 4, dims[0] * 4);
    return image;
}
