#pragma once

#include <cstdint>
#include <functional>

class QString;

// Message shown when a slot's target cannot be found or started.
inline constexpr const char* kTargetNotFound = "登録先が見つかりません";

// Activates slot n: starts its program, opens its folder or document; kinds that do nothing do
// nothing. An empty slot goes to the handler set with setEmptySlotHandler (the registration dialog).
void launchSlot(int32_t n);

namespace launch {
void setEmptySlotHandler(std::function<void(int32_t)> handler);
// Where the volume slots show the new volume (the launcher's status line).
void setStatusHandler(std::function<void(const QString&)> handler);
} // namespace launch
