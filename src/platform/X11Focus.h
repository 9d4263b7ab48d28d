#pragma once

#include <cstdint>

// The keyboard focus of the X display. The launcher bypasses the window manager, so it takes the
// focus itself when it slides out and must hand it back when it hides.
namespace x11focus {
// The window that has the focus now (0 when there is no X display, or none has it).
uint32_t current();
// Gives the focus to `window`, or to whatever window is under the pointer when that is 0.
void giveTo(uint32_t window);
// Sends what the program has drawn and asked for to the X server now, not when it next waits.
void flush();
} // namespace x11focus
