#pragma once

#include <QRect>
#include <QString>

// The forms are laid out in twips, 15 to a pixel.
namespace twipslayout {

inline QRect tw(int left, int top, int width, int height) {
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Puts a control at its place under its control name.
template <typename W> W* place(W* w, const QRect& r, const QString& name) {
    w->setGeometry(r);
    w->setObjectName(name);
    return w;
}

} // namespace twipslayout
