#pragma once

#include <QDir>
#include <QFile>

#include <unistd.h>

// A scratch file of this fuzzing process, in the temporary folder: `name` plus the process id.
inline QString fuzzPath(const char* name, const char* suffix = "") {
    return QDir::temp().filePath(
        QStringLiteral("%1_%2%3").arg(QLatin1String(name)).arg(::getpid()).arg(QLatin1String(suffix)));
}

// Puts the input into a file; false when it cannot be written (the input is then skipped).
inline bool writeInput(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The bytes of a scratch file, as a write left them.
inline QByteArray readInput(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
