#pragma once

#include <xcb/xcb.h>

// The application's own X connection (Qt's), and the root window of its first screen; null and 0
// without an X display (offscreen and the like).
namespace x11 {
xcb_connection_t* connection();
xcb_window_t root();
// Moves the pointer to a point of the root window (device pixels) without asking the server where it
// is first; false without an X display.
bool warpPointer(int x, int y);
// The first event number of the keyboard extension on the connection (0 when it has none).
uint8_t xkbFirstEvent();
} // namespace x11
