/*
 * Checks the placement arithmetic for a window that docks at a screen's left or right edge and
 * slides almost out of sight when hidden. It covers finding a taskbar strip from the screen and
 * the work area, the open and hidden left edges in twips, rounding them to pixels, and where the
 * pointer goes on hiding and for the hotkeys. It also covers the top edge at start, after a
 * display change and when pulled back onto the screen. The cases use literal screens and expected
 * numbers, and they convert at 15 twips per pixel.
 */
#include "window/Placement.h"

#include <gtest/gtest.h>

namespace {

const QRect kScreen(0, 0, 1024, 768);
// The window is 180 × 276 pixels, which at 15 twips per pixel is 2700 × 4140 twips, the units the
// left and top functions take and return.
const int kWidthTw = 180 * 15, kHeightTw = 276 * 15;

// Each work area leaves a strip on one side of the screen. The expected record names that side and
// the strip's left, right, top and bottom edges, for example a work area ending at y 738 leaves
// the bottom strip 738..768.
TEST(TaskbarQuery, FindsTheReservedStrip) {
    const auto bottom = taskbarFromScreen(kScreen, QRect(0, 0, 1024, 738));
    ASSERT_TRUE(bottom);
    EXPECT_EQ(*bottom, (TaskbarPos{TaskbarPos::Bottom, 0, 1024, 738, 768}));
    const auto left = taskbarFromScreen(kScreen, QRect(60, 0, 964, 768));
    ASSERT_TRUE(left);
    EXPECT_EQ(*left, (TaskbarPos{TaskbarPos::Left, 0, 60, 0, 768}));
    const auto top = taskbarFromScreen(kScreen, QRect(0, 30, 1024, 738));
    ASSERT_TRUE(top);
    EXPECT_EQ(*top, (TaskbarPos{TaskbarPos::Top, 0, 1024, 0, 30}));
    const auto right = taskbarFromScreen(kScreen, QRect(0, 0, 984, 768));
    ASSERT_TRUE(right);
    EXPECT_EQ(*right, (TaskbarPos{TaskbarPos::Right, 984, 1024, 0, 768}));

    TaskbarPos record;
    // A work area equal to the whole screen leaves no strip, so the query fails and the record it
    // fills equals a default-constructed one.
    EXPECT_FALSE(getTaskbarPos(record, kScreen, kScreen));
    EXPECT_EQ(record, TaskbarPos{}); // a failed query: a panel at the left with an empty rectangle
    // Even that default record gives a left reference of 2 pixels, and the hidden positions below
    // build on it.
    EXPECT_EQ(leftReference(record, 0), 2);
    EXPECT_EQ(noTaskbar(kScreen), record);
}

TEST(WindowPositions, OpenAndClosedLeft) {
    const TaskbarPos bottom{TaskbarPos::Bottom, 0, 1024, 738, 768};
    EXPECT_EQ(openLeftTwips(0, bottom, kWidthTw, 0), 0);
    // With no panel at the left the reference is 0, and the hidden left is the width pulled back
    // by 20 twips: 0 − 2700 + 20 = −2680.
    EXPECT_EQ(closedLeftTwips(0, bottom, kWidthTw, 0), -2680);

    const TaskbarPos left{TaskbarPos::Left, 0, 60, 0, 768};
    // A left panel ending at x 60 gives a reference of 62 pixels: 62 × 15 − 2700 + 20 = −1750, so
    // the hidden window peeks out beside the panel.
    EXPECT_EQ(closedLeftTwips(0, left, kWidthTw, 0), -1750);
    EXPECT_EQ(openLeftTwips(0, left, kWidthTw, 0), 0);

    const TaskbarPos right{TaskbarPos::Right, 984, 1024, 0, 768};
    // Docked right beside a panel starting at x 984, the reference is 982 pixels. Open puts the
    // window's right edge there, and hidden leaves only 20 twips of it left of that edge.
    EXPECT_EQ(openLeftTwips(1, right, kWidthTw, 0), 982 * 15 - kWidthTw);
    EXPECT_EQ(closedLeftTwips(1, right, kWidthTw, 0), 982 * 15 - 20);
    // Docked right with no panel there: out of sight to the left when out, nearly all shown when hidden.
    EXPECT_EQ(openLeftTwips(1, bottom, kWidthTw, 0), -kWidthTw);
    EXPECT_EQ(closedLeftTwips(1, bottom, kWidthTw, 0), -20);

    // Conversion rounds to the nearest pixel: −2680 / 15 = −178.67 gives −179, and −2650 / 15 =
    // −176.67 gives −177.
    EXPECT_EQ(twipsToPixels(-2680), -179);
    EXPECT_EQ(twipsToPixels(-2650), -177);
    EXPECT_EQ(twipsToPixels(3000), 200);
}

TEST(WindowPositions, PointerIsPushedOffTheSliver) {
    const TaskbarPos none;
    // By these cases, a pointer in the first three columns is moved to x 3 and one in the top rows
    // to y 3. A pointer at (0, 0) changes only in x.
    EXPECT_EQ(pointerAfterClose(0, none, {0, 0}, kScreen), QPoint(3, 0));
    EXPECT_EQ(pointerAfterClose(0, none, {2, 500}, kScreen), QPoint(3, 500));
    EXPECT_EQ(pointerAfterClose(0, none, {400, 1}, kScreen), QPoint(400, 3));
    EXPECT_EQ(pointerAfterClose(0, none, {400, 500}, kScreen), QPoint(400, 500));
    const TaskbarPos right{TaskbarPos::Right, 984, 1024, 0, 768};
    // Docked right, a pointer at or right of x 978 is brought to 978.
    EXPECT_EQ(pointerAfterClose(1, right, {990, 100}, kScreen), QPoint(978, 100));
    EXPECT_EQ(pointerAfterClose(1, right, {979, 100}, kScreen), QPoint(978, 100));
    EXPECT_EQ(pointerAfterClose(1, right, {978, 100}, kScreen), QPoint(978, 100));
}

// Each row's expected left is the screen's left minus 177 and its expected top the screen's bottom
// minus 276, so 180 − 177 = 3 pixels stay in view.
TEST(WindowPositions, EveryChangeOfTheScreensParksTheWindowOnTheScreenItNowDocksOn) {
    // The window docks on the primary screen; after a change it is hidden at that screen's left edge
    // with its three-pixel sliver showing, its bottom on that screen's bottom.
    const struct {
        const char* name;
        QRect screen;
        int left, top; // pixels, as the window is placed
    } rows[] = {
        {"one screen", QRect(0, 0, 1024, 768), -177, 492},
        {"the primary on the left unplugged: the right one, from x 1280", QRect(1280, 0, 1280, 1024), 1103,
         748},
        {"a monitor plugged in left of the primary", QRect(1920, 0, 1024, 768), 1743, 492},
        {"the primary resized", QRect(0, 0, 800, 600), -177, 324},
        {"a primary below another", QRect(0, 1080, 1920, 1080), -177, 1884},
        {"a primary left of x 0", QRect(-1280, 0, 1280, 1024), -1457, 748},
    };
    for (const auto& r : rows) {
        const TaskbarPos none = noTaskbar(r.screen);
        // For example, on the screen at x 1280: 1280 − 177 = 1103, and 1103 + 180 − 1280 = 3.
        const int closed = twipsToPixels(closedLeftTwips(0, none, kWidthTw, r.screen.left()));
        EXPECT_EQ(closed, r.left) << r.name;
        EXPECT_EQ(closed + 180 - r.screen.left(), 3) << r.name << ": the sliver";
        EXPECT_EQ(twipsToPixels(openLeftTwips(0, none, kWidthTw, r.screen.left())), r.screen.left())
            << r.name;
        // Examples: 1024 − 276 = 748 for a 1024-pixel-high screen, and 1080 + 1080 − 276 = 1884
        // for one starting at y 1080.
        EXPECT_EQ(twipsToPixels(topAfterDisplayChange(r.screen, kHeightTw)), r.top) << r.name;
        // Hiding pushes a pointer off this screen's sliver, and leaves one on another screen alone.
        const QPoint onSliver(r.screen.left() + 1, r.screen.top() + 300);
        EXPECT_EQ(pointerAfterClose(0, none, onSliver, r.screen), QPoint(r.screen.left() + 3, onSliver.y()))
            << r.name;
        // A pointer 500 pixels left of this screen lies on no sliver of it and must keep its
        // place.
        const QPoint elsewhere(r.screen.left() - 500, r.screen.top() + 1);
        EXPECT_EQ(pointerAfterClose(0, none, elsewhere, r.screen), elsewhere) << r.name;
    }
    // Beside a panel at the screen's left, as on a screen at x 0.
    const QRect right(1280, 0, 1280, 1024);
    const auto panel = taskbarFromScreen(right, QRect(1340, 0, 1220, 1024));
    ASSERT_TRUE(panel);
    // A panel ending at x 1340 gives a reference of 1342, just as a panel ending at 60 gives 62 on
    // a screen at x 0.
    EXPECT_EQ(closedLeftTwips(0, *panel, kWidthTw, right.left()), 1342 * 15 - kWidthTw + 20);
}

TEST(WindowPositions, WhereTheHotkeysPutThePointer) {
    const struct {
        const char* name;
        int topTw, widthTw, screenLeft;
        QPoint open, hook;
    } rows[] = {
        {"top at y 200", 3000, kWidthTw, 0, {0, 456}, {90, 446}},
        {"a top between pixels: to the nearest", 3022, kWidthTw, 0, {0, 457}, {90, 447}},
        {"Width / 30 of a half: to the even neighbour below", 3000, 181 * 15, 0, {0, 456}, {90, 446}},
        {"Width / 30 of a half: to the even neighbour above", 3000, 183 * 15, 0, {0, 456}, {92, 446}},
        {"a screen right of another: its own left edge", 3000, kWidthTw, 1024, {1024, 456}, {1114, 446}},
        {"a screen left of the first one", 3000, kWidthTw, -1280, {-1280, 456}, {-1190, 446}},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(hotkeyOpenPointer(r.topTw, kHeightTw, r.screenLeft), r.open) << r.name;
        EXPECT_EQ(hotkeyHookPointer(r.topTw, r.widthTw, kHeightTw, r.screenLeft), r.hook) << r.name;
    }
}

TEST(WindowPositions, InitialTop) {
    const TaskbarPos none, bottom{TaskbarPos::Bottom, 0, 1024, 738, 768};
    // A stored top of 3000 is kept as it is, and −1 asks for a default placed from the screen's
    // height less the window's.
    EXPECT_EQ(initialTopTwips(3000, 768 * 15, kHeightTw, bottom), 3000);
    EXPECT_EQ(initialTopTwips(-1, 768 * 15, kHeightTw, none), 768 * 15 - kHeightTw);
    EXPECT_EQ(initialTopTwips(-1, 768 * 15, kHeightTw, bottom), 768 * 15 - kHeightTw - 768);
}

TEST(WindowPositions, TopIsPulledBackOntoTheScreen) {
    // The top is kept between the screen's top and its bottom less 276 pixels, in twips: (768 −
    // 276) × 15 = 7380. INT32_MIN on a screen starting at y 100 still gives 100 × 15 = 1500.
    EXPECT_EQ(clampTopTwips(3000, kScreen, 276), 3000);
    EXPECT_EQ(clampTopTwips(-5000, kScreen, 276), 0);
    EXPECT_EQ(clampTopTwips(99999999, kScreen, 276), (768 - 276) * 15);
    EXPECT_EQ(clampTopTwips(INT32_MIN, QRect(0, 100, 800, 600), 276), 1500);
    EXPECT_EQ(clampTopTwips(5000, QRect(0, 0, 800, 200), 276), 0); // a screen lower than the window
}

} // namespace
