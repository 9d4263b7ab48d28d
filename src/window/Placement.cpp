/*
 * Works out where the docked window and the pointer go, in twips (15 per pixel) and pixels.
 * taskbarFromScreen infers a panel's strip from the gap between the screen and its available area.
 * leftReference and rightReference turn that strip into the column the window docks against, and
 * the open, closed and pointer functions build on those columns. The top comes from a stored value
 * or the screen's bottom, and clampTopTwips pulls it onto the screen.
 */
#include "window/Placement.h"

#include <algorithm>
#include <cmath>

int twipsToPixels(int twips) {
    // Rounds to the nearest pixel: 22 twips give 1 pixel and 23 give 2.
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}

std::optional<TaskbarPos> taskbarFromScreen(const QRect& g, const QRect& a) {
    if (!g.isValid() || !a.isValid() || a == g)
        return std::nullopt;
    TaskbarPos tb;
    // Window-style rectangle: right and bottom are one past the last pixel.
    if (a.bottom() < g.bottom()) {
        tb = {TaskbarPos::Bottom, g.left(), g.right() + 1, a.bottom() + 1, g.bottom() + 1};
    } else if (a.left() > g.left()) {
        tb = {TaskbarPos::Left, g.left(), a.left(), g.top(), g.bottom() + 1};
    } else if (a.top() > g.top()) {
        tb = {TaskbarPos::Top, g.left(), g.right() + 1, g.top(), a.top()};
    } else if (a.right() < g.right()) {
        tb = {TaskbarPos::Right, a.right() + 1, g.right() + 1, g.top(), g.bottom() + 1};
    } else {
        // An available area that differs from the screen but is short on no side, such as a larger
        // one, yields no strip.
        return std::nullopt;
    }
    return tb;
}

bool getTaskbarPos(TaskbarPos& record, const QRect& geometry, const QRect& available) {
    const auto tb = taskbarFromScreen(geometry, available);
    if (!tb)
        return false;
    record = *tb;
    return true;
}

TaskbarPos noTaskbar(const QRect& screen) {
    return {TaskbarPos::Left, screen.left(), screen.left(), screen.top(), screen.top()};
}

int leftReference(const TaskbarPos& tb, int screenLeft) {
    return tb.edge == TaskbarPos::Left ? tb.right + 2 : screenLeft;
}
int rightReference(const TaskbarPos& tb, int screenLeft) {
    return tb.edge == TaskbarPos::Right ? tb.left - 2 : screenLeft;
}

int openLeftTwips(int vopakiStyle, const TaskbarPos& tb, int widthTwips, int screenLeft) {
    if (vopakiStyle == 1)
        return rightReference(tb, screenLeft) * kTwipsPerPixel - widthTwips;
    return screenLeft * kTwipsPerPixel;
}

int closedLeftTwips(int vopakiStyle, const TaskbarPos& tb, int widthTwips, int screenLeft) {
    if (vopakiStyle == 1)
        return rightReference(tb, screenLeft) * kTwipsPerPixel - 20;
    // The window's right edge lands 20 twips past the reference. With no panel, screenLeft 0 and a
    // width of 900, the left is -880.
    return leftReference(tb, screenLeft) * kTwipsPerPixel - widthTwips + 20;
}

QPoint pointerAfterClose(int vopakiStyle, const TaskbarPos& tb, QPoint p, const QRect& screen) {
    if (!screen.contains(p))
        return p; // on another screen: nowhere near the sliver
    if (vopakiStyle == 1) {
        const int ref = rightReference(tb, screen.left());
        if (p.x() >= ref - 3)
            p.setX(ref - 4);
        return p;
    }
    // Both moves use the position read before either: in the corner the pointer ends at (3, y).
    if (p.x() <= screen.left() + 3)
        return {screen.left() + 3, p.y()};
    if (p.y() <= screen.top() + 3)
        return {p.x(), screen.top() + 3};
    return p;
}

int topAfterDisplayChange(const QRect& screen, int heightTwips) {
    return (screen.bottom() + 1) * kTwipsPerPixel - heightTwips;
}

int initialTopTwips(int storedTop, int screenHeightTwips, int heightTwips, const TaskbarPos& tb) {
    if (storedTop != -1)
        return storedTop;
    if (tb.edge == TaskbarPos::Bottom)
        return screenHeightTwips - heightTwips - tb.bottom;
    return screenHeightTwips - heightTwips;
}

int clampTopTwips(int topTwips, const QRect& screen, int heightPixels) {
    const int minTop = screen.top() * kTwipsPerPixel;
    // The max keeps a window taller than the screen at the screen's top: a height of 1200 on a
    // 1080-pixel screen gives maxTop 0.
    const int maxTop = std::max(minTop, (screen.bottom() + 1 - heightPixels) * kTwipsPerPixel);
    return std::clamp(topTwips, minTop, maxTop);
}

namespace {
int halfEven(double v) {
    // Only the Width / 30 division can land on an exact half. A width of 45 gives 1.5, rounded to
    // 2, and 75 gives 2.5, also rounded to 2. An integer count of twips divided by 15 never ends
    // in .5.
    return static_cast<int>(std::nearbyint(v)); // default rounding: half to even
}
} // namespace

QPoint hotkeyOpenPointer(int topTwips, int heightTwips, int screenLeft) {
    return {screenLeft, halfEven((topTwips + heightTwips - 300) / double(kTwipsPerPixel))};
}

QPoint hotkeyHookPointer(int topTwips, int widthTwips, int heightTwips, int screenLeft) {
    return {screenLeft + halfEven(widthTwips / 30.0),
            halfEven((topTwips + heightTwips - 450) / double(kTwipsPerPixel))};
}
