/*
 * Maps window pixels, page cells and absolute slot numbers onto one another, and turns wheel
 * events into scroll or volume actions. Every function is a pure calculation on its arguments.
 */
#include "window/Grid.h"

#include <algorithm>

namespace grid {

int seekIconNo(double x, double y) {
    for (int c = 0; c < kColumns; ++c) {
        if (!(35.0 * c + 4 < x && x < 35.0 * c + 35))
            continue;
        for (int r = 0; r < kRows; ++r)
            if (34.0 * r + 3 < y && y < 34.0 * r + 34)
                return c + 1 + 2 * r;
        return -1;
    }
    return -1;
}

Cell cellOf(int32_t slot, int32_t scrollRow) {
    // Example: slot 6 with scrollRow 1 gives j 3, so page row 1, column 1.
    const int32_t j = (slot + 1) / 2; // the row counted from 1 holding this slot
    return {j - 1 - scrollRow, slot - 2 * j + 1};
}

QRect iconRect(Cell cell) {
    return {4 + 34 * cell.column, 4 + 34 * cell.row, 32, 32};
}
QRect frameRect(Cell cell) {
    return {3 + 34 * cell.column, 3 + 34 * cell.row, 33, 33};
}

int32_t scrolled(int32_t scrollRow, bool down, int32_t rows, int32_t lastScrollRow) {
    if (down)
        return scrollRow == lastScrollRow ? scrollRow : std::min(scrollRow + rows, lastScrollRow);
    return scrollRow == 0 ? scrollRow : std::max(scrollRow - rows, 0);
}

WheelAction wheelAction(int notchDelta, bool leftButton, bool ctrl, bool shift, bool otherButtons,
                        int32_t moveValue) {
    if ((notchDelta != 120 && notchDelta != -120) || otherButtons)
        return {};
    const bool down = notchDelta < 0;
    if (shift)
        return (ctrl || leftButton) ? WheelAction{} : WheelAction{WheelAction::Volume, down, 0};
    return {WheelAction::Scroll, down, ctrl ? 1 : moveValue};
}

} // namespace grid
