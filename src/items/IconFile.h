#pragma once

// What the parts of the icon loader share among themselves: file names, safe reads of icon files and
// their decoded pictures. Not for use outside the loader.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <sys/stat.h>

namespace icons {

// Icon files bigger than this are read only this far: no real icon comes near it, and a huge file must
// not be pulled into memory.
inline constexpr qint64 kIconFileCap = 16 * 1024 * 1024;
inline constexpr qint64 kTextFileCap = 1024 * 1024;

QByteArray localName(const QString& path);
// A path the loader looks at at all: not empty, no NUL.
bool usablePath(const QString& path);
// The file name's extension in lower case, without the dot.
QString lowerSuffix(const QString& path);
// The extensions of the icon files the loader decodes.
bool isIconFileSuffix(const QString& suffix);
// An icon file decoded to the drawn size; null when it holds no picture.
QImage readIconFile(const QString& path, const QString& suffix);
// The same, decoded once for as long as the file that `st` describes stays the same.
QImage cachedIconFile(const QString& path, const struct stat& st);

} // namespace icons
