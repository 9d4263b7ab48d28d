#pragma once

#include <QPoint>
#include <QRect>

#include <cstdint>

// The slot grid: two columns by seven rows of 32 x 32 icons, scrolled by whole rows.
namespace grid {

inline constexpr int kColumns = 2;
inline constexpr int kRows = 7;
inline constexpr int kPageSlots = kColumns * kRows;

// The slot on the page (1 to 14) under a window position, or -1. The hit test's column pitch is 35
// pixels while icons are drawn 34 apart: column 0 answers for 4 < x < 35, column 1 for 39 < x < 70;
// row r for 34r + 3 < y < 34r + 34.
int seekIconNo(double x, double y);

// Page row and column of an absolute slot (1-based) for a first visible row; rows outside 0..6 are
// off the page.
struct Cell {
    int row = 0, column = 0;
    bool visible() const { return row >= 0 && row < kRows; }
};
Cell cellOf(int32_t slot, int32_t scrollRow);
// Where the icon of a cell is drawn, and the frame shown around it while a slot is dragged.
QRect iconRect(Cell cell);
QRect frameRect(Cell cell);

// First and last slot on the page.
inline int32_t firstVisibleSlot(int32_t scrollRow) {
    return 2 * scrollRow + 1;
}
inline int32_t lastVisibleSlot(int32_t scrollRow) {
    return 2 * scrollRow + kPageSlots;
}

// The first visible row after scrolling down (towards later slots) or up by `rows`, kept within
// 0..lastScrollRow.
int32_t scrolled(int32_t scrollRow, bool down, int32_t rows, int32_t lastScrollRow);

// What one wheel event does: rows to scroll (negative up, positive down), a volume change
// (+1 up, -1 down), or nothing.
struct WheelAction {
    enum Kind { None, Scroll, Volume } kind = None;
    bool down = false;
    int32_t rows = 0; // for Scroll
};
// `notchDelta` is +120 for one notch away from the user, -120 towards; `leftButton`, `ctrl`, `shift`
// and `otherButtons` (right, middle, extra) describe what is held. Only single notches count: with no
// key, Ctrl and the left button scroll (Ctrl by one row), Shift alone changes the volume.
WheelAction wheelAction(int notchDelta, bool leftButton, bool ctrl, bool shift, bool otherButtons,
                        int32_t moveValue);

} // namespace grid
