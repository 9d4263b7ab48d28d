#pragma once

#include <xcb/xcb.h>

// The keyboard-hook library, loaded by name from the program folder. While the hook is set, the
// Super keys pressed and released alone reach no other program (the desktop does not open its menu),
// while the program's own Super hotkeys keep working and other Super shortcuts are passed on to the
// desktop as real input.
//
// Everything runs on the caller's thread over the caller's X connection; the library makes no
// connection and no thread of its own.
extern "C" {
// Hands the library the X connection the program receives its events on; called once after loading.
void HookInit(xcb_connection_t* connection);
// Every X event of that connection that the program's hotkeys did not take. Returns 1 for an event
// the hook took (the program should not handle it), else 0.
int HookEvent(const xcb_generic_event_t* event);
// Holds the bare Super keys. Does nothing when set already or when the library has no connection.
void SetHook(void);
// Lets them go. Harmless when the hook is not set, and twice.
void ResetHook(void);
}
