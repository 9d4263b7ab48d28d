#include "items/IconLoader.h"
#include "items/IconLoaderPrivate.h"
#include "items/Module1.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QSet>

#include <glib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace icons {

namespace {

// Icon files bigger than this are read only this far: no real icon comes near it, and a huge file must
// not be pulled into memory.
constexpr qint64 kIconFileCap = 16 * 1024 * 1024;
constexpr qint64 kTextFileCap = 1024 * 1024;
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

bool isIconFileSuffix(const QString& suffix) {
    static const QSet<QString> kSuffixes{QStringLiteral("ico"), QStringLiteral("png"),
                                         QStringLiteral("svg"), QStringLiteral("svgz"),
                                         QStringLiteral("xpm"), QStringLiteral("bmp")};
    return kSuffixes.contains(suffix);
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

bool hasProgramMagic(const QString& path) {
    const std::optional<QByteArray> head = readRegularFile(path, 4);
    return head && (head->startsWith("\177ELF") || head->startsWith("#!"));
}

enum class Kind { Missing, Stock, IconFile, DesktopFile, Program, Folder, NoIcon };

bool isStockName(const QString& path) {
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1).compare(u"shell32.dll", Qt::CaseInsensitive) == 0;
}

// What `path` is; `st` is its status when it exists.
Kind classify(const QString& path, struct stat& st) {
    if (!usablePath(path))
        return Kind::Missing;
    if (path == stockIconLibrary())
        return Kind::Stock;
    if (::stat(localName(path).constData(), &st) != 0)
        return isStockName(path) ? Kind::Stock : Kind::Missing;
    if (S_ISDIR(st.st_mode))
        return Kind::Folder;
    if (!S_ISREG(st.st_mode))
        return Kind::NoIcon;
    const QString suffix = lowerSuffix(path);
    if (isIconFileSuffix(suffix))
        return Kind::IconFile;
    if (suffix == u"desktop")
        return Kind::DesktopFile;
    // Only real programs: on some mounts every file carries the execute bits.
    if ((st.st_mode & 0111) && ::access(localName(path).constData(), X_OK) == 0 && hasProgramMagic(path))
        return Kind::Program;
    return Kind::NoIcon;
}

// The Icon value of a desktop entry file; nothing when it is not one or names no icon.
QString desktopFileIcon(const QString& path) {
    const std::optional<QByteArray> data = readRegularFile(path, kTextFileCap);
    if (!data)
        return {};
    KeyFilePtr file(g_key_file_new());
    if (!g_key_file_load_from_data(file.get(), data->constData(), gsize(data->size()), G_KEY_FILE_NONE,
                                   nullptr))
        return {};
    GCharPtr icon(g_key_file_get_locale_string(file.get(), "Desktop Entry", "Icon", nullptr, nullptr));
    return icon ? QString::fromUtf8(icon.get()).trimmed() : QString();
}

// An Icon value: an absolute path to an icon file, or a theme name (a stray extension is ignored).
QImage iconFromValue(const QString& value) {
    if (value.isEmpty())
        return {};
    if (value.startsWith(u'/')) {
        struct stat st {};
        if (!isIconFileSuffix(lowerSuffix(value)) || ::stat(localName(value).constData(), &st) != 0 ||
            !S_ISREG(st.st_mode))
            return {};
        return cachedIconFile(value, st);
    }
    QString name = value;
    const QString suffix = lowerSuffix(name);
    if (suffix == u"png" || suffix == u"svg" || suffix == u"xpm")
        name.chop(suffix.size() + 1);
    return IconTheme::system().load(name);
}

constexpr int kStockProgram = 2;
constexpr int kStockFolder = 3;

QImage stockImage(int index) {
    return stockIcon(IconTheme::system(), index).image();
}

} // namespace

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

// ---- decoded icon files ----

