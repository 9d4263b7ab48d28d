#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Size of the face every skin is laid out for, and of a whole skin with its strip of highlights.
inline constexpr int kFaceWidth = 180;
inline constexpr int kFaceHeight = 276;
inline constexpr int kSkinHeight = 309;

// A skin file is read whole only up to this size, and decoded only up to this many pixels a side: a
// skin needs 180 × 309 of them, and a header must not make us allocate gigabytes.
inline constexpr qint64 kSkinFileCap = 64 * 1024 * 1024;
inline constexpr int kSkinSideCap = 4096;

// The pictures the executable carries: the built-in skin and the base shape of the window.
QImage loadBuiltInSkin();
QImage loadBaseShape();

enum class SkinFile {
    Read,        // a picture
    NotAFile,    // missing, unreadable, or not a plain file (a folder, a FIFO, a device)
    NotAPicture, // a plain file that holds no usable picture (damaged, empty, too big)
};
// The picture in a skin file, opaque; null unless `status` is Read. Never blocks on a FIFO.
QImage readSkinFile(const QString& path, SkinFile* status = nullptr);

// True for the setting "skinfile" naming the built-in skin: "default" (the default) or "Default" (what
// the skin editor writes), in any letter case.
bool isBuiltInSkinName(const QString& skinfile);

// The skin in use for the setting "skinfile": the built-in skin for "default", for a name that is not
// an existing file (the setting keeps its value) and for a file that is not a picture (the setting
// becomes "default").
QImage chooseSkin(QString& skinfile, const QImage& builtIn);

// The user's own skin folder, $XDG_DATA_HOME/vopakidock/skins: an installed program folder cannot be
// written to, and there a user adds skins without being root.
QString userSkinFolder();
// The folders whose bitmaps are offered as skins: the program folder, then the user's skin folder.
QStringList skinFolders();
// The bitmap files (".bmp" in any letter case) of the folders, as full paths, sorted by file name
// without regard to letter case (a folder listing has no order of its own). A name found in a later
// folder stands for the file of the same name in an earlier one: the user's own copy of a skin wins.
QStringList listSkinFiles(const QStringList& folders);
