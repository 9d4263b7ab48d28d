#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRgb>
#include <QtEndian>

// Bitmap files written byte by byte, for the kinds a picture library does not write itself (1-bit,
// run-length encoded, 32-bit with an alpha mask) and for headers that lie about the size.
namespace bmp {

inline void put16(QByteArray& b, quint16 v) {
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}
inline void put32(QByteArray& b, quint32 v) {
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

enum Compression : quint32 { Rgb = 0, Rle8 = 1, BitFields = 3 };

// A whole file: header of 40 bytes (108 with `alphaMask` for 32-bit bit fields), palette, pixel data as
// given (rows bottom-up, each padded to 4 bytes by the caller).
inline QByteArray file(qint32 width, qint32 height, quint16 bits, Compression compression,
                       const QList<QRgb>& palette, const QByteArray& pixels, bool alphaMask = false) {
    const quint32 infoSize = alphaMask ? 108 : 40;
    const quint32 offset = 14 + infoSize + 4 * quint32(palette.size());
    QByteArray b("BM");
    put32(b, offset + quint32(pixels.size()));
    put32(b, 0);
    put32(b, offset);
    put32(b, infoSize);
    put32(b, quint32(width));
    put32(b, quint32(height));
    put16(b, 1);
    put16(b, bits);
    put32(b, compression);
    put32(b, quint32(pixels.size()));
    put32(b, 2835);
    put32(b, 2835);
    put32(b, quint32(palette.size()));
    put32(b, 0);
    if (alphaMask) {
        for (quint32 mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u})
            put32(b, mask);
        put32(b, 0x73524742); // "sRGB"
        b.append(QByteArray(48, '\0'));
    }
    for (QRgb c : palette)
        put32(b, c & 0xffffff);
    return b + pixels;
}

// 1 bit a pixel, two colours: `on` where the picture's pixel is not `off`.
inline QByteArray oneBit(const QImage& picture, QRgb off, QRgb on) {
    const int stride = ((picture.width() + 31) / 32) * 4;
    QByteArray pixels;
    for (int y = picture.height() - 1; y >= 0; --y) {
        QByteArray row(stride, '\0');
        for (int x = 0; x < picture.width(); ++x) {
            if ((picture.pixel(x, y) & 0xffffff) != (off & 0xffffff))
                row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
        }
        pixels += row;
    }
    return file(picture.width(), picture.height(), 1, Rgb, {off, on}, pixels);
}

// 8 bits a pixel, run-length encoded, a palette of the picture's colours (at most 256).
inline QByteArray rle8(const QImage& picture) {
    QList<QRgb> palette;
    QByteArray pixels;
    for (int y = picture.height() - 1; y >= 0; --y) {
        int x = 0;
        while (x < picture.width()) {
            const QRgb c = picture.pixel(x, y) & 0xffffff;
            int run = 1;
            while (x + run < picture.width() && run < 255 && (picture.pixel(x + run, y) & 0xffffff) == c)
                ++run;
            qsizetype index = palette.indexOf(c);
            if (index < 0) {
                palette.append(c);
                index = palette.size() - 1;
            }
            pixels.append(char(run)).append(char(index));
            x += run;
        }
        pixels.append('\0').append('\0'); // end of the row
    }
    pixels.append('\0').append('\1'); // end of the picture
    return file(picture.width(), picture.height(), 8, Rle8, palette, pixels);
}

// 32 bits a pixel with an alpha mask; the picture's own alpha is written.
inline QByteArray withAlpha(const QImage& picture) {
    QByteArray pixels;
    for (int y = picture.height() - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width(); ++x)
            put32(pixels, picture.pixel(x, y));
    }
    return file(picture.width(), picture.height(), 32, BitFields, {}, pixels, true);
}

// A header that claims a picture of that size, followed by a few bytes.
inline QByteArray claiming(qint32 width, qint32 height) {
    return file(width, height, 24, Rgb, {}, QByteArray(64, '\x7f'));
}

} // namespace bmp
