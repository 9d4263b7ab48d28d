/*
 * Keeps one launcher per user and display by holding an exclusive flock() on a per-display lock
 * file for as long as the object lives.
 */
#include "app/InstanceLock.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString InstanceLock::lockFilePathFor(const QString& runtimeDir, uint uid, const QString& display) {
    QString d = display.isEmpty() ? QStringLiteral("none") : display;
    // ":0.0" and ":0" are the same display for our purpose.
    const qsizetype colon = d.lastIndexOf(u':');
    // The dot is searched for only after the last colon, so ":0.0" becomes ":0" and "host:1.0"
    // becomes "host:1". After the character replacement below, these end as "_0" and "host_1".
    const qsizetype dot = d.indexOf(u'.', colon < 0 ? 0 : colon);
    if (colon >= 0 && dot > colon)
        d.truncate(dot);
    for (QChar& c : d)
        if (!c.isLetterOrNumber() && c != u'-' && c != u'_' && c != u'.')
            c = u'_';
    return QDir(runtimeDir).filePath(QStringLiteral("vopakidock-%1-%2.lock").arg(uid).arg(d));
}

QString InstanceLock::defaultLockFilePath() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return lockFilePathFor(dir, ::getuid(), qEnvironmentVariable("DISPLAY"));
}

InstanceLock::InstanceLock(const QString& path) : m_path(path) {}

InstanceLock::~InstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd); // lets go of the lock
}

bool InstanceLock::tryAcquire() {
    // A second call while the lock is held changes nothing.
    if (m_fd >= 0)
        return true;
    // O_CLOEXEC keeps programs that the launcher starts from inheriting the descriptor, and with
    // it the lock.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock (an unusable runtime folder): better two launchers than none
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for the other launcher
    // to end.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}