IconFileCache::Stamp IconFileCache::Stamp::of(const struct stat& st) {
    auto ns = [](const timespec& t) { return qint64(t.tv_sec) * 1000000000 + t.tv_nsec; };
    return Stamp{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
}

std::optional<QImage> IconFileCache::find(const QString& path, const Stamp& stamp) {
    std::lock_guard lock(m_mutex);
    const auto it = m_byPath.constFind(path);
    if (it == m_byPath.cend())
        return std::nullopt;
    const auto entry = *it;
    if (!(entry->stamp == stamp)) {
        m_byPath.erase(it);
        m_entries.erase(entry);
        return std::nullopt;
    }
    m_entries.splice(m_entries.begin(), m_entries, entry);
    return entry->image;
}

void IconFileCache::store(const QString& path, const Stamp& stamp, const QImage& image) {
    std::lock_guard lock(m_mutex);
    if (const auto it = m_byPath.constFind(path); it != m_byPath.cend()) {
        const auto entry = *it;
        entry->stamp = stamp;
        entry->image = image;
        m_entries.splice(m_entries.begin(), m_entries, entry);
        return;
    }
    m_entries.push_front(Entry{path, stamp, image});
    m_byPath.insert(path, m_entries.begin());
    while (m_entries.size() > size_t(m_capacity)) {
        m_byPath.remove(m_entries.back().path);
        m_entries.pop_back();
    }
}

qsizetype IconFileCache::size() const {
    std::lock_guard lock(m_mutex);
    return m_byPath.size();
}

IconFileCache& IconFileCache::system() {
    static IconFileCache instance(1000);
    return instance;
}

// ---- icon theme ----

namespace {

// The names of the files in a folder as QDir::entryList(QDir::Files) gives them (regular files and links
// to them, no hidden ones), read without its sorting and its status calls on every name, and kept in
// one block: a theme has thousands of them, and a set of strings costs an allocation each.
class FileNames {
public:
    static FileNames list(const QString& path) {
        FileNames names;
        DIR* dir = ::opendir(localName(path).constData());
        if (!dir)
            return names;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] == '.')
                continue;
            bool regular = entry->d_type == DT_REG;
            if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
                struct stat st {};
                regular = ::fstatat(::dirfd(dir), entry->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
            }
            if (regular) {
                const auto length = quint32(std::strlen(entry->d_name));
                names.m_index.push_back({quint32(names.m_blob.size()), length});
                names.m_blob.append(entry->d_name, qsizetype(length));
            }
        }
        ::closedir(dir);
        std::sort(names.m_index.begin(), names.m_index.end(),
                  [&](Span a, Span b) { return names.view(a) < names.view(b); });
        return names;
    }

    // `name` in the file system's encoding.
    bool contains(const QByteArray& name) const {
        const std::string_view wanted(name.constData(), size_t(name.size()));
        const auto it = std::lower_bound(m_index.cbegin(), m_index.cend(), wanted,
                                         [&](Span a, std::string_view b) { return view(a) < b; });
        return it != m_index.cend() && view(*it) == wanted;
    }

private:
    struct Span {
        quint32 offset, length;
    };
    std::string_view view(Span s) const { return {m_blob.constData() + s.offset, s.length}; }

    QByteArray m_blob;
    std::vector<Span> m_index; // sorted by name
};

} // namespace

struct IconTheme::Theme {
    enum class Type { Fixed, Scalable, Threshold };
    struct Dir {
        QString path;
        int size = 0, minSize = 0, maxSize = 0, threshold = 2;
        Type type = Type::Threshold;
        // Listed when first looked in: a lookup may need no more than the folders of one size.
        mutable std::optional<FileNames> listed;

        const FileNames& files() const {
            if (!listed)
                listed = FileNames::list(path);
            return *listed;
        }

        bool matches(int want) const {
            switch (type) {
            case Type::Fixed:
                return want == size;
            case Type::Scalable:
                return want >= minSize && want <= maxSize;
            case Type::Threshold:
                return want >= size - threshold && want <= size + threshold;
            }
            return false;
        }
        int distance(int want) const {
            switch (type) {
            case Type::Fixed:
                return std::abs(size - want);
            case Type::Scalable:
                return want < minSize ? minSize - want : want > maxSize ? want - maxSize : 0;
            case Type::Threshold:
                return matches(want) ? 0 : std::abs(size - want);
            }
            return INT_MAX;
        }
    };
    QList<Dir> dirs;
    QStringList inherits;
};

