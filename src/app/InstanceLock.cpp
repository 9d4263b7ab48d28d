#include "app/InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

QString InstanceLock::lockFilePathFor(const QString& runtimeDir, uint uid, const QString& display) {
    QString d = display.isEmpty() ? QStringLiteral("none") : display;
    // ":0.0" and ":0" are the same display for our purpose.
    const qsizetype colon = d.lastIndexOf(u':');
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

InstanceLock::InstanceLock(const QString& path) : m_lock(std::make_unique<QLockFile>(path)) {
    // A running launcher holds its lock however long it runs; only a dead owner frees it.
    m_lock->setStaleLockTime(0);
}

bool InstanceLock::tryAcquire() {
    return m_lock->tryLock(0);
}
