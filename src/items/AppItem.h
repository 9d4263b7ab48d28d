#pragma once

#include "items/IconLoader.h"
#include "settings/AppConfig.h"

#include <QString>

#include <array>
#include <cstdint>

// What a slot holds; the value stored as "appFlag".
enum ItemKind : int32_t {
    kindEmpty = 0,
    kindApplication = 1,
    kindFolder = 2,
    kindFile = 3,
    kindRecycleBin = 4,
    kindDeleteForever = 5,
    kindVolumeUp = 6,
    kindVolumeDown = 7,
    // Never offered; a hand-edited file may hold them, and they do nothing.
    kindVolumeMute = 8,
    kindShowDesktop = 9,
    kindUnpackFile = 10,
    kindPackFile = 11,
};

// One slot. The fields are named after their keys in the slot's section.
struct AppItem {
    QString appPath;
    QString appIconPath;
    QString appToolTip;
    int32_t appFlag = kindEmpty;
    int32_t appiconFlag = 0;
    int32_t appiconNum = 0;
    int32_t appExecutionOption = 0;
    QString appDefaultFolder;
    QString appHPAddress;
    QString appCmdLineOption;
    IconHandle appIconHandle;    // not stored
    bool appIconPending = false; // loaded from the file, icon not looked at yet
};

// Slots 1 to maxicon; index 0 is never a slot.
extern std::array<AppItem, kMaxSlots + 1> appItems;
// The slot that menus, dialogs, clicks and drops act on: set by the last press or drop on the grid.
extern int32_t currentSlot;

// The section of slot n: "item_n".
QString itemSection(int32_t n);

// Fills slot n from its section, with its icon (the stock library's first icon when the icon file has
// no such icon). Slot numbers outside the table are ignored.
void loadItem(int32_t n);
// Loads the icon of a slot read by loadItems; does nothing for other slots.
void resolveIcon(int32_t n);
// Writes the ten keys of slot n.
void saveItem(int32_t n);
// Deletes the ten keys of slot n; the section line stays.
void clearItem(int32_t n);
// Start-up: slots 1 to maxicon, their icons left until they are first needed (resolveIcon), so that
// start-up does not decode hundreds of icons.
void loadItems(int32_t maxicon);
