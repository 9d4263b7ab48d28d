#pragma once

#include <cstdint>
#include <optional>
#include <string>

// System-wide hotkeys on the X display: a key with modifiers grabbed on the root window over the
// application's own X connection, so that its presses reach the application wherever the focus is.
// Lock and NumLock are left out of the match (a hotkey works whatever they are), and the grabs follow
// the keyboard map when it changes. For the user interface thread only.
namespace x11hotkeys {

// Modifiers as the hotkey table has always counted them.
inline constexpr int32_t kModAlt = 1, kModControl = 2, kModShift = 4, kModWin = 8;

// Grabs virtualKey (a letter's or digit's upper-case character code) with the modifiers, for the
// hotkey id of the window target. False, with nothing left grabbed, when there is no X display, the
// keyboard has no such key, the window already has that key or id, or another program holds the
// key with those modifiers (then a line on standard error says so).
bool registerHotKey(uint32_t target, uint16_t id, int32_t modifiers, int32_t virtualKey);
// Releases the grabs of the id; false when the window has no such hotkey.
bool unregisterHotKey(uint32_t target, uint16_t id);

// A press of a registered hotkey, from an X event (an xcb_generic_event_t).
struct Press {
    uint32_t target = 0;
    uint16_t id = 0;
    int32_t modifiers = 0;
    int32_t virtualKey = 0;
};
std::optional<Press> pressOf(const void* xcbEvent);

// The keyboard map changed (the core MappingNotify or the keyboard extension's notices): the
// hotkeys are grabbed again on the keys that now carry their letters.
bool isKeymapChange(const void* xcbEvent);
void keymapChanged();

// The description of a hotkey for messages, e.g. "Super+O".
std::string describe(int32_t modifiers, int32_t virtualKey);

} // namespace x11hotkeys
