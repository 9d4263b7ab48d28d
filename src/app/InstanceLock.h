#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// One running launcher per user and display. The lock is a file in the user's runtime folder; a lock
// left behind by a process that no longer runs is taken over.
class InstanceLock {
public:
    // Lock file for a user id and an X display name such as ":0" or "host:1.0".
    static QString lockFilePathFor(const QString& runtimeDir, uint uid, const QString& display);
    static QString defaultLockFilePath();

    explicit InstanceLock(const QString& path = defaultLockFilePath());
    // True when this process now holds the lock; false when another running instance holds it.
    bool tryAcquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};
