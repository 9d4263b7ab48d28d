#include "window/ControlRect.h"

Layout loadControlPosition() {
    Layout l;
    l.cmdRects[0] = {73, 6, 11, 11, 32, 277};   // close
    l.cmdRects[1] = {4, 242, 14, 14, 43, 277};  // scroll down
    l.cmdRects[2] = {20, 242, 14, 14, 57, 277}; // scroll up
    l.cmdRects[3] = {36, 258, 14, 14, 85, 277}; // web search (never highlighted)
    l.cmdRects[4] = {4, 258, 14, 14, 71, 277};  // settings
    l.cmdRects[5] = {20, 258, 14, 14, 85, 277}; // run a file
    l.barRect = {73, 19, 11, 40, 0, 0};
    for (int i = 0; i < 8; ++i)
        l.clipRects[i] = {74, 66 + 20 * i, 7, 16, 99, 279};
    l.textRect = {51, 258, 125, 14, 0, 0};
    l.statusRect = {36, 242, 140, 14, 0, 0};
    return l;
}

QRect statusLabelRect(const ControlRect& r) {
    return {r.left + 2, r.top + 1, r.width - 2, r.height - 1};
}

ControlHit controlAt(const Layout& l, QPoint pos) {
    for (int i = 0; i < 6; ++i)
        if (l.cmdRects[i].rect().contains(pos))
            return {ControlHit::Cmd, i};
    if (l.barRect.rect().contains(pos))
        return {ControlHit::Bar, 0};
    for (int i = 0; i < 8; ++i)
        if (l.clipRects[i].rect().contains(pos))
            return {ControlHit::Clip, i};
    return {};
}
