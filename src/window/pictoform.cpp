#include "window/pictoform.h"

#include <QList>
#include <QRect>

QRegion pictureToRegion(const QImage& picture) {
    if (picture.isNull())
        return {};
    const int width = picture.width() / 4 * 4;
    const int height = picture.height();
    if (width == 0)
        return {};
    const QImage img = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = img.pixel(0, 0) & 0xffffff;

    // Opaque runs row by row; consecutive rows with the same runs become one band.
    QList<QRect> rects;
    QList<QPair<int, int>> runs, previousRuns;
    int bandTop = 0;
    auto flushBand = [&](int bandBottom) {
        for (const auto& [x0, x1] : previousRuns)
            rects.append(QRect(QPoint(x0, bandTop), QPoint(x1 - 1, bandBottom - 1)));
    };
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        runs.clear();
        int x = 0;
        while (x < width) {
            while (x < width && (line[x] & 0xffffff) == transparent)
                ++x;
            if (x == width)
                break;
            const int start = x;
            while (x < width && (line[x] & 0xffffff) != transparent)
                ++x;
            runs.append({start, x});
        }
        if (y == 0 || runs != previousRuns) {
            if (y > 0)
                flushBand(y);
            previousRuns = runs;
            bandTop = y;
        }
    }
    flushBand(height);

    QRegion region;
    if (!rects.isEmpty())
        region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}
