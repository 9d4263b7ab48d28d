#include "services/mVolCtrl.h"

#include "platform/SoundServer.h"
#include "services/VolumeMath.h"

#include <algorithm>
#include <chrono>
#include <optional>

bool mixerAvailable = false;
int32_t volumeMax = soundserver::kNormalVolume;
int32_t volumeStep = volume::stepFor(soundserver::kNormalVolume);
int32_t currentVolume = 0;

namespace {

using Clock = std::chrono::steady_clock;

bool g_opened = false; // openMasterVolume has run (and closeMasterVolume not since)

// The most one public call waits for the server, connecting included: a click must not freeze the
// window behind a server that has stopped answering.
constexpr std::chrono::milliseconds kCallBound{250};

// The server's answers, keeping mixerAvailable up to date.
std::optional<int32_t> readVolume(Clock::time_point deadline) {
    const std::optional<int32_t> v = soundserver::readVolume(deadline);
    mixerAvailable = soundserver::answering();
    return v;
}

bool writeVolume(int32_t value, Clock::time_point deadline) {
    const bool ok = soundserver::writeVolume(std::clamp(value, 0, volumeMax), deadline);
    mixerAvailable = soundserver::answering();
    return ok;
}

Clock::time_point callDeadline() {
    return Clock::now() + kCallBound;
}

// Sets the target, then takes what the server reports rather than what was asked for. A failed
// read leaves currentVolume as it was: the next click then starts from the last known value.
void changeTo(std::optional<int32_t> target) {
    if (!target)
        return;
    const auto deadline = callDeadline();
    if (!writeVolume(*target, deadline))
        return;
    if (const auto v = readVolume(deadline))
        currentVolume = *v;
}

} // namespace

bool openMasterVolume() {
    g_opened = true;
    soundserver::disconnect();
    volumeMax = soundserver::kNormalVolume;
    volumeStep = volume::stepFor(volumeMax);
    if (const auto v = readVolume(callDeadline()))
        currentVolume = *v;
    return mixerAvailable;
}

void closeMasterVolume() {
    g_opened = false;
    soundserver::disconnect();
    mixerAvailable = false;
}

int32_t getVolume() {
    return readVolume(callDeadline()).value_or(0);
}

bool setVolume(int32_t value) {
    return writeVolume(value, callDeadline());
}

bool masterVolumeReady() {
    if (!g_opened)
        openMasterVolume();
    return mixerAvailable;
}

void volumeUp() {
    if (!g_opened)
        openMasterVolume();
    changeTo(volume::upTarget(currentVolume, volumeStep, volumeMax));
}

void volumeDown() {
    if (!g_opened)
        openMasterVolume();
    changeTo(volume::downTarget(currentVolume, volumeStep));
}

QString volumeStatusText() {
    return volume::statusText(currentVolume);
}
