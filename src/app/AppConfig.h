#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

// Number of slots the slot table can hold, and the range a configured slot count is brought into.
inline constexpr int kMaxSlots = 500;
inline constexpr int kMinSlots = 14;
// Entries the command history keeps, most recent first.
inline constexpr int kMaxHistory = 256;
inline constexpr int kSearchEngineCount = 12;

struct RgbSetting {
    int16_t r = 0, g = 0, b = 0;
    QColor color() const { return QColor(r, g, b); }
};

// The general settings of the section "Setting", one field per key.
struct AppConfigRecord {
    int32_t IsWinHUse = 1;
    int32_t ifopenlogo = 1;
    bool firstStartup = true;
    int32_t closeLimitTime = 0;
    int32_t maxicon = 28;
    int32_t lastScrollRow = 7;
    int16_t moveValue = 3;
    int32_t vopakiStyle = 0;
    int32_t folderdropfilemode = 1;
    int32_t volumewheelcnt = 1;
    bool cmdenabled = false;
    int16_t spaceok = 0;
    int16_t ctrlbackspace = 0;
    int16_t missclear = 1;
    int16_t clipmemomsg = 0;
    QString skinfile = QStringLiteral("default");
    RgbSetting textboxcolor{255, 255, 255};
    RgbSetting textboxwordscolor{0, 0, 0};
    RgbSetting statuswordscolor{255, 255, 255};
    int32_t useSearchEngine = 0;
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
