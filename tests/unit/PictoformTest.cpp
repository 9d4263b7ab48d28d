#include "window/pictoform.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// The pixel set the outline must be: working columns whose colour differs from the top-left pixel.
void expectOutline(const QImage& img, const QRegion& region) {
    const int width = img.width() / 4 * 4;
    const QRgb t = img.pixel(0, 0) & 0xffffff;
    for (int y = -1; y <= img.height(); ++y)
        for (int x = -1; x <= img.width(); ++x) {
            const bool inside = x >= 0 && y >= 0 && x < width && y < img.height();
            const bool expected = inside && (img.pixel(x, y) & 0xffffff) != t;
            ASSERT_EQ(region.contains(QPoint(x, y)), expected) << x << "," << y;
        }
}

QImage filled(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

TEST(PictureToRegion, UniformPictureIsEmpty) {
    EXPECT_TRUE(pictureToRegion(filled(180, 276, Qt::white)).isEmpty());
    EXPECT_TRUE(pictureToRegion(QImage()).isEmpty());
    EXPECT_TRUE(pictureToRegion(filled(3, 10, Qt::black)).isEmpty()); // narrower than 4: no working columns
}

TEST(PictureToRegion, RowsAndTheWorkingWidth) {
    QImage img = filled(181, 6, Qt::white);
    img.setPixel(0, 0, qRgb(255, 255, 255));
    for (int x = 0; x < 181; ++x)
        img.setPixel(x, 1, qRgb(0, 0, 0)); // entirely opaque row, last column beyond the working width
    for (int x = 0; x < 100; ++x)
        img.setPixel(x, 3, qRgb(68, 68, 68)); // opaque start, transparent end
    for (int x = 50; x < 181; ++x)
        img.setPixel(x, 4, qRgb(1, 2, 3)); // transparent start, opaque end
    const QRegion r = pictureToRegion(img);
    expectOutline(img, r);
    EXPECT_FALSE(r.contains(QPoint(180, 1)));
    EXPECT_TRUE(r.contains(QPoint(179, 1)));
}

TEST(PictureToRegion, AlphaIsIgnoredOnlyRgbCounts) {
    QImage img(8, 2, QImage::Format_ARGB32);
    img.fill(qRgba(10, 20, 30, 255));
    img.setPixel(3, 1, qRgba(10, 20, 30, 0)); // same colour, other alpha: transparent
    img.setPixel(4, 1, qRgba(10, 20, 31, 255));
    const QRegion r = pictureToRegion(img);
    EXPECT_FALSE(r.contains(QPoint(3, 1)));
    EXPECT_TRUE(r.contains(QPoint(4, 1)));
    EXPECT_EQ(r.rectCount(), 1);
}

TEST(PictureToRegion, DitheredAndRandomPicturesMatchThePixelSet) {
    QImage dither = filled(180, 309, Qt::white);
    for (int y = 0; y < 309; ++y)
        for (int x = 0; x < 180; ++x)
            if ((x + y) % 2)
                dither.setPixel(x, y, qRgb(0, 0, 0));
    expectOutline(dither, pictureToRegion(dither));

    QRandomGenerator rng(42);
    QImage noise(97, 53, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, rng.bounded(3) == 0 ? qRgb(9, 9, 9) : qRgb(255, 0, 255));
    noise.setPixel(0, 0, qRgb(255, 0, 255));
    expectOutline(noise, pictureToRegion(noise));
}

} // namespace

TEST(PictureToRegion, ABoundLooksOnlyAtThePixelsInside) {
    // A fine checker of 1200 × 1000 pixels has 600,000 rectangles; bounded by the window's size it
    // has those of the window's part alone, and that part exactly.
    QImage checker = filled(1200, 1000, Qt::white);
    for (int y = 0; y < checker.height(); ++y)
        for (int x = (y + 1) % 2; x < checker.width(); x += 2)
            checker.setPixel(x, y, qRgb(0, 0, 0));
    const QSize window(180, 276);
    const QRegion r = pictureToRegion(checker, window);
    expectOutline(checker.copy(QRect(QPoint(), window)), r);
    EXPECT_TRUE(QRect(QPoint(), window).contains(r.boundingRect()));
    EXPECT_EQ(r.rectCount(), 90 * 276);

    // A bound beyond the picture changes nothing, the working width included.
    const QImage small = checker.copy(0, 0, 181, 7);
    EXPECT_EQ(pictureToRegion(small, QSize(400, 400)), pictureToRegion(small));
    EXPECT_FALSE(pictureToRegion(small, QSize(400, 400)).contains(QPoint(180, 1)));
}
