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

bool g_opened = false; // the server was asked (opened or a step), and closeMasterVolume not since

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

// One click's change. The level is read from the server first: another program, or a server
// started or restarted since the last call, may have changed it, and a step from a remembered
// level could blast or silence the sound. A level that cannot be read changes nothing. Then the
// target is set and what the server reports is taken rather than what was asked for.
bool step(std::optional<int32_t> (*target)(int32_t current)) {
    const auto deadline = callDeadline();
    const std::optional<int32_t> now = readVolume(deadline);
    if (!now)
        return false;
    currentVolume = *now;
    if (const std::optional<int32_t> to = target(*now); to && writeVolume(*to, deadline)) {
        if (const auto v = readVolume(deadline))
            currentVolume = *v;
    }
    return mixerAvailable;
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

bool volumeUp() {
    g_opened = true;
    return step([](int32_t current) { return volume::upTarget(current, volumeStep, volumeMax); });
}

bool volumeDown() {
    g_opened = true;
    return step([](int32_t current) { return volume::downTarget(current, volumeStep); });
}

QString volumeStatusText() {
    return volume::statusText(currentVolume);
}

QString volumeUnavailableText() {
    return QStringLiteral("音量を調節できません");
}
