/*
 * Reports the version of each runtime library in a fixed table, one "file : version" line per
 * entry. Entries that can tell their version at run time are asked directly; the rest are read
 * from the versioned file name that their soname resolves to in the running process. Asking about
 * GIO or PulseAudio loads them through gio() and pulse() if they are not loaded yet.
 */
#include "platform/RuntimeVersions.h"

#include "platform/GioLibrary.h"
#include "platform/PulseLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include <dlfcn.h>
#include <glib.h>
#include <gnu/libc-version.h>
#include <link.h>

namespace runtimeversions {

namespace {

QVersionNumber glibVersion() {
    // The variables of the library loaded, not the macros of the headers built against.
    return QVersionNumber(int(glib_major_version), int(glib_minor_version), int(glib_micro_version));
}

struct Component {
    const char* fileName;
    QVersionNumber (*version)();
};

// Those that tell their own version are asked; for the others, the file loaded says it.
const Component kComponents[] = {
    {"libQt6Core.so.6", [] { return QVersionNumber::fromString(QString::fromLatin1(qVersion())); }},
    {"libQt6Gui.so.6", [] { return loadedFileVersion("libQt6Gui.so.6"); }},
    {"libQt6Widgets.so.6", [] { return loadedFileVersion("libQt6Widgets.so.6"); }},
    {"libglib-2.0.so.0", glibVersion},
    // GIO is part of GLib and runs only on the GLib of its own release.
    {"libgio-2.0.so.0", [] { return gio() ? glibVersion() : QVersionNumber(); }},
    {"libpulse.so.0",
     [] {
         const PulseLibrary* pa = pulse();
         return pa ? QVersionNumber::fromString(QString::fromLatin1(pa->pa_get_library_version()))
                   : QVersionNumber();
     }},
    {"libxcb.so.1", [] { return loadedFileVersion("libxcb.so.1"); }},
    {"libstdc++.so.6", [] { return loadedFileVersion("libstdc++.so.6"); }},
    {"libc.so.6", [] { return QVersionNumber::fromString(QString::fromLatin1(gnu_get_libc_version())); }},
};

} // namespace

QString versionText(const QVersionNumber& v) {
    // Anything unreadable, or with a major or minor part above 0xffff, prints as kError. Otherwise
    // the minor part is padded to two digits, so 6.5.3 prints "6.05.3" and 2.76.1 prints "2.76.1".
    if (v.isNull() || v.majorVersion() > 0xffff || v.minorVersion() > 0xffff)
        return QString::fromUtf8(kError);
    return QStringLiteral("%1.%2.%3")
        .arg(v.majorVersion())
        .arg(v.minorVersion(), 2, 10, QChar(u'0'))
        .arg(v.microVersion());
}

QVersionNumber fileNameVersion(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    const qsizetype at = name.indexOf(QStringLiteral(".so."));
    if (at < 0)
        return {};
    // For "libxcb.so.1.1.0" the part after ".so." is "1.1.0". A tail that is not all version
    // numbers, such as "libfoo.so.1.2-rc", stops parsing short of its size and gives a null
    // version.
    const QString numbers = name.mid(at + 4);
    qsizetype end = 0;
    const QVersionNumber v = QVersionNumber::fromString(numbers, &end);
    return end == numbers.size() ? v : QVersionNumber();
}

QVersionNumber loadedFileVersion(const char* soname) {
    // RTLD_NOLOAD returns a handle only for a library this process has already loaded, so this
    // lookup never loads anything new; a library not in memory gives a null version.
    void* library = ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return {};
    QString path;
    link_map* map = nullptr;
    if (::dlinfo(library, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
        path = QFile::decodeName(map->l_name);
    ::dlclose(library); // only the count that RTLD_NOLOAD added
    // The link map gives the path as opened, often the soname link; the canonical path follows it
    // to the real file, whose name carries the full version.
    return path.isEmpty() ? QVersionNumber() : fileNameVersion(QFileInfo(path).canonicalFilePath());
}

QStringList runtimeComponents() {
    QStringList names;
    for (const Component& c : kComponents)
        names << QString::fromLatin1(c.fileName);
    return names;
}

QString getFileVersionText(const QString& fileName) {
    for (const Component& c : kComponents) {
        if (fileName == QLatin1String(c.fileName))
            return versionText(c.version());
    }
    // Names outside the table are found only when the process has already loaded them.
    return versionText(loadedFileVersion(QFile::encodeName(fileName).constData()));
}

QStringList runtimeVersionLines() {
    QStringList lines;
    for (const QString& name : runtimeComponents())
        lines << name + QStringLiteral(" : ") + getFileVersionText(name);
    return lines;
}

} // namespace runtimeversions
