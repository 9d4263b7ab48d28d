/*
 * Holds the one fixed layout of the window's picture controls and finds the control under a point.
 * Buttons are tested first, then the bar, then the ClipMemo tabs, so where rectangles overlap the
 * earlier one wins.
 */
#include "window/ControlRect.h"

Layout loadControlPosition() {
    Layout l;
    l.cmdRects[kCmdClose] = {73, 6, 11, 11, kStripCloseLeft, kStripTop};
    l.cmdRects[kCmdScrollDown] = {4, 242, 14, 14, kStripScrollDownLeft, kStripTop};
    l.cmdRects[kCmdScrollUp] = {20, 242, 14, 14, kStripScrollUpLeft, kStripTop};
    l.cmdRects[kCmdWebSearch] = {36, 258, 14, 14, kStripRunFileLeft, kStripTop};
    l.cmdRects[kCmdSettings] = {4, 258, 14, 14, kStripSettingsLeft, kStripTop};
    l.cmdRects[kCmdRunFile] = {20, 258, 14, 14, kStripRunFileLeft, kStripTop};
    l.barRect = {73, 19, 11, 40, 0, 0};
    for (int i = 0; i < kClipCount; ++i)
        l.clipRects[i] = {74, 66 + 20 * i, 7, 16, kStripClipLeft, kStripClipTop};
    l.textRect = {51, 258, 125, 14, 0, 0};
    l.statusRect = {36, 242, 140, 14, 0, 0};
    return l;
}

QRect statusLabelRect(const ControlRect& r) {
    // The status text is inset by 2 at the left and 1 at the top, keeping the right and bottom
    // edges.
    return {r.left + 2, r.top + 1, r.width - 2, r.height - 1};
}

ControlHit controlAt(const Layout& l, QPoint pos) {
    for (int i = 0; i < kCmdCount; ++i)
        if (l.cmdRects[i].rect().contains(pos))
            return {ControlHit::Cmd, i};
    if (l.barRect.rect().contains(pos))
        return {ControlHit::Bar, 0};
    for (int i = 0; i < kClipCount; ++i)
        if (l.clipRects[i].rect().contains(pos))
            return {ControlHit::Clip, i};
    // With no control under the point, the result has kind None and index 0.
    return {};
}
