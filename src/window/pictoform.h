#pragma once

#include <QImage>
#include <QRegion>

// The outline of a picture: every pixel whose red, green and blue differ from those of the top-left
// pixel. Only the first width/4*4 columns count; the columns beyond never belong to the outline.
QRegion pictureToRegion(const QImage& picture);