IconTheme::IconTheme(QStringList searchPaths, QStringList themes, QStringList pixmapDirs)
    : m_searchPaths(std::move(searchPaths)), m_pixmapDirs(std::move(pixmapDirs)) {
    // The chain: each theme followed by what it inherits, depth first, hicolor last.
    std::function<void(const QString&)> visit = [&](const QString& name) {
        if (name.isEmpty() || name == u"hicolor" || m_chain.contains(name) || m_chain.size() > 32)
            return;
        const Theme* parsed = theme(name);
        if (!parsed)
            return;
        m_chain.append(name);
        for (const QString& parent : parsed->inherits)
            visit(parent);
    };
    for (const QString& name : themes)
        visit(name);
    if (theme(QStringLiteral("hicolor")))
        m_chain.append(QStringLiteral("hicolor"));
}

IconTheme::~IconTheme() = default;

const IconTheme::Theme* IconTheme::theme(const QString& name) const {
    if (const auto it = m_themes.constFind(name); it != m_themes.cend())
        return it->get();
    std::shared_ptr<Theme> parsed;
    QStringList bases;
    QString indexPath;
    for (const QString& search : m_searchPaths) {
        const QString base = search + u'/' + name;
        if (!QFileInfo(base).isDir())
            continue;
        bases.append(base);
        if (indexPath.isEmpty() && QFileInfo(base + QStringLiteral("/index.theme")).isFile())
            indexPath = base + QStringLiteral("/index.theme");
    }
    const std::optional<QByteArray> index = readRegularFile(indexPath, kTextFileCap);
    KeyFilePtr file(g_key_file_new());
    if (index && g_key_file_load_from_data(file.get(), index->constData(), gsize(index->size()),
                                           G_KEY_FILE_NONE, nullptr)) {
        parsed = std::make_shared<Theme>();
        constexpr const char* kGroup = "Icon Theme";
        GCharPtr inherits(g_key_file_get_string(file.get(), kGroup, "Inherits", nullptr));
        if (inherits) {
            for (const QString& parent : QString::fromUtf8(inherits.get()).split(u',', Qt::SkipEmptyParts))
                parsed->inherits.append(parent.trimmed());
        }
        GCharPtr directories(g_key_file_get_string(file.get(), kGroup, "Directories", nullptr));
        const QStringList subdirs = directories
                                        ? QString::fromUtf8(directories.get()).split(u',', Qt::SkipEmptyParts)
                                        : QStringList();
        for (const QString& rawSubdir : subdirs) {
            const QString subdir = rawSubdir.trimmed();
            const QByteArray group = subdir.toUtf8();
            auto integer = [&](const char* key, int fallback) {
                // Most keys are absent; asking first spares building an error message for each.
                if (!g_key_file_has_key(file.get(), group.constData(), key, nullptr))
                    return fallback;
                GError* error = nullptr;
                const int value = g_key_file_get_integer(file.get(), group.constData(), key, &error);
                if (error) {
                    g_error_free(error);
                    return fallback;
                }
                return value;
            };
            Theme::Dir dir;
            dir.size = integer("Size", 0);
            if (dir.size <= 0 || integer("Scale", 1) != 1)
                continue;
            dir.minSize = integer("MinSize", dir.size);
            dir.maxSize = integer("MaxSize", dir.size);
            dir.threshold = integer("Threshold", 2);
            GCharPtr type(g_key_file_get_string(file.get(), group.constData(), "Type", nullptr));
            const QByteArray typeName = type ? QByteArray(type.get()) : QByteArray("Threshold");
            dir.type = typeName == "Fixed"      ? Theme::Type::Fixed
                       : typeName == "Scalable" ? Theme::Type::Scalable
                                                : Theme::Type::Threshold;
            for (const QString& base : bases) {
                Theme::Dir here = dir;
                here.path = QDir(base + u'/' + subdir).path();
                parsed->dirs.append(std::move(here));
            }
        }
    }
    m_themes.insert(name, parsed);
    return parsed.get();
}

