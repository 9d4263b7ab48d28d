/*
 * Tests the grid's geometry and the auto-hide rule. Pointer positions map to slot numbers, slots
 * map to cells and rectangles under a scroll offset, scrolling is clamped, and the wheel and
 * modifier keys pick an action. A HideRule is ticked until a pointer outside the window hides it.
 * Each test uses free functions or its own HideRule, so no state is shared.
 */
#include "window/Grid.h"
#include "window/HideRule.h"

#include <gtest/gtest.h>

namespace {

using namespace grid;

// The gaps between icons give -1. Column 0 runs from x 4.5 to under 35 and column 1 from 40 to
// under 70, and rows follow the same pitch. With two columns, (60, 237) is row 6, column 1: 6 * 2
// + 1 + 1 = slot 14.
TEST(Grid, HitTestUsesItsOwnPitch) {
    struct Case {
        double x, y;
        int slot;
    };
    const Case cases[] = {
        {36, 10, -1}, {40, 10, 2},   {10, 240, -1}, {10, 10, 1},   {4, 10, -1},   {4.5, 10, 1},
        {35, 10, -1}, {34.9, 10, 1}, {39, 10, -1},  {69.9, 10, 2}, {70, 10, -1},  {10, 3, -1},
        {10, 3.5, 1}, {10, 34, -1},  {10, 38, 3},   {60, 237, 14}, {10, 238, -1}, {-5, -5, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(seekIconNo(c.x, c.y), c.slot) << c.x << "," << c.y;
}

// Seven rows of two are visible, and scroll counts rows. At scroll 7 the first visible slot is 7 *
// 2 + 1 = 15 and the last is 15 + 13 = 28. Slot 4 is row 1, column 1, so its icon sits at 38; its
// frame starts one pixel further up and left and is one pixel larger.
TEST(Grid, CellsAndRects) {
    EXPECT_EQ(cellOf(1, 0).row, 0);
    EXPECT_EQ(cellOf(1, 0).column, 0);
    EXPECT_EQ(cellOf(2, 0).column, 1);
    EXPECT_EQ(cellOf(14, 0).row, 6);
    EXPECT_EQ(cellOf(15, 0).row, 7);
    EXPECT_FALSE(cellOf(15, 0).visible());
    EXPECT_EQ(cellOf(15, 7).row, 0);
    EXPECT_FALSE(cellOf(14, 7).visible());
    EXPECT_EQ(iconRect(cellOf(4, 0)), QRect(38, 38, 32, 32));
    EXPECT_EQ(frameRect(cellOf(4, 0)), QRect(37, 37, 33, 33));
    EXPECT_EQ(firstVisibleSlot(7), 15);
    EXPECT_EQ(lastVisibleSlot(7), 28);
}

// The result stays within 0 and the last argument: 6 + 3 stops at 7, and 2 - 3 stops at 0.
TEST(Grid, ScrollingStopsAtBothEnds) {
    EXPECT_EQ(scrolled(6, true, 3, 7), 7);
    EXPECT_EQ(scrolled(7, true, 3, 7), 7);
    EXPECT_EQ(scrolled(2, false, 3, 7), 0);
    EXPECT_EQ(scrolled(0, false, 3, 7), 0);
    EXPECT_EQ(scrolled(5, false, 3, 7), 2);
    EXPECT_EQ(scrolled(0, true, 1, 0), 0); // 14 slots: nothing to scroll
}

// In this table, only a delta of exactly 120 or -120 acts, and a positive delta means up. Ctrl
// narrows a scroll to one row. Shift alone changes the volume. Shift together with another
// modifier, or any other button, does nothing.
TEST(Grid, WheelTable) {
    struct Case {
        int delta;
        bool left, ctrl, shift, other;
        WheelAction::Kind kind;
        bool down;
        int rows;
    };
    const Case cases[] = {
        {120, false, false, false, false, WheelAction::Scroll, false, 3},
        {120, true, false, false, false, WheelAction::Scroll, false, 3},
        {120, false, true, false, false, WheelAction::Scroll, false, 1},
        {120, true, true, false, false, WheelAction::Scroll, false, 1},
        {-120, false, false, false, false, WheelAction::Scroll, true, 3},
        {-120, true, true, false, false, WheelAction::Scroll, true, 1},
        {120, false, false, true, false, WheelAction::Volume, false, 0},
        {-120, false, false, true, false, WheelAction::Volume, true, 0},
        {240, false, false, false, false, WheelAction::None, false, 0},
        {60, false, false, false, false, WheelAction::None, false, 0},
        {120, false, true, true, false, WheelAction::None, false, 0},
        {120, true, false, true, false, WheelAction::None, false, 0},
        {120, false, false, false, true, WheelAction::None, false, 0},
    };
    for (const Case& c : cases) {
        const WheelAction a = wheelAction(c.delta, c.left, c.ctrl, c.shift, c.other, 3);
        EXPECT_EQ(a.kind, c.kind) << c.delta << c.left << c.ctrl << c.shift << c.other;
        if (a.kind != WheelAction::None) {
            EXPECT_EQ(a.down, c.down);
            EXPECT_EQ(a.rows, c.rows);
        }
    }
}

// With side 0 the window is at the left, and the pointer is outside above the top or past the
// right edge. With side 1 it is outside left of the left edge.
TEST(HideRuleTest, OutsideTheBox) {
    const QRectF w(0, 500, 180, 276);
    EXPECT_TRUE(HideRule::pointerOutside({50, 499}, w, 0));
    EXPECT_TRUE(HideRule::pointerOutside({181, 600}, w, 0));
    EXPECT_FALSE(HideRule::pointerOutside({179, 600}, w, 0));
    EXPECT_FALSE(HideRule::pointerOutside({50, 900}, w, 0)); // below counts as inside
    const QRectF r(800, 500, 180, 276);
    EXPECT_TRUE(HideRule::pointerOutside({799, 600}, r, 1));
    EXPECT_FALSE(HideRule::pointerOutside({1000, 600}, r, 1));
}

// Ticks until the rule hides, with the pointer outside all along.
int ticksToHide(int32_t limit) {
    HideRule rule;
    for (int t = 1; t < 10000; ++t)
        if (rule.tick(true, limit))
            return t;
    return -1;
}

// These counts fit limit / 50 + 2: a limit of 1000 gives 20 + 2 = 22 ticks, and 15000 gives 302.
TEST(HideRuleTest, HidesAfterTheConfiguredTimeOutside) {
    EXPECT_EQ(ticksToHide(0), 2);     // 50 to 100 ms
    EXPECT_EQ(ticksToHide(1000), 22); // a little over a second, not two
    EXPECT_EQ(ticksToHide(15000), 302);
}

// After the menu ticks, the hide still needs 22 plain ticks, as if starting fresh. So ticks with
// the third argument true add nothing to the count. Elapsed is back to 0 once the rule hides.
TEST(HideRuleTest, ComingBackStartsTheCountAgainAndMenusHoldIt) {
    HideRule rule;
    for (int i = 0; i < 15; ++i)
        ASSERT_FALSE(rule.tick(true, 1000));
    EXPECT_FALSE(rule.tick(false, 1000));
    EXPECT_EQ(rule.elapsed(), 0);
    for (int i = 0; i < 21; ++i)
        ASSERT_FALSE(rule.tick(true, 1000)) << i;
    for (int i = 0; i < 100; ++i)
        ASSERT_FALSE(rule.tick(true, 1000, true));
    for (int i = 0; i < 21; ++i)
        ASSERT_FALSE(rule.tick(true, 1000));
    EXPECT_TRUE(rule.tick(true, 1000));
    EXPECT_EQ(rule.elapsed(), 0);
}

} // namespace
