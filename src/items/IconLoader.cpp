// The icon loader: what a path is, and its icon by number.
#include "items/IconLoader.h"

#include "items/IconFile.h"
#include "items/IconLoaderPrivate.h"
#include "items/Module1.h"

#include <glib.h>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace icons {

namespace {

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
