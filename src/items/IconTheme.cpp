// The icon loader's lookups in the desktop: icon themes, and which desktop entry runs which program.
#include "items/IconLoaderPrivate.h"

#include "items/IconFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QSet>

#include <glib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <vector>

namespace icons {

// ---- icon theme ----

namespace {

// The names of the files in a folder as QDir::entryList(QDir::Files) gives them (regular files and links
// to them, no hidden ones), read without its sorting and its status calls on every name, and kept in
// one block: a theme has thousands of them, and a set of strings costs an allocation each.
class FileNames {
public:
    // Reads the folder with opendir and readdir; a folder that cannot be opened gives an empty
    // list, so lookups in it find nothing. The spans hold offsets, not pointers, so the block may
    // grow and reallocate while names are appended. Only the spans are sorted afterwards.
    static FileNames list(const QString& path) {
        FileNames names;
        DIR* dir = ::opendir(localName(path).constData());
        if (!dir)
            return names;
        while (const dirent* entry = ::readdir(dir)) {
            // Every name starting with "." is skipped, which covers "." and ".." as well as hidden
            // files.
            if (entry->d_name[0] == '.')
                continue;
            bool regular = entry->d_type == DT_REG;
            // For links, and for file systems that report no type, fstatat with flags 0 follows
            // the link relative to the open folder. A link to a regular file counts; a dangling
            // link or a link to a folder does not.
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
        // Sorts by the byte order of the raw names, the order contains() searches in; the two
        // comparisons must stay the same.
        std::sort(names.m_index.begin(), names.m_index.end(),
                  [&](Span a, Span b) { return names.view(a) < names.view(b); });
        return names;
    }

    // `name` in the file system's encoding.
    bool contains(const QByteArray& name) const {
        // Binary search over the sorted spans: lower_bound finds the first name not less than the
        // wanted one, and it is a hit only if that name is equal. With "a.png" and "b.png" listed,
        // "b.svg" lands past the end and gives false.
        const std::string_view wanted(name.constData(), size_t(name.size()));
        const auto it = std::lower_bound(m_index.cbegin(), m_index.cend(), wanted,
                                         [&](Span a, std::string_view b) { return view(a) < b; });
        return it != m_index.cend() && view(*it) == wanted;
    }

private:
    struct Span {
        quint32 offset, length;
    };
    // The view points into m_blob, so it is valid only while the block is not changed.
    std::string_view view(Span s) const { return {m_blob.constData() + s.offset, s.length}; }

    QByteArray m_blob;
    std::vector<Span> m_index; // sorted by name
};

} // namespace

// One parsed index.theme: a Dir per subfolder for each base folder, and the inherited theme names
// in file order.
struct IconTheme::Theme {
    enum class Type { Fixed, Scalable, Threshold };
    struct Dir {
        QString path;
        // These defaults hold when the index leaves a key out.
        int size = 0, minSize = 0, maxSize = 0, threshold = 2;
        Type type = Type::Threshold;
        // Listed when first looked in: a lookup may need no more than the folders of one size.
        mutable std::optional<FileNames> listed;

        // The first call lists the folder and keeps the result in the mutable optional, so a const
        // Dir can fill its own cache. forgetFolderListings() resets it, and the next call lists
        // again.
        const FileNames& files() const {
            if (!listed)
                listed = FileNames::list(path);
            return *listed;
        }

