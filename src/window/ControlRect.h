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

// The window's buttons, in the order of Layout::cmdRects.
enum CmdButton : int {
    kCmdClose = 0,
    kCmdScrollDown = 1,
    kCmdScrollUp = 2,
    kCmdWebSearch = 3, // never highlighted
    kCmdSettings = 4,
    kCmdRunFile = 5,
};
inline constexpr int kCmdCount = 6;
inline constexpr int kClipCount = 8;

// What vopaki::drawFace highlights over the icons: nothing, the button or the ClipMemo tab it is given.
enum FaceHighlight : int { kHighlightNone = 0, kHighlightCmd = 1, kHighlightClip = 2 };

// The skin's hover strip below the face: the top of its row of highlighted buttons and of its ClipMemo
// tab, and where each picture starts. The web search button shares the picture of "run a file".
inline constexpr int kStripTop = 277;
inline constexpr int kStripClipTop = 279;
inline constexpr int kStripCloseLeft = 32;
inline constexpr int kStripScrollDownLeft = 43;
inline constexpr int kStripScrollUpLeft = 57;
inline constexpr int kStripSettingsLeft = 71;
inline constexpr int kStripRunFileLeft = 85;
inline constexpr int kStripClipLeft = 99;

struct Layout {
    std::array<ControlRect, kCmdCount> cmdRects;
    std::array<ControlRect, kClipCount> clipRects;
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
