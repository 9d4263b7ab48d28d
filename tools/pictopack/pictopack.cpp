// Turns the built-in pictures into raw 32-bit pixels at build time, so that start-up shows the window
// without decoding a compressed picture (and without loading the image format plugins to do so).
// Usage: pictopack IN.png OUT.raw
// Output: "VPKR", width and height as 32-bit little-endian numbers, then width*height RGB32 pixels
// (0xffRRGGBB: the pictures are opaque, and the window draws them without converting them).
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pictopack IN OUT\n");
        return 2;
    }
    const QImage image = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "pictopack: cannot read %s\n", argv[1]);
        return 1;
    }
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out)
        return 1;
    const quint32 header[2] = {quint32(image.width()), quint32(image.height())};
    std::fwrite("VPKR", 1, 4, out);
    std::fwrite(header, sizeof header, 1, out);
    for (int y = 0; y < image.height(); ++y)
        std::fwrite(image.constScanLine(y), 4, static_cast<size_t>(image.width()), out);
    return std::fclose(out) == 0 ? 0 : 1;
}
