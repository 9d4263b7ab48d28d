/*
 * Cuts paths at their last "/" or "." for the string helpers. The checks work on an opened
 * descriptor through POSIX calls, and folders come from the program's own folder or Qt's standard
 * locations. Deciding whether a type can be run and which program opens a file is left to
 * desktopapps. kNone stands for "nothing" in getExtension and findAssociatedProgram.
 */
#include "items/Module1.h"

#include "platform/DesktopApps.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString getFolderPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString getFileNamePart(const QString& path) {
    // With no "/", lastIndexOf gives -1 and the +1 makes it 0, so the whole text is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString getExtension(const QString& path) {
    const qsizetype dot = path.lastIndexOf(u'.');
    // "x." gives "none"; "archive.tar.gz" gives "gz".
    if (dot < 0 || dot == path.size() - 1)
        return kNone;
    return path.mid(dot + 1).toLower();
}

QString removeExtension(const QString& path) {
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    qsizetype firstNonDot = nameStart;
    // For "/home/u/.bashrc" this stops at "b", the only dot lies before it, and the path comes
    // back unchanged.
    while (firstNonDot < path.size() && path[firstNonDot] == u'.')
        ++firstNonDot;
    const qsizetype dot = path.lastIndexOf(u'.');
    // Leading dots mark a hidden name (".bashrc", ".."), not an extension.
    if (dot < firstNonDot)
        return path;
    return path.left(dot);
}

QString trimAtNull(const QString& text) {
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

bool fileExists(QString& path) {
    if (path.isEmpty())
        return false;
    // Only one slash is removed, and "/" stays as it is.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    // Opened without blocking and checked on the open descriptor: a FIFO would otherwise wait for a
    // writer, and the type cannot change between the check and the open.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

bool isExecutableProgram(const QString& path) {
    if (path.isEmpty())
        return false;
    const QByteArray local = QFile::encodeName(path);
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    // Any of the three execute bits passes here. access() then checks that this process itself may
    // run the file.
    const bool candidate = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0111);
    ::close(fd);
    if (!candidate || ::access(local.constData(), X_OK) != 0)
        return false;
    // desktopapps is asked only after these cheaper checks pass.
    return desktopapps::typeCanBeRun(path);
}

QString getShortPath(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    return path;
}

QString getSystemFolder() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/system");
}

QString getWindowsFolder() {
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/applications");
}

QString getStartupFolder() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/autostart");
}

QString findAssociatedProgram(const QString& path) {
    if (path.isEmpty() || !QFileInfo::exists(path))
        return kNone;
    const QString program = desktopapps::defaultProgramFor(path);
    return program.isEmpty() ? kNone : program;
}
