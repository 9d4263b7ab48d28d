// The icon loader's file reader: bounded reads, icon directories, the picture at the drawn size.
#include "items/IconFile.h"

#include "items/IconLoader.h"
#include "items/IconLoaderPrivate.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace icons {

namespace {

// Pictures claiming more pixels than this are not decoded.
constexpr qint64 kMaxPixels = 4096LL * 4096LL;
// An .ico with more entries than this is not an icon anyone drew.
constexpr int kMaxIcoEntries = 64;

class FdGuard {
public:
    explicit FdGuard(int fd) : m_fd(fd) {}
    ~FdGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The picture of `reader`, drawn no larger than needed: scalable formats are rendered at the icon size,
// everything else is refused beyond kMaxPixels.
QImage readScaled(QImageReader& reader) {
    const QSize natural = reader.size();
    const QByteArray format = reader.format();
    if (format == "svg" || format == "svgz") {
        QSize target = natural.isValid() && !natural.isEmpty() ? natural : QSize(kIconSize, kIconSize);
        target.scale(kIconSize, kIconSize, Qt::KeepAspectRatio);
        reader.setScaledSize(target.expandedTo(QSize(1, 1)));
    } else if (natural.isValid() && qint64(natural.width()) * natural.height() > kMaxPixels) {
        return {};
    }
    return reader.read();
}

// How well a picture of this size and depth suits the drawn size: that size itself, else the smallest
// larger one (scaled down), else the largest smaller one (scaled up); at equal size the deeper one.
bool betterIcoPicture(QSize candidate, int candidateBits, QSize best, int bestBits) {
    auto cost = [](QSize size) {
        const int side = std::max(size.width(), size.height());
        return side >= kIconSize ? side - kIconSize : 100000 + kIconSize - side;
    };
    const int cc = cost(candidate);
    const int cb = cost(best);
    if (cc != cb)
        return cc < cb;
    return candidateBits > bestBits;
}

// One picture of an .ico file as its headers describe it, read without decoding it.
struct IcoEntry {
    int index = 0;
    bool inside = false; // its bytes lie inside the file, after the directory
    QSize size;          // what the decoder will give; invalid when the headers do not say
    int bits = 0;        // bits per pixel
};

// The entries of an icon directory (at most kMaxIcoEntries; none when it is no icon file). The size is
// the one the decoder makes: a PNG picture's own, else the directory's (0 means the bitmap header's).
// The directory's width and height are not trusted for PNG pictures: writers get them wrong.
QList<IcoEntry> icoEntries(const QByteArray& data) {
    auto u8 = [&](qint64 at) { return int(quint8(data[qsizetype(at)])); };
    auto u16 = [&](qint64 at) { return u8(at) | u8(at + 1) << 8; };
    auto u32 = [&](qint64 at) { return qint64(u16(at)) | qint64(u16(at + 2)) << 16; };
    auto s32 = [&](qint64 at) { return qint32(quint32(u32(at))); };
    auto be32 = [&](qint64 at) {
        return qint64(u8(at)) << 24 | u8(at + 1) << 16 | u8(at + 2) << 8 | u8(at + 3);
    };
    QList<IcoEntry> entries;
    if (data.size() < 6 || u16(0) != 0 || u16(2) != 1)
        return entries;
    const int count = std::min(u16(4), kMaxIcoEntries);
    const qint64 directoryEnd = 6 + 16 * qint64(u16(4));
    for (int i = 0; i < count && 6 + 16 * (i + 1) <= data.size(); ++i) {
        const qint64 at = 6 + 16 * i;
        IcoEntry entry;
        entry.index = i;
        const qint64 size = u32(at + 8);
        const qint64 offset = u32(at + 12);
        entry.inside = size > 0 && offset >= directoryEnd && offset + size <= data.size();
        const int directoryBits = u16(at + 6);
        static constexpr char kPng[] = "\x89PNG\r\n\x1a\n";
        if (!entry.inside) {
            entry.bits = directoryBits;
        } else if (offset + 8 <= data.size() && std::memcmp(data.constData() + offset, kPng, 8) == 0) {
            // The IHDR chunk: width, height, bit depth, colour type.
            if (size >= 26) {
                static constexpr int kChannels[] = {1, 0, 3, 1, 2, 0, 4};
                const int colourType = u8(offset + 25);
                entry.size = QSize(int(std::min<qint64>(be32(offset + 16), INT_MAX)),
                                   int(std::min<qint64>(be32(offset + 20), INT_MAX)));
                entry.bits = colourType < 7 ? u8(offset + 24) * kChannels[colourType] : 0;
            }
        } else if (size >= 16) {
            // A bitmap: width, height (twice the picture's: the mask follows), planes, bit count.
            const int width = u8(at), height = u8(at + 1);
            entry.size = QSize(width ? width : s32(offset + 4), height ? height : s32(offset + 8) / 2);
            const int headerBits = u16(offset + 14);
            entry.bits = headerBits ? headerBits : directoryBits;
        }
        entries.append(entry);
    }
    return entries;
}

// The picture of an icon file at the drawn size. A Windows .ico holds one icon in several sizes, so it
// gives one picture: the size that suits the grid best.
QImage decodeIconFile(const QByteArray& data, const QString& suffix) {
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, suffix.toLatin1());
    // The name says the format: asking only its reader keeps Qt from loading every image plugin to
    // guess. A file whose name lies is then read the guessing way.
    reader.setAutoDetectImageFormat(false);
    if (suffix != u"ico") {
        QImage image = readScaled(reader);
        if (image.isNull()) {
            buffer.seek(0);
            QImageReader guessing(&buffer);
            image = readScaled(guessing);
        }
        return toIconImage(image);
    }

