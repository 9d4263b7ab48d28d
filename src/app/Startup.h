#pragma once

#include "settings/AppConfig.h"

#include <cstdint>

// The value stored under [Version] Version: major * 100000 + minor * 10000 + revision, in 32 bits.
int32_t versionStamp(int major, int minor, int revision);
void writeVersionStamp();

enum class FirstWindow { Welcome, Splash, Launcher };
// The welcome screen on the first start, else the splash screen when it is wanted, else the launcher.
FirstWindow chooseFirstWindow(bool firstStartup, int32_t ifopenlogo);

// What start-up reads before the window is shown, in its order: the version stamp, the general
// settings, the command history, the ClipMemo texts, the appearance settings and the search engines.
// The file is read once; its writes wait for finishStartup.
void loadStartupState();
// The rest, once the window is on the screen (the parked window shows none of it): the slots, and the
// start-up writes (the version stamp and "firststartup") in one go.
void finishStartup();