QString IconTheme::lookupInTheme(const Theme& theme, const QString& name, int size) const {
    static const std::array<QString, 3> kExtensions{QStringLiteral(".png"), QStringLiteral(".svg"),
                                                    QStringLiteral(".xpm")};
    std::array<QByteArray, 3> fileNames;
    for (size_t i = 0; i < kExtensions.size(); ++i)
        fileNames[i] = localName(name + kExtensions[i]);
    for (const Theme::Dir& dir : theme.dirs) {
        if (!dir.matches(size))
            continue;
        for (size_t i = 0; i < kExtensions.size(); ++i) {
            if (dir.files().contains(fileNames[i]))
                return dir.path + u'/' + name + kExtensions[i];
        }
    }
    QString closest;
    int closestDistance = INT_MAX;
    bool closestLarger = false;
    for (const Theme::Dir& dir : theme.dirs) {
        const int distance = dir.distance(size);
        const bool larger = dir.size >= size;
        if (distance > closestDistance || (distance == closestDistance && (closestLarger || !larger)))
            continue;
        for (size_t i = 0; i < kExtensions.size(); ++i) {
            if (dir.files().contains(fileNames[i])) {
                closest = dir.path + u'/' + name + kExtensions[i];
                closestDistance = distance;
                closestLarger = larger;
                break;
            }
        }
    }
    return closest;
}

QString IconTheme::lookupUnthemed(const QString& name) const {
    static const std::array<QString, 3> kExtensions{QStringLiteral(".png"), QStringLiteral(".svg"),
                                                    QStringLiteral(".xpm")};
    for (const QString& dir : m_pixmapDirs) {
        for (const QString& ext : kExtensions) {
            const QString candidate = dir + u'/' + name + ext;
            if (QFileInfo(candidate).isFile())
                return candidate;
        }
    }
    return {};
}

QString IconTheme::findFile(const QString& name, int size) const {
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)))
        return {};
    std::lock_guard lock(m_mutex);
    for (QString wanted = name; !wanted.isEmpty();) {
        for (const QString& themeName : m_chain) {
            if (const Theme* t = theme(themeName)) {
                if (QString found = lookupInTheme(*t, wanted, size); !found.isEmpty())
                    return found;
            }
        }
        if (QString found = lookupUnthemed(wanted); !found.isEmpty())
            return found;
        const qsizetype dash = wanted.lastIndexOf(u'-');
        wanted = dash > 0 ? wanted.left(dash) : QString();
    }
    return {};
}

QImage IconTheme::load(const QString& name) const {
    {
        std::lock_guard lock(m_mutex);
        if (const auto it = m_images.constFind(name); it != m_images.cend())
            return *it;
    }
    const QString file = findFile(name, kIconSize);
    const QImage image = file.isEmpty() ? QImage() : readIconFile(file, lowerSuffix(file));
    std::lock_guard lock(m_mutex);
    m_images.insert(name, image);
    return image;
}

QImage IconTheme::loadFirst(const QStringList& names) const {
    for (const QString& name : names) {
        if (QImage image = load(name); !image.isNull())
            return image;
    }
    return {};
}

