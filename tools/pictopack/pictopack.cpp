// Packs the built-in pictures at build time, so that start-up shows the window without decoding a
// compressed picture format (and without loading image format plugins or a decompressor to do so).
// The pictures are drawn in flat colours, so runs of equal pixels make them small.
// Usage: pictopack IN.png OUT.raw
// Output: "VPKR", width and height, then runs: a count of pixels and their colour (0xffRRGGBB: the
// pictures are opaque, and the window draws them without converting them), each a 32-bit
// little-endian number, row after row from the top left.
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
    quint32 run[2] = {0, 0}; // count, colour
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (run[0] > 0 && line[x] != run[1]) {
                std::fwrite(run, sizeof run, 1, out);
                run[0] = 0;
            }
            run[1] = line[x];
            ++run[0];
        }
    }
    std::fwrite(run, sizeof run, 1, out);
    return std::fclose(out) == 0 ? 0 : 1;
}