    // Decoding is what costs (a 256 x 256 PNG picture above all), so the headers choose, and only the
    // chosen picture is decoded. When they cannot be trusted, every picture is decoded and compared.
    const QList<IcoEntry> entries = icoEntries(data);
    const bool trusted = std::all_of(entries.cbegin(), entries.cend(), [](const IcoEntry& e) {
        return e.inside && e.size.isValid() && !e.size.isEmpty() && e.size.width() <= 256 &&
               e.size.height() <= 256;
    });
    if (trusted && !entries.isEmpty()) {
        const IcoEntry* best = &entries.first();
        for (const IcoEntry& entry : entries) {
            if (betterIcoPicture(entry.size, entry.bits, best->size, best->bits))
                best = &entry;
        }
        if (reader.jumpToImage(best->index)) {
            const QImage image = readScaled(reader);
            if (!image.isNull() && image.size() == best->size)
                return toIconImage(image);
        }
    }

    QImage bestImage;
    int bestBits = 0;
    for (const IcoEntry& entry : entries) {
        if (!entry.inside || !reader.jumpToImage(entry.index))
            continue;
        const QImage image = readScaled(reader);
        if (!image.isNull() &&
            (bestImage.isNull() || betterIcoPicture(image.size(), entry.bits, bestImage.size(), bestBits))) {
            bestImage = image;
            bestBits = entry.bits;
        }
    }
    return toIconImage(bestImage);
}

} // namespace

QByteArray localName(const QString& path) {
    return QFile::encodeName(path);
}

bool usablePath(const QString& path) {
    return !path.isEmpty() && !path.contains(QChar(0));
}

QString lowerSuffix(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot <= slash + 1)
        return {};
    return path.mid(dot + 1).toLower();
}

bool isIconFileSuffix(const QString& suffix) {
    static const QSet<QString> kSuffixes{QStringLiteral("ico"), QStringLiteral("png"),
                                         QStringLiteral("svg"), QStringLiteral("svgz"),
                                         QStringLiteral("xpm"), QStringLiteral("bmp")};
    return kSuffixes.contains(suffix);
}

QImage readIconFile(const QString& path, const QString& suffix) {
    const std::optional<QByteArray> data = readRegularFile(path, kIconFileCap);
    return data ? decodeIconFile(*data, suffix) : QImage();
}

// The picture of an icon file that `st` describes, decoded once for as long as the file stays the same:
// slots often share a file, and the grid asks again for every slot on every load.
QImage cachedIconFile(const QString& path, const struct stat& st) {
    IconFileCache& cache = IconFileCache::system();
    if (std::optional<QImage> kept = cache.find(path, IconFileCache::Stamp::of(st)))
        return *kept;
    // Kept under the stamp of the file that was read, which may be newer than `st`.
    struct stat status {};
    const std::optional<QByteArray> data = readRegularFile(path, kIconFileCap, status);
    if (!data)
        return {};
    QImage image = decodeIconFile(*data, lowerSuffix(path));
    cache.store(path, IconFileCache::Stamp::of(status), image);
    return image;
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap) {
    struct stat st {};
    return readRegularFile(path, cap, st);
}

std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap, struct stat& st) {
    if (!usablePath(path) || cap < 0)
        return std::nullopt;
    const QByteArray local = localName(path);
    // Checked before opening, so that no device is ever opened, and again on the descriptor, so that
    // the file cannot be swapped for a FIFO in between.
    if (::stat(local.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    FdGuard fd(::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    QByteArray data;
    data.resize(qsizetype(std::min<qint64>(st.st_size, cap)));
    qsizetype got = 0;
    while (got < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += n;
    }
    data.truncate(got);
    return data;
}

// Icons are kept premultiplied, the form the grid draws fastest, and without the paint engine that
// drawing into an image leaves attached to it.
QImage toIconImage(const QImage& image) {
    if (image.isNull())
        return {};
    QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (source.size() == QSize(kIconSize, kIconSize))
        return source;
    QImage icon(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    const QImage scaled = source.scaled(kIconSize, kIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    {
        QPainter painter(&icon);
        painter.drawImage((kIconSize - scaled.width()) / 2, (kIconSize - scaled.height()) / 2, scaled);
    }
    return icon.copy();
}

} // namespace icons
