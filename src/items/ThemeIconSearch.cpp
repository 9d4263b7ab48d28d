/*
 * Gathers the base names of the PNG, SVG and XPM files under the user's and the system's icon and
 * pixmap folders into one sorted list, built on first use only, and searches that list by words.
 * Each match is then looked up with IconTheme::system().findFile, so a search result holds only
 * names the desktop's theme can show, together with the file it picks.
 */
#include "items/ThemeIconSearch.h"

#include "items/IconLoaderPrivate.h"

#include <QDir>
#include <QDirIterator>
#include <QSet>

#include <glib.h>

namespace icons {

namespace {

// Themes nest a few folders deep (size/context); deeper trees are not icon themes.
constexpr int kMaxDepth = 4;

void collect(const QString& folder, int depth, QSet<QString>& names) {
    // The root is depth 0, so a root and four folder levels below it are read; files deeper than
    // that are never seen.
    if (depth > kMaxDepth)
        return;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            if (!info.isSymLink()) // themes link folders to each other; each is read once as itself
                collect(info.filePath(), depth + 1, names);
            continue;
        }
        const QString suffix = info.suffix().toLower();
        // The suffix test ignores letter case, and the name drops only the last suffix, so
        // "go-next.PNG" and "go-next.svg" both give "go-next", which the set keeps once.
        if (suffix == u"png" || suffix == u"svg" || suffix == u"xpm")
            names.insert(info.completeBaseName());
    }
}

QStringList iconFolders() {
    QStringList folders;
    folders << QString::fromUtf8(g_get_user_data_dir()) + QStringLiteral("/icons")
            << QDir::homePath() + QStringLiteral("/.icons");
    for (const gchar* const* dir = g_get_system_data_dirs(); dir && *dir; ++dir) {
        folders << QString::fromUtf8(*dir) + QStringLiteral("/icons")
                << QString::fromUtf8(*dir) + QStringLiteral("/pixmaps");
    }
    // The same folder can come from more than one source; it is walked once.
    folders.removeDuplicates();
    return folders;
}

} // namespace

const QStringList& themeIconNames() {
    static const QStringList names = [] {
        QSet<QString> found;
        for (const QString& folder : iconFolders())
            collect(folder, 0, found);
        QStringList sorted(found.begin(), found.end());
        sorted.sort();
        return sorted;
    }();
    return names;
}

QList<ThemeIconMatch> searchThemeIcons(const QString& words, qsizetype limit) {
    const QStringList parts = words.simplified().toLower().split(u' ', Qt::SkipEmptyParts);
    if (parts.isEmpty() || limit <= 0)
        return {};
    QStringList leading, inner;
    for (const QString& name : themeIconNames()) {
        const QString lower = name.toLower();
        // Every word must occur somewhere in the lowered name: "audio vol" matches
        // "audio-volume-high", which is leading because it starts with "audio", and
        // "multimedia-audio-volume", which is inner.
        if (!std::all_of(parts.cbegin(), parts.cend(), [&](const QString& p) { return lower.contains(p); }))
            continue;
        (lower.startsWith(parts.first()) ? leading : inner).append(name);
    }
    QList<ThemeIconMatch> matches;
    for (const QStringList* list : {&leading, &inner}) {
        for (const QString& name : *list) {
            // The limit counts only resolved matches, so names the theme cannot find use up no
            // places, and lookups stop as soon as the limit is reached.
            if (matches.size() >= limit)
                return matches;
            // The file the desktop shows for the name; names only found outside its themes are left out.
            const QString file = IconTheme::system().findFile(name);
            if (!file.isEmpty())
                matches.append({name, file});
        }
    }
    return matches;
}

} // namespace icons