namespace {

struct ThemeSetup {
    QStringList searchPaths, themes, pixmapDirs;
};

ThemeSetup systemThemeSetup() {
    ThemeSetup setup;
    auto addPath = [&](const QString& path) {
        if (!path.isEmpty() && !setup.searchPaths.contains(path))
            setup.searchPaths.append(path);
    };
    addPath(QString::fromUtf8(g_get_user_data_dir()) + QStringLiteral("/icons"));
    addPath(QDir::homePath() + QStringLiteral("/.icons"));
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir) {
        addPath(QString::fromUtf8(*dir) + QStringLiteral("/icons"));
        setup.pixmapDirs.append(QString::fromUtf8(*dir) + QStringLiteral("/pixmaps"));
    }
    // The desktop's own theme is known only through the GUI platform; without it (or when it names
    // none) Adwaita and hicolor are what a GNOME-style desktop would fall back to.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        setup.themes.append(QIcon::themeName());
        for (const QString& path : QIcon::themeSearchPaths())
            addPath(path);
    }
    setup.themes.append(QIcon::fallbackThemeName());
    setup.themes.append(QStringLiteral("Adwaita"));
    return setup;
}

} // namespace

const IconTheme& IconTheme::system() {
    static const ThemeSetup setup = systemThemeSetup();
    static const IconTheme instance(setup.searchPaths, setup.themes, setup.pixmapDirs);
    return instance;
}

// ---- which entry runs which program ----

