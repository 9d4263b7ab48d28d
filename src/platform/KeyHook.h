#pragma once

#include <QString>

// True while the Windows-key hook is installed; the status line then says so.
extern bool winKeyHookActive;

// The Super-key hook, in the library libhook.so beside the program. Loaded once at start-up; when
// it is missing or not usable, a line on standard error says so and SetHook and ResetHook do
// nothing. The library sees the X events of the application's connection that are not hotkey
// presses.
namespace keyhook {
// Loads folder/libhook.so and hands it the application's X connection. True when it is usable.
bool load(const QString& folder);
bool loaded();
void SetHook();
void ResetHook();
} // namespace keyhook
