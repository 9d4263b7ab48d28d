#pragma once

#include <QString>

// One running launcher per user and display. The lock is a file in the user's runtime folder, held
// with flock(): the system lets go of it when the process ends, however it ends, so a crashed launcher
// never blocks the next one.
class InstanceLock {
public:
    // Lock file for a user id and an X display name such as ":0" or "host:1.0".
    static QString lockFilePathFor(const QString& runtimeDir, uint uid, const QString& display);
    static QString defaultLockFilePath();

    explicit InstanceLock(const QString& path = defaultLockFilePath());
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // True when this process now holds the lock; false when another running instance holds it.
    bool tryAcquire();

private:
    QString m_path;
    int m_fd = -1;
};