        // Fixed needs the exact size, Scalable the range MinSize to MaxSize, and Threshold Size
        // plus or minus Threshold. Size 48 with Threshold 2 matches 46 to 50.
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
        // Zero for a matching folder, else how far the wanted size lies outside it. A Scalable 16
        // to 256 folder gives 8 for a want of 8 and 44 for a want of 300.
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
    // In the order of the Directories key, each subfolder repeated for every base in search-path
    // order; the first exact hit of lookupInTheme follows this order.
    QList<Dir> dirs;
    QStringList inherits;
};

// Builds m_chain by parsing each named theme through theme() and recursing into its Inherits.
IconTheme::IconTheme(QStringList searchPaths, QStringList themes, QStringList pixmapDirs)
    : m_searchPaths(std::move(searchPaths)), m_pixmapDirs(std::move(pixmapDirs)) {
    // The chain: each theme followed by what it inherits, depth first, hicolor last.
    std::function<void(const QString&)> visit = [&](const QString& name) {
        // Stops on an empty name, on hicolor (appended once at the end), and on a theme already in
        // the chain, which also ends inheritance cycles. It also stops once the chain holds more
        // than 32 names.
        if (name.isEmpty() || name == u"hicolor" || m_chain.contains(name) || m_chain.size() > 32)
            return;
        const Theme* parsed = theme(name);
        // A theme without a usable index is left out of the chain, and its parents are not visited
        // through it.
        if (!parsed)
            return;
        // The name goes in before its parents, so a theme comes before every theme it inherits
        // from.
        m_chain.append(name);
        for (const QString& parent : parsed->inherits)
            visit(parent);
    };
    for (const QString& name : themes)
        visit(name);
    // hicolor is added only when it parses like any other theme.
    if (theme(QStringLiteral("hicolor")))
        m_chain.append(QStringLiteral("hicolor"));
}

IconTheme::~IconTheme() = default;

// Results are cached per name, null ones included, so a missing or broken theme is looked for on
// disk only once. findFile calls this under m_mutex.
const IconTheme::Theme* IconTheme::theme(const QString& name) const {
    if (const auto it = m_themes.constFind(name); it != m_themes.cend())
        return it->get();
    std::shared_ptr<Theme> parsed;
    QStringList bases;
    QString indexPath;
    // Every search path holding a folder of this name adds a base. Only the first index.theme
    // found is read, and its Directories are applied to all bases.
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
    // parsed is made only when the index was read and loads as a key file; otherwise a null entry
    // is cached below.
    if (index && g_key_file_load_from_data(file.get(), index->constData(), gsize(index->size()),
                                           G_KEY_FILE_NONE, nullptr)) {
        parsed = std::make_shared<Theme>();
        constexpr const char* kGroup = "Icon Theme";
        GCharPtr inherits(g_key_file_get_string(file.get(), kGroup, "Inherits", nullptr));
        if (inherits) {
            // Inherits is comma-separated: empty items are dropped and each is trimmed, so
            // "Adwaita, hicolor" gives two names.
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
                // A value that is not an integer sets the error and falls back like an absent key.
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
            // Folders without a positive Size, or for a scale other than 1, are left out, so only
            // unscaled folders are ever searched.
            if (dir.size <= 0 || integer("Scale", 1) != 1)
                continue;
            // MinSize and MaxSize default to Size, so a Scalable folder with neither key matches
            // only its own size.
            dir.minSize = integer("MinSize", dir.size);
            dir.maxSize = integer("MaxSize", dir.size);
            dir.threshold = integer("Threshold", 2);
            GCharPtr type(g_key_file_get_string(file.get(), group.constData(), "Type", nullptr));
            const QByteArray typeName = type ? QByteArray(type.get()) : QByteArray("Threshold");
            // Any Type other than Fixed or Scalable, a missing one included, is taken as
            // Threshold.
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

// Takes two passes with the extensions in order png, svg, xpm. First come the folders that match
// the size, in folder order; failing that, the nearest folder by distance() holding the name.
QString IconTheme::lookupInTheme(const Theme& theme, const QString& name, int size) const {
    static const std::array<QString, 3> kExtensions{QStringLiteral(".png"), QStringLiteral(".svg"),
                                                    QStringLiteral(".xpm")};
    // Converted once to the file system's encoding, to compare with the raw bytes of the listings.
    std::array<QByteArray, 3> fileNames;
    for (size_t i = 0; i < kExtensions.size(); ++i)
        fileNames[i] = localName(name + kExtensions[i]);
    for (const Theme::Dir& dir : theme.dirs) {
        // Only matching folders are listed in this pass, so a lookup it satisfies never reads
        // folders of other sizes.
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
        // A folder farther than the best so far is skipped before it is listed. At an equal
        // distance, it replaces the best only when the best is smaller and this one is not. At
        // size 32, Fixed 24 and Fixed 40 are both 8 away, and 40 wins in either order.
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

// Tries each pixmap folder in order, and in each png, svg, then xpm, checking each file directly
// instead of listing.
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
    // Names holding "/" or a NUL give nothing.
    if (name.isEmpty() || name.contains(u'/') || name.contains(QChar(0)))
        return {};
    // Held for the whole search, because theme() and Dir::files() fill caches shared by all
    // callers.
    std::lock_guard lock(m_mutex);
    // Each name is tried in every chain theme, then unthemed, then cut at its last dash.
    // "text-x-generic" tries "text-x" and then "text". A name starting with "-" ends after one
    // round, since the dash must lie past index 0.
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

// Keeps one result per name, null images included, so a missing icon is not searched for again.
QImage IconTheme::load(const QString& name) const {
    {
        // This lock is scoped and released before findFile, which takes m_mutex itself, and
        // decoding runs unlocked. Two threads may decode the same name; the later insert wins.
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

// Drops every cached listing so the next lookup sees current folder contents. Parsed themes and
// the image cache are kept, so images already loaded do not change.
void IconTheme::forgetFolderListings() const {
    std::lock_guard lock(m_mutex);
    for (const std::shared_ptr<Theme>& theme : std::as_const(m_themes)) {
        // Null entries are themes that failed to parse.
        if (!theme)
            continue;
        for (const Theme::Dir& dir : theme->dirs)
            dir.listed.reset();
    }
}

// Gives the first non-null image in list order, each name going through load() and its cache.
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

// Search paths come in order, duplicates dropped: the user data folder, ~/.icons, each system data
// folder, then Qt's theme paths. There is one pixmap folder per system data folder.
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
        // The theme list may hold an empty or repeated name; the constructor's visit skips both.
        setup.themes.append(QIcon::themeName());
        for (const QString& path : QIcon::themeSearchPaths())
            addPath(path);
    }
    setup.themes.append(QIcon::fallbackThemeName());
    setup.themes.append(QStringLiteral("Adwaita"));
    return setup;
}

} // namespace

namespace {
std::atomic<const IconTheme*> g_systemTheme{nullptr};
} // namespace

// Each static is built once on first call, with the language's guarantee of thread-safe
// initialisation.
const IconTheme& IconTheme::system() {
    static const ThemeSetup setup = systemThemeSetup();
    static const IconTheme instance(setup.searchPaths, setup.themes, setup.pixmapDirs);
    // The store runs once, as a static's initializer, after instance is complete. Its release
    // order pairs with the acquire in systemIfMade, so a thread that sees the pointer sees a built
    // theme.
    [[maybe_unused]] static const bool published =
        (g_systemTheme.store(&instance, std::memory_order_release), true);
    return instance;
}

// Null until system() has been called once; this never builds the theme.
const IconTheme* IconTheme::systemIfMade() {
    return g_systemTheme.load(std::memory_order_acquire);
}

// ---- which entry runs which program ----

namespace {

// Programs that start other programs: an entry running one of them says nothing about its icon.
bool isLauncherProgram(const QString& name) {
    // Compared with the file name only, so "/usr/bin/env" counts as "env", while a name like
    // "python3.11" does not match.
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

// Resolves links when the path exists; otherwise the cleaned text is used, so a missing program
// still gets a stable key.
QString realPath(const QString& path) {
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

// Walks each applications folder recursively and reads every .desktop file. It maps each program's
// resolved path and file name to the entry's icon, keeping the best-ranked entry per key.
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
            // The first folder in applicationDirs wins, and a later file with the same id is not
            // read at all.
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
            // Only Type=Application entries count; Hidden=true drops one entirely.
            if (!type || qstrcmp(type.get(), "Application") != 0 ||
                g_key_file_get_boolean(file.get(), kGroup, "Hidden", nullptr))
                continue;
            GCharPtr icon(g_key_file_get_locale_string(file.get(), kGroup, "Icon", nullptr, nullptr));
            GCharPtr exec(g_key_file_get_string(file.get(), kGroup, "Exec", nullptr));
            GCharPtr tryExec(g_key_file_get_string(file.get(), kGroup, "TryExec", nullptr));
            const QString iconValue = icon ? QString::fromUtf8(icon.get()).trimmed() : QString();
            // An entry without an icon adds nothing, whatever it runs.
            if (iconValue.isEmpty())
                continue;

            // An entry that runs the program plainly, that is shown, and that is named after the program
            // is the one whose icon stands for it.
            const bool shown = !g_key_file_get_boolean(file.get(), kGroup, "NoDisplay", nullptr);
            QStringList programs;
            int plainBonus = 0;
            if (exec) {
                // Only the first word of Exec is used. If Exec cannot be split, the entry still
                // counts through TryExec.
                const std::optional<QStringList> argv = splitDesktopExec(QString::fromUtf8(exec.get()));
                if (argv && !argv->isEmpty()) {
                    programs.append(argv->first());
                    // The bonus is given only when Exec is the program alone, with no arguments.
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
                // chopped(8) removes ".desktop", and the name must equal the whole id or its last
                // dash part: "org-foo.desktop" with program "foo" matches. A shown, named Exec
                // "foo" ranks 4+2+1 = 7; TryExec never gets the bonus.
                const bool namedAfter = id.chopped(8).section(u'-', -1) == name || id.chopped(8) == name;
                const int rank = (i == 0 ? plainBonus : 0) + (shown ? 2 : 0) + (namedAfter ? 1 : 0);
                QString full;
                // A program with "/" is resolved as given; a bare name is searched in this
                // process's PATH. If it is not found, only the name key is added.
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

// Replaces only on a strictly higher rank, so among equal ranks the entry read first keeps the
// key.
void ProgramIconIndex::add(const QString& key, QHash<QString, Candidate>& map, const QString& icon,
                           int rank) {
    Candidate& slot = map[key];
    if (rank > slot.rank)
        slot = Candidate{icon, rank};
}

// Tries the resolved path first, then the file name of the given path, then that of the resolved
// one, so a link and its target are both found.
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

// Built once, with the user's folder first so that its entries shadow system entries of the same
// id.
const ProgramIconIndex& ProgramIconIndex::system() {
    static const ProgramIconIndex instance = [] {
        QStringList dirs{QString::fromUtf8(g_get_user_data_dir()) + QStringLiteral("/applications")};
        for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir)
            dirs.append(QString::fromUtf8(*dir) + QStringLiteral("/applications"));
        return ProgramIconIndex(dirs);
    }();
    return instance;
}

} // namespace icons
