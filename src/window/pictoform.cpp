/*
 * Builds a window outline from a picture by scanning each row for runs of pixels whose colour
 * differs from the top-left pixel's. Consecutive rows with identical runs are merged into one
 * band, and each run of a band becomes one rectangle. All the rectangles are then handed to
 * QRegion in a single call.
 */
#include "window/pictoform.h"

#include <QList>
#include <QRect>

#include <algorithm>

QRegion pictureToRegion(const QImage& picture, QSize within) {
    if (picture.isNull())
        return {};
    int width = picture.width() / 4 * 4;
    int height = picture.height();
    if (within.isValid()) {
        width = std::min(width, within.width());
        height = std::min(height, within.height());
    }
    if (width <= 0 || height <= 0)
        return {};
    // Only the part looked at is converted: a skin may be thousands of pixels a side.
    const bool whole = width == picture.width() && height == picture.height();
    const QImage img =
        (whole ? picture : picture.copy(0, 0, width, height)).convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = img.pixel(0, 0) & 0xffffff;

    // Opaque runs row by row; consecutive rows with the same runs become one band.
    QList<QRect> rects;
    QList<QPair<int, int>> runs, previousRuns;
    int bandTop = 0;
    // Runs are half-open, so the rectangle's right and bottom edges are x1 - 1 and bandBottom - 1.
    // For example, runs {(3, 7)} over rows 0 to 2, flushed at y = 3, give the rectangle from (3,
    // 0) to (6, 2).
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
        // A row whose runs differ closes the band above it at y, while row 0 only opens the first
        // band.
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
