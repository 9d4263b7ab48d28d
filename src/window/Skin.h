#pragma once

#include <QImage>
#include <QString>

// Size of the face every skin is laid out for, and of a whole skin with its strip of highlights.
inline constexpr int kFaceWidth = 180;
inline constexpr int kFaceHeight = 276;
inline constexpr int kSkinHeight = 309;

// The skin in use for the setting "skinfile": the built-in skin for "default", for a name that is not
// an existing file (the setting keeps its value) and for a file that is not a picture (the setting
// becomes "default").
QImage chooseSkin(QString& skinfile, const QImage& builtIn);
