#pragma once

#include <QPoint>
#include <QRect>

#include <optional>

// Window positions are kept in twips, 15 to a pixel, as the stored "Top" always has been.
inline constexpr int kTwipsPerPixel = 15;
int twipsToPixels(int twips);

// Edge and rectangle (screen pixels) of the strip a panel reserves on the screen.
struct TaskbarPos {
    enum Edge { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    int edge = Left;
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const TaskbarPos&) const = default;
};

// The reserved strip, found as the side where the available geometry falls short of the screen.
std::optional<TaskbarPos> taskbarFromScreen(const QRect& geometry, const QRect& available);
// Fills the record when a strip is found and leaves it as it was otherwise, so that a fresh record
// reads as a panel at the left with an empty rectangle.
bool getTaskbarPos(TaskbarPos& record, const QRect& geometry, const QRect& available);

// What a failed query gives: a panel at the left edge of the screen with an empty rectangle.
TaskbarPos noTaskbar(const QRect& screen);

// The window docks on one screen of the desktop, which need not begin at x = 0 of the display (another
// screen may lie left of it): `screenLeft` is where it begins, in pixels.

// Columns the window docks against: beside a panel at the left (else the screen's left edge), and
// before a panel at the right (else the screen's left edge).
int leftReference(const TaskbarPos& tb, int screenLeft);
int rightReference(const TaskbarPos& tb, int screenLeft);

// Left of the window, in twips, when it is out and when it is parked with its last 20 twips on screen.
int openLeftTwips(int vopakiStyle, const TaskbarPos& tb, int widthTwips, int screenLeft);
int closedLeftTwips(int vopakiStyle, const TaskbarPos& tb, int widthTwips, int screenLeft);
// Where the pointer must go when the window hides, so that it does not bring it straight back. A
// pointer on another screen stays where it is.
QPoint pointerAfterClose(int vopakiStyle, const TaskbarPos& tb, QPoint pointer, const QRect& screen);

// Top of the window, in twips, after the screens changed (a resolution, a monitor plugged in or
// out, another primary): the window's bottom on the bottom of the screen it now docks on.
int topAfterDisplayChange(const QRect& screen, int heightTwips);

// Top of the window at start-up, in twips: the stored "Top", or when absent (-1) the window's bottom
// on the screen's bottom, above a panel at the bottom.
int initialTopTwips(int storedTop, int screenHeightTwips, int heightTwips, const TaskbarPos& tb);
// A top that would put the window (partly) off the screen is pulled back onto it.
int clampTopTwips(int topTwips, const QRect& screenGeometry, int heightPixels);

// Where the hotkeys put the pointer before the window comes out (screen pixels): Super+O at the
// screen's left edge, (Top + Height - 300) / 15 down; Super+H Width / 30 right of that edge,
// (Top + Height - 450) / 15 down. Divisions round half to even.
QPoint hotkeyOpenPointer(int topTwips, int heightTwips, int screenLeft);
QPoint hotkeyHookPointer(int topTwips, int widthTwips, int heightTwips, int screenLeft);
