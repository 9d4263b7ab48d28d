#pragma once

#include <QImage>
#include <QRegion>

// The outline of a picture: every pixel whose red, green and blue differ from those of the top-left
// pixel. Only the first width/4*4 columns count; the columns beyond never belong to the outline.
// With `within` given, only the pixels inside the rectangle from (0, 0) of that size are looked at: a
// window shows no more of a picture than its own size, and an outline of every pixel of a large,
// finely patterned picture has millions of rectangles, more than one X request may carry.
QRegion pictureToRegion(const QImage& picture, QSize within = {});
