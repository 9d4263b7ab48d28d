#pragma once

#include <QImage>
#include <QString>

// Reads a picture packed by the build (see tools/pictopack); null when the data is not
// such a picture.
QImage loadPackedPicture(const QString& resourcePath);
