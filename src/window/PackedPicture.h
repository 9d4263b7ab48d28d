#pragma once

#include <QImage>
#include <QString>

// Reads a picture stored as raw pixels by the build (see tools/pictopack); null when the data is not
// such a picture.
QImage loadPackedPicture(const QString& resourcePath);
