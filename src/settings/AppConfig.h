#pragma once

#include "settings/SettingKeys.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Entries the command history keeps, most recent first.
inline constexpr int kMaxHistory = 256;

// The general settings of the section "Setting", one field per key; before they are read, each holds
// its key's default.
struct AppConfigRecord {
    int32_t IsWinHUse = setting::IsWinHUse.defaultValue;
    int32_t ifopenlogo = setting::ifopenlogo.defaultValue;
    bool firstStartup = setting::firstStartup.defaultValue != 0;
    int32_t closeLimitTime = setting::closeLimitTime.defaultValue;
    int32_t maxicon = setting::maxicon.defaultValue;
    int32_t lastScrollRow = setting::maxicon.defaultValue / 2 - 7;
    int16_t moveValue = setting::moveValue.defaultValue;
    int32_t vopakiStyle = setting::vopakiStyle.defaultValue;
    int32_t folderdropfilemode = setting::folderdropfilemode.defaultValue;
    int32_t volumewheelcnt = setting::volumewheelcnt.defaultValue;
    bool cmdenabled = setting::isTrueWord(setting::cmdenabled.defaultValue);
    int16_t spaceok = setting::spaceok.defaultValue;
    int16_t ctrlbackspace = setting::ctrlbackspace.defaultValue;
    int16_t missclear = setting::missclear.defaultValue;
    int16_t clipmemomsg = setting::clipmemomsg.defaultValue;
    QString skinfile = setting::skinfile.defaultText();
    RgbSetting textboxcolor = setting::textboxcolor.defaultColour();
    RgbSetting textboxwordscolor = setting::textboxwordscolor.defaultColour();
    RgbSetting statuswordscolor = setting::statuswordscolor.defaultColour();
    int32_t useSearchEngine = setting::useSearchEngine.defaultValue;
};

struct SearchEngine {
    QString name;
    QString address;
    QString suffix;
    bool operator==(const SearchEngine&) const = default;
};

// The process-wide settings and the tables loaded beside them.
extern AppConfigRecord AppConfig;
extern std::array<SearchEngine, kSearchEngineCount> searchEngines;
extern QStringList commandHistory; // most recent first

namespace appconfig {

// The slot count the program works with for a stored "maxicon": brought into kMinSlots..kMaxSlots and
// rounded up to an even number, since the grid shows two columns.
int32_t effectiveMaxicon(int32_t stored);
// Last first-row the grid may scroll to: maxicon / 2 - 7, a half rounded to the even neighbour.
int32_t lastScrollRowFor(int32_t maxicon);
// "True" in any letter case is true; anything else (including "1") is false.
bool parseCmdEnabled(const QString& word);

SearchEngine defaultSearchEngine(int row);

// The reads of start-up, each in the order the settings have always been read in. readGeneral writes
// "firststartup" = 0 between the reads, right after the value that decides the welcome screen.
void readGeneral(AppConfigRecord& cfg);
void readAppearance(AppConfigRecord& cfg); // "clipmemomsg", "skinfile", colours, "useSearchEngine"
void loadCommandHistory(QStringList& history);
void loadSearchEngines(std::array<SearchEngine, kSearchEngineCount>& engines);

} // namespace appconfig