namespace {

// Programs that start other programs: an entry running one of them says nothing about its icon.
bool isLauncherProgram(const QString& name) {
    static const QSet<QString> kLaunchers{
        QStringLiteral("env"),      QStringLiteral("sh"),         QStringLiteral("bash"),
        QStringLiteral("dash"),     QStringLiteral("zsh"),        QStringLiteral("flatpak"),
        QStringLiteral("snap"),     QStringLiteral("python"),     QStringLiteral("python3"),
        QStringLiteral("perl"),     QStringLiteral("java"),       QStringLiteral("wine"),
        QStringLiteral("mono"),     QStringLiteral("sudo"),       QStringLiteral("pkexec"),
        QStringLiteral("xdg-open"), QStringLiteral("gio"),        QStringLiteral("gtk-launch"),
        QStringLiteral("exo-open"), QStringLiteral("kioclient5"),
    };
    return kLaunchers.contains(name);
}

QString realPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

ProgramIconIndex::ProgramIconIndex(const QStringList& applicationDirs) {
    QSet<QString> seenIds;
    for (const QString& root : applicationDirs) {
        if (root.isEmpty() || !QFileInfo(root).isDir())
            continue;
        QDirIterator it(root, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The desktop file id: the path below the folder with "/" as "-"; the first folder wins.
            QString id = QDir(root).relativeFilePath(path);
            id.replace(u'/', u'-');
            if (seenIds.contains(id))
                continue;
            seenIds.insert(id);

            const std::optional<QByteArray> data = readRegularFile(path, kTextFileCap);
            if (!data)
                continue;
            KeyFilePtr file(g_key_file_new());
            if (!g_key_file_load_from_data(file.get(), data->constData(), gsize(data->size()),
                                           G_KEY_FILE_NONE, nullptr))
                continue;
            constexpr const char* kGroup = "Desktop Entry";
            GCharPtr type(g_key_file_get_string(file.get(), kGroup, "Type", nullptr));
            if (!type || qstrcmp(type.get(), "Application") != 0 ||
                g_key_file_get_boolean(file.get(), kGroup, "Hidden", nullptr))
                continue;
            GCharPtr icon(g_key_file_get_locale_string(file.get(), kGroup, "Icon", nullptr, nullptr));
            GCharPtr exec(g_key_file_get_string(file.get(), kGroup, "Exec", nullptr));
            GCharPtr tryExec(g_key_file_get_string(file.get(), kGroup, "TryExec", nullptr));
            const QString iconValue = icon ? QString::fromUtf8(icon.get()).trimmed() : QString();
            if (iconValue.isEmpty())
                continue;

            // An entry that runs the program plainly, that is shown, and that is named after the program
            // is the one whose icon stands for it.
            const bool shown = !g_key_file_get_boolean(file.get(), kGroup, "NoDisplay", nullptr);
            QStringList programs;
            int plainBonus = 0;
            if (exec) {
                const std::optional<QStringList> argv = splitDesktopExec(QString::fromUtf8(exec.get()));
                if (argv && !argv->isEmpty()) {
                    programs.append(argv->first());
                    plainBonus = argv->size() == 1 ? 4 : 0;
                }
            }
            if (tryExec)
                programs.append(QString::fromUtf8(tryExec.get()).trimmed());
            for (qsizetype i = 0; i < programs.size(); ++i) {
                const QString& program = programs[i];
                const QString name = QFileInfo(program).fileName();
                if (name.isEmpty() || isLauncherProgram(name))
                    continue;
                const bool namedAfter = id.chopped(8).section(u'-', -1) == name || id.chopped(8) == name;
                const int rank = (i == 0 ? plainBonus : 0) + (shown ? 2 : 0) + (namedAfter ? 1 : 0);
                QString full;
                if (program.contains(u'/')) {
                    full = realPath(program);
                } else {
                    GCharPtr found(g_find_program_in_path(QFile::encodeName(program).constData()));
                    if (found)
                        full = realPath(QFile::decodeName(found.get()));
                }
                if (!full.isEmpty())
                    add(full, m_byPath, iconValue, rank);
                add(name, m_byName, iconValue, rank);
            }
        }
    }
}

void ProgramIconIndex::add(const QString& key, QHash<QString, Candidate>& map, const QString& icon,
                           int rank) {
    Candidate& slot = map[key];
    if (rank > slot.rank)
        slot = Candidate{icon, rank};
}

QString ProgramIconIndex::iconFor(const QString& programPath) const {
    if (!usablePath(programPath))
        return {};
    const QString full = realPath(programPath);
    if (const auto it = m_byPath.constFind(full); it != m_byPath.cend())
        return it->icon;
    for (const QString& name : {QFileInfo(programPath).fileName(), QFileInfo(full).fileName()}) {
        if (const auto it = m_byName.constFind(name); it != m_byName.cend())
            return it->icon;
    }
    return {};
}

const ProgramIconIndex& ProgramIconIndex::system() {
    static const ProgramIconIndex instance = [] {
        QStringList dirs{QString::fromUtf8(g_get_user_data_dir()) + QStringLiteral("/applications")};
        for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
            dirs.append(QString::fromUtf8(*dir) + QStringLiteral("/applications"));
        return ProgramIconIndex(dirs);
    }();
    return instance;
}

// ---- the stock library ----

namespace {

struct StockEntry {
    const char* themeNames; // blank-separated, best first
    const char* bundled;    // picture under :/vopaki/icons/
};

// Numbered the way old settings files expect the system library to be numbered.
constexpr std::array<StockEntry, 41> kStock{{
    {"text-x-generic", "document"},                         // 0 document
    {"x-office-document text-x-generic", "text"},           // 1 document with text
    {"application-x-executable", "program"},                // 2 program
    {"folder", "folder"},                                   // 3 folder
    {"folder-open folder", "folder-open"},                  // 4 open folder
    {"media-floppy drive-removable-media", "drive"},        // 5 floppy disk
    {"media-floppy drive-removable-media", "drive"},        // 6 floppy disk
    {"drive-removable-media", "drive"},                     // 7 removable drive
    {"drive-harddisk", "drive"},                            // 8 hard disk
    {"folder-remote network-server", "drive"},              // 9 network drive
    {"network-offline folder-remote", "drive"},             // 10 disconnected network drive
    {"drive-optical media-optical", "drive"},               // 11 optical drive
    {"drive-harddisk-solidstate drive-harddisk", "drive"},  // 12 RAM disk
    {"network-workgroup", "computer"},                      // 13 whole network
    {"applications-internet web-browser", "computer"},      // 14 internet
    {"computer", "computer"},                               // 15 computer
    {"printer", "computer"},                                // 16 printer
    {"network-workgroup", "computer"},                      // 17 network places
    {"network-workgroup", "computer"},                      // 18 workgroup
    {"applications-other", "folder"},                       // 19 programs
    {"document-open-recent folder-documents", "folder"},    // 20 recent documents
    {"preferences-system", "program"},                      // 21 settings
    {"system-search edit-find", "program"},                 // 22 search
    {"help-browser help-contents", "text"},                 // 23 help
    {"system-run", "program"},                              // 24 run
    {"system-suspend system-shutdown", "computer"},         // 25 suspend
    {"computer", "computer"},                               // 26 docking
    {"system-shutdown", "computer"},                        // 27 shut down
    {"folder-publicshare", "folder"},                       // 28 shared
    {"emblem-symbolic-link go-jump", "document"},           // 29 shortcut
    {"go-next", "document"},                                // 30 arrow
    {"user-trash", "trash"},                                // 31 empty waste basket
    {"user-trash-full", "trash-full"},                      // 32 full waste basket
    {"network-wired network-transmit-receive", "computer"}, // 33 dial-up
    {"user-desktop", "folder"},                             // 34 desktop
    {"preferences-system preferences-desktop", "program"},  // 35 control panel
    {"applications-other folder", "folder"},                // 36 program group
    {"printer", "folder"},                                  // 37 printers folder
    {"font-x-generic preferences-desktop-font", "folder"},  // 38 fonts folder
    {"preferences-desktop", "program"},                     // 39 desktop settings
    {"media-optical-audio media-optical", "drive"},         // 40 audio disc
}};

} // namespace

int stockIconCount() {
    return int(kStock.size());
}

QStringList stockIconNames(int index) {
    if (index < 0 || index >= stockIconCount())
        return {};
    return QString::fromLatin1(kStock[size_t(index)].themeNames).split(u' ', Qt::SkipEmptyParts);
}

QImage bundledStockImage(int index) {
    if (index < 0 || index >= stockIconCount())
        return {};
    return toIconImage(
        QImage(QStringLiteral(":/vopaki/icons/%1.png").arg(QLatin1String(kStock[size_t(index)].bundled))));
}

IconHandle stockIcon(const IconTheme& theme, int index) {
    if (index < 0 || index >= stockIconCount())
        return {};
    QImage image = theme.loadFirst(stockIconNames(index));
    if (image.isNull())
        image = bundledStockImage(index);
    return IconHandle(image);
}

} // namespace icons

