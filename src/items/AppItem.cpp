/*
 * Keeps the slot table in memory and moves each slot to and from its "item_n" section of the
 * settings file. Reading fills the fields, using empty strings or zero as defaults, and marks the
 * icon pending. resolveIcon then decodes that icon once, falling back to the stock library's first
 * icon. Saving resolves a pending icon first, so any fallback path is what gets written.
 */
#include "items/AppItem.h"

#include "items/Module1.h"
#include "settings/INICont.h"

#include <optional>

// Index 0 is left unused so that slot numbers index the array directly; slot kMaxSlots is the last
// valid index.
std::array<AppItem, kMaxSlots + 1> appItems;
int32_t currentSlot = 0;

namespace {

// Every public entry point checks this, so slot 0 or kMaxSlots + 1 never reaches appItems.
bool inTable(int32_t n) {
    return n >= 1 && n <= kMaxSlots;
}

// The ten keys, in the order a fresh section holds them.
const char* const kKeys[] = {"appPath",      "appIconPath",     "appToolTip",         "appFlag",
                             "appiconFlag",  "appiconNum",      "appExecutionOption", "appDefaultFolder",
                             "appHPAddress", "appCmdLineOption"};

} // namespace

QString itemSection(int32_t n) {
    return QStringLiteral("item_%1").arg(n);
}

namespace {
// The fields of slot n; its icon is marked to be looked at later.
void loadFields(int32_t n) {
    if (!inTable(n))
        return;
    const QString s = itemSection(n);
    AppItem& item = appItems[n];
    item.appPath = getIniString(s, QStringLiteral("appPath"), QString());
    item.appIconPath = getIniString(s, QStringLiteral("appIconPath"), QString());
    item.appToolTip = getIniString(s, QStringLiteral("appToolTip"), QString());
    item.appFlag = getIniInt(s, QStringLiteral("appFlag"), 0);
    item.appiconFlag = getIniInt(s, QStringLiteral("appiconFlag"), 0);
    item.appiconNum = getIniInt(s, QStringLiteral("appiconNum"), 0);
    item.appExecutionOption = getIniInt(s, QStringLiteral("appExecutionOption"), 0);
    item.appHPAddress = getIniString(s, QStringLiteral("appHPAddress"), QString());
    item.appDefaultFolder = getIniString(s, QStringLiteral("appDefaultFolder"), QString());
    item.appCmdLineOption = getIniString(s, QStringLiteral("appCmdLineOption"), QString());

    // An empty stored folder is derived from appPath through getFolderPart.
    if (item.appDefaultFolder.isEmpty())
        item.appDefaultFolder = getFolderPart(item.appPath);

    // Drops any earlier icon so that a reload never shows a stale one until resolveIcon runs.
    item.appIconHandle = IconHandle();
    item.appIconPending = true;
}

} // namespace

void loadItem(int32_t n) {
    loadFields(n);
    resolveIcon(n);
}

void resolveIcon(int32_t n) {
    if (!inTable(n) || !appItems[n].appIconPending)
        return;
    AppItem& item = appItems[n];
    // Cleared before decoding, so an empty or undecodable icon is tried only once.
    item.appIconPending = false;
    if (item.appIconPath.isEmpty())
        return;
    item.appIconHandle = extractIcon(item.appIconPath, item.appiconNum);
    // Path and index are overwritten, so a later saveItem stores the stock fallback instead of the
    // failing file.
    if (item.appIconHandle.isNull()) {
        item.appIconPath = stockIconLibrary();
        item.appiconNum = 0;
        item.appIconHandle = extractIcon(item.appIconPath, item.appiconNum);
    }
}

void saveItem(int32_t n) {
    if (!inTable(n))
        return;
    resolveIcon(n); // the icon rule may change the icon path that is saved
    const QString s = itemSection(n);
    const AppItem& item = appItems[n];
    const QString values[] = {item.appPath,
                              item.appIconPath,
                              item.appToolTip,
                              QString::number(item.appFlag),
                              QString::number(item.appiconFlag),
                              QString::number(item.appiconNum),
                              QString::number(item.appExecutionOption),
                              item.appDefaultFolder,
                              item.appHPAddress,
                              item.appCmdLineOption};
    IniEntries entries;
    // values follows kKeys order, so index i pairs each key with its value.
    for (int i = 0; i < 10; ++i)
        entries.append({QLatin1String(kKeys[i]), values[i]});
    putIniStrings(s, entries);
}

void clearItem(int32_t n) {
    if (!inTable(n))
        return;
    IniEntries entries;
    for (const char* key : kKeys)
        entries.append({QLatin1String(key), std::nullopt});
    putIniStrings(itemSection(n), entries);
}

void loadItems(int32_t maxicon) {
    // maxicon is capped at kMaxSlots; zero or less loads nothing.
    for (int32_t n = 1; n <= maxicon && n <= kMaxSlots; ++n)
        loadFields(n);
}
