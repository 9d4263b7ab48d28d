#pragma once

#include <QString>

#include <cstdint>

// The names hotkeys are registered under, each with the id that the hotkey message carries back.
// One table for the whole process: a name can be held once, by whichever object added it.
namespace hotkeyatoms {
// The id of the name, or 0 when nobody holds it. Names compare without regard to letter case.
uint16_t find(const QString& name);
// A new id for the name (0 when the name is empty or already held, or no id is free).
uint16_t add(const QString& name);
// Frees the id; false when it was not held.
bool remove(uint16_t id);
// The name held under the id; empty when none.
QString name(uint16_t id);
} // namespace hotkeyatoms