using namespace icons;

QString stockIconLibrary() {
    return getSystemFolder() + QStringLiteral("/shell32.dll");
}

int iconCount(const QString& path) {
    struct stat st {};
    switch (classify(path, st)) {
    case Kind::Stock:
        return stockIconCount();
    case Kind::IconFile:
        return cachedIconFile(path, st).isNull() ? 0 : 1;
    case Kind::DesktopFile:
        return desktopFileIcon(path).isEmpty() ? 0 : 1;
    case Kind::Program:
    case Kind::Folder:
        return 1;
    case Kind::Missing:
    case Kind::NoIcon:
        break;
    }
    return 0;
}

IconHandle extractIcon(const QString& path, int index) {
    struct stat st {};
    const Kind kind = classify(path, st);
    switch (kind) {
    case Kind::Missing:
        return {};
    case Kind::NoIcon:
        return IconHandle::blank();
    case Kind::Stock:
        return stockIcon(IconTheme::system(), index);
    case Kind::IconFile: {
        const QImage image = cachedIconFile(path, st);
        if (image.isNull())
            return IconHandle::blank();
        return index == 0 ? IconHandle(image) : IconHandle();
    }
    case Kind::DesktopFile: {
        const QString value = desktopFileIcon(path);
        if (value.isEmpty())
            return IconHandle::blank();
        if (index != 0)
            return {};
        // An entry naming an icon nobody has still shows as a program, as on the desktop.
        const QImage image = iconFromValue(value);
        return IconHandle(image.isNull() ? stockImage(kStockProgram) : image);
    }
    case Kind::Program: {
        if (index != 0)
            return {};
        const QImage image = iconFromValue(ProgramIconIndex::system().iconFor(path));
        return IconHandle(image.isNull() ? stockImage(kStockProgram) : image);
    }
    case Kind::Folder:
        return index == 0 ? IconHandle(stockImage(kStockFolder)) : IconHandle();
    }
    return {};
}
