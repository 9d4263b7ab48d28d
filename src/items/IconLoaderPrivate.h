#pragma once

// The parts of the icon loader and the shortcut reader that work on their own: a freedesktop icon theme
// lookup, the index of which desktop entry runs which program, the stock library, and safe file reads.
// The loader uses one process-wide instance of each; tests build their own from real folders.

#include "items/IconLoader.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <glib.h>
#include <sys/stat.h>

#include <algorithm>
#include <list>
#include <memory>
#include <mutex>
#include <optional>

namespace icons {

struct KeyFileDeleter {
    void operator()(GKeyFile* file) const { g_key_file_free(file); }
};
using KeyFilePtr = std::unique_ptr<GKeyFile, KeyFileDeleter>;
struct GFreeDeleter {
    void operator()(gpointer p) const { g_free(p); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
struct StrvDeleter {
    void operator()(gchar** v) const { g_strfreev(v); }
};
using StrvPtr = std::unique_ptr<gchar*, StrvDeleter>;

// The bytes of a regular file, at most `cap` of them. Anything else (missing, a folder, a FIFO, a device)
// gives nothing; the file is opened without blocking, so a FIFO never waits for a writer.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap);
// The same, giving the status of the file that was read in `st`.
std::optional<QByteArray> readRegularFile(const QString& path, qint64 cap, struct stat& st);

// Decoded icon files by path. Every use checks the entry against the file as it is now (device, inode,
// size, modification and change times), so that an edited or replaced file is read again. Beyond
// `capacity` entries the least recently used one goes. Thread-safe.
class IconFileCache {
public:
    struct Stamp {
        quint64 device = 0, inode = 0;
        qint64 size = 0, modified = 0, changed = 0; // times in ns

        static Stamp of(const struct stat& st);
        bool operator==(const Stamp&) const = default;
    };

    explicit IconFileCache(qsizetype capacity) : m_capacity(std::max<qsizetype>(capacity, 1)) {}
    // The picture kept for `path` if it was read from a file with this stamp (a null picture: the file
    // holds none); nothing when there is none or the file has changed since.
    std::optional<QImage> find(const QString& path, const Stamp& stamp);
    void store(const QString& path, const Stamp& stamp, const QImage& image);
    qsizetype size() const;

    // The loader's own: room for far more icons than a launcher has slots (4 KB each).
    static IconFileCache& system();

private:
    struct Entry {
        QString path;
        Stamp stamp;
        QImage image;
    };
    const qsizetype m_capacity;
    mutable std::mutex m_mutex;
    std::list<Entry> m_entries; // most recently used first
    QHash<QString, std::list<Entry>::iterator> m_byPath;
};

// Any picture as the grid draws it: 32 x 32 ARGB32, scaled smoothly to fit and centred on transparency.
QImage toIconImage(const QImage& image);

// An icon theme and the themes it inherits, looked up by icon name.
class IconTheme {
public:
    // `searchPaths` are folders holding themes (".../icons"), the first one winning; `themes` are the
    // names to try in order, each followed by what it inherits, with "hicolor" always last; `pixmapDirs`
    // hold icons outside any theme (/usr/share/pixmaps).
    IconTheme(QStringList searchPaths, QStringList themes, QStringList pixmapDirs);
    ~IconTheme();
    IconTheme(const IconTheme&) = delete;
    IconTheme& operator=(const IconTheme&) = delete;

    // The file of the icon nearest to `size` pixels; empty when no theme has it. A name that is not found
    // is retried without its last "-part" ("drive-harddisk-usb" -> "drive-harddisk").
    QString findFile(const QString& name, int size = kIconSize) const;
    // The icon at the drawn size; null when not found. Kept for the life of the theme.
    QImage load(const QString& name) const;
    // The first of the names that is found.
    QImage loadFirst(const QStringList& names) const;
    // Forgets the listings of the theme's folders (they are read again when next needed); the icons
    // already loaded are kept.
    void forgetFolderListings() const;

    // The desktop's theme: the one the desktop names (when a GUI application runs), then Adwaita and
    // hicolor, looked for in the XDG data folders.
    static const IconTheme& system();
    // The same when it has been made already, else null (so that asking does not make it).
    static const IconTheme* systemIfMade();

private:
    struct Theme;
    const Theme* theme(const QString& name) const;
    QString lookupInTheme(const Theme& theme, const QString& name, int size) const;
    QString lookupUnthemed(const QString& name) const;

    QStringList m_searchPaths;
    QStringList m_chain;
    QStringList m_pixmapDirs;
    mutable std::mutex m_mutex;
    mutable QHash<QString, std::shared_ptr<Theme>> m_themes;
    mutable QHash<QString, QImage> m_images;
};

// Which icon the desktop shows for a program: the Icon of the desktop entry whose Exec (or TryExec) runs
// it, matched by the program's real path, else by its file name.
class ProgramIconIndex {
public:
    // `applicationDirs` are "applications" folders, the first one winning for an entry found in several.
    explicit ProgramIconIndex(const QStringList& applicationDirs);
    // The entry's Icon value (a theme name or an absolute path); empty when no entry runs the program.
    QString iconFor(const QString& programPath) const;

    // Built once from $XDG_DATA_HOME and $XDG_DATA_DIRS.
    static const ProgramIconIndex& system();

private:
    struct Candidate {
        QString icon;
        int rank = -1;
    };
    void add(const QString& key, QHash<QString, Candidate>& map, const QString& icon, int rank);

    QHash<QString, Candidate> m_byPath;
    QHash<QString, Candidate> m_byName;
};

// The stock library: a fixed table of icons drawn from the theme, each with a bundled picture behind it
// so that every entry has an image even without any theme installed.
int stockIconCount();
// The theme names tried for an entry, best first; empty for an index outside the table.
QStringList stockIconNames(int index);
// The entry from `theme`, else its bundled picture; null for an index outside the table.
IconHandle stockIcon(const IconTheme& theme, int index);
// The bundled picture of an entry alone (null when the bundle is not linked in).
QImage bundledStockImage(int index);

// The program and arguments of a desktop entry's Exec value (as the key-file reader returns it), quoted
// and escaped by the Desktop Entry rules the way GIO reads them: field codes are dropped, "%%" is "%".
// Nothing when the value is malformed (an unterminated quote).
std::optional<QStringList> splitDesktopExec(const QString& exec);

} // namespace icons
