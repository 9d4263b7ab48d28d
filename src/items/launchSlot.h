#pragma once

#include <QString>

#include <cstdint>
#include <functional>

// Message shown when a slot's target cannot be found or started.
inline constexpr const char* kTargetNotFound = "登録先が見つかりません";

// Activates slot n: starts its program, opens its folder or document; kinds that do nothing do
// nothing. An empty slot goes to the handler set with setEmptySlotHandler (the registration dialog).
// What the user is told and the mixer are the layers above's: see the handlers below (the launcher
// window connects them all; window/SlotActions.h).
void launchSlot(int32_t n);

namespace launch {
void setEmptySlotHandler(std::function<void(int32_t)> handler);
// Where the volume slots show the new volume (the launcher's status line; never the slot's tooltip).
void setStatusHandler(std::function<void(const QString&)> handler);
// Where a target that cannot be found or started is reported (a message box).
void setFailureHandler(std::function<void(const QString&)> handler);
// The volume slots: turns the master volume up or down and gives the status text: the new volume,
// or why it could not be changed.
void setVolumeHandler(std::function<QString(bool up)> handler);
} // namespace launch
