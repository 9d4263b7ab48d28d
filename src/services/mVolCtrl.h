#pragma once

#include <QString>

#include <cstdint>

// The master volume: the default output of the desktop's sound server (PulseAudio or a server
// speaking its protocol). Every call waits for the server a bounded time only (about a quarter of a
// second in all); a server that does not answer in time counts as unavailable for that call.
//
// Nothing needs to check mixerAvailable before calling: when the server is gone, the calls do
// nothing and each one tries once to reach it again, so the volume features come back by
// themselves when the server does. For the user interface thread only.

// True while the sound server answers and has a default output; updated by every call.
extern bool mixerAvailable;
// The volume the mixer is never set above (the server itself would accept more than 100 %).
extern int32_t volumeMax;
// One click's unit: volume::stepFor(volumeMax).
extern int32_t volumeStep;
// The volume last read by openMasterVolume, volumeUp or volumeDown (a step never starts from it).
extern int32_t currentVolume;

// Connects to the server and reads the volume; false (and mixerAvailable false) without a server
// or without a default output. Never starts a server.
bool openMasterVolume();
// The mixer is opened when it is first needed: this opens it unless it is open already, and tells
// whether it answers. volumeUp and volumeDown open it themselves.
bool masterVolumeReady();
// Disconnects; harmless when not open.
void closeMasterVolume();
// The default output's volume (the average of its channels); 0 when it cannot be read.
int32_t getVolume();
// Sets every channel of the default output to value, clamped to 0..volumeMax.
bool setVolume(int32_t value);
// Ten steps up from the volume the server reports now (at most volumeMax), then currentVolume is
// read back. When the volume cannot be read nothing is changed; false then (mixerAvailable false).
bool volumeUp();
// Ten steps down from the volume the server reports now (at least 0), as volumeUp. At 0 already,
// nothing is written.
bool volumeDown();
// The text shown over a volume slot, for currentVolume.
QString volumeStatusText();
// The text the status line shows when a volume step could not be made.
QString volumeUnavailableText();
