#pragma once

#include <QRect>

#include <array>

// One rectangle of the fixed layout, in window pixels, with the place of its highlight image in the
// skin's strip (the highlight has the control's size).
struct ControlRect {
    int left = 0, top = 0, width = 0, height = 0;
    int srcLeft = 0, srcTop = 0;
    QRect rect() const { return {left, top, width, height}; }
    QRect source() const { return {srcLeft, srcTop, width, height}; }
};

struct Layout {
    std::array<ControlRect, 6> cmdRects;
    std::array<ControlRect, 8> clipRects;
    ControlRect barRect, textRect, statusRect;
};

// Which of the window's picture controls lies under a point.
struct ControlHit {
    enum Kind { None, Cmd, Bar, Clip } kind = None;
    int index = 0;
    bool operator==(const ControlHit&) const = default;
};
ControlHit controlAt(const Layout& layout, QPoint pos);

// The layout every skin is drawn for.
Layout loadControlPosition();
// Where the status text sits inside the status rectangle.
QRect statusLabelRect(const ControlRect& statusRect);
