#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// The desktop's sound server (PulseAudio or a server speaking its protocol), its default output only.
// The client library is loaded when first needed. Each call connects when there is no connection,
// waits no longer than its deadline, and tries once more over a fresh connection when the old one
// turns out to be broken (a restarted server). For one thread only.
namespace soundserver {

using Clock = std::chrono::steady_clock;

// The volume of an output at 100 %; the server would accept more.
inline constexpr int32_t kNormalVolume = 0x10000;

// The default output's volume (the average of its channels); nothing when it cannot be read in time.
std::optional<int32_t> readVolume(Clock::time_point deadline);
// Sets every channel of the default output to `value` (at least 0); false when that was not done.
bool writeVolume(int32_t value, Clock::time_point deadline);
// Whether the server answered the last call.
bool answering();
// Lets go of the connection; the next call connects again.
void disconnect();

} // namespace soundserver
