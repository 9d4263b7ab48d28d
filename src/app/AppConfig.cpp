/*
 * Reads the launcher's start-up settings from the "Setting" section into the process-wide
 * AppConfig record, the search-engine table and the command history defined here. Every read
 * passes a default, so a missing key keeps the value the program would otherwise have. Stored
 * values outside their range are pulled back into it: shorts to int16_t, colour parts to 0..255,
 * the slot count to an even number in kMinSlots..kMaxSlots, and the engine choice to a valid row.
 */
#include "app/AppConfig.h"

#include "app/INICont.h"

#include <algorithm>
#include <cmath>
#include <limits>

AppConfigRecord AppConfig;
std::array<SearchEngine, kSearchEngineCount> searchEngines;
QStringList commandHistory;

namespace {

const QString kSetting = QStringLiteral("Setting");

// Keeps the stored int only when it fits int16_t, so a stored 40000 gives def rather than a
// wrapped negative number.
int16_t readShort(const QString& key, int16_t def) {
    const int32_t v = getIniInt(kSetting, key, def);
    // A number the field cannot hold is not one the program can use.
    if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max())
        return def;
    return static_cast<int16_t>(v);
}

// Reads the three keys prefix+"r", prefix+"g" and prefix+"b", each clamped to 0..255, and uses def
// as the default for all three. For example, a stored 300 gives 255, -5 gives 0, and a missing
// "textboxcolorg" with def 255 also gives 255.
RgbSetting readColour(const QString& prefix, int16_t def) {
    auto part = [&](const char* suffix) {
        return static_cast<int16_t>(
            std::clamp(getIniInt(kSetting, prefix + QLatin1String(suffix), def), 0, 255));
    };
    RgbSetting c;
    c.r = part("r");
    c.g = part("g");
    c.b = part("b");
    return c;
}

} // namespace

namespace appconfig {

// Example: a stored 3 becomes 14, 27 becomes 28, 499 becomes 500 and 600 becomes 500.
int32_t effectiveMaxicon(int32_t stored) {
    int32_t n = std::clamp(stored, kMinSlots, kMaxSlots);
    if (n % 2 != 0)
        ++n; // kMaxSlots is even, so this stays in range
    return n;
}

int32_t lastScrollRowFor(int32_t maxicon) {
    // With the even counts that effectiveMaxicon returns, the half is always whole: 28 gives 7 and
    // the minimum 14 gives 0.
    return static_cast<int32_t>(std::nearbyint(maxicon / 2.0 - 7.0)); // default rounding: half to even
}

bool parseCmdEnabled(const QString& word) {
    return word.compare(u"True", Qt::CaseInsensitive) == 0;
}

// Rows 0 to 3 and 8 to 11 have built-in entries, while rows 4 to 7 and any other number give an
// engine with all three strings empty. The four dictionary rows share one address and differ only
// in the suffix added after the query.
SearchEngine defaultSearchEngine(int row) {
    static const QString dict = QStringLiteral("https://dictionary.goo.ne.jp/cgi-bin/dict_search.cgi?MT=");
    switch (row) {
    case 0:
        return {QStringLiteral("Yahoo JP"), QStringLiteral("https://search.yahoo.co.jp/bin/search?p="), {}};
    case 1:
        return {QStringLiteral("Infoseek JP"), QStringLiteral("https://www.infoseek.co.jp/Titles?qt="), {}};
    case 2:
        return {QStringLiteral("Goo"), QStringLiteral("https://search.goo.ne.jp/default.asp?MT="), {}};
    case 3:
        return {QStringLiteral("google"), QStringLiteral("https://www.google.com/search?q="), {}};
    case 8:
        return {QStringLiteral("Goo 英和"), dict, QStringLiteral("&sw=0")};
    case 9:
        return {QStringLiteral("Goo 和英"), dict, QStringLiteral("&sw=1")};
    case 10:
        return {QStringLiteral("Goo 国語"), dict, QStringLiteral("&sw=2")};
    case 11:
        return {QStringLiteral("Goo 新語"), dict, QStringLiteral("&sw=3")};
    default:
        return {};
    }
}

void readGeneral(AppConfigRecord& cfg) {
    cfg.IsWinHUse = getIniInt(kSetting, QStringLiteral("IsWinHUse"), 1);
    cfg.ifopenlogo = getIniInt(kSetting, QStringLiteral("ifopenlogo"), 1);
    // A missing key gives -1 and so true, and any stored non-zero number also counts as a first
    // start.
    cfg.firstStartup = getIniInt(kSetting, QStringLiteral("firstStartup"), -1) != 0;
    cfg.closeLimitTime = getIniInt(kSetting, QStringLiteral("closeLimitTime"), 0);
    // maxicon is normalised here, before lastScrollRow is derived from it two lines below.
    cfg.maxicon = effectiveMaxicon(getIniInt(kSetting, QStringLiteral("maxicon"), 28));
    cfg.moveValue = readShort(QStringLiteral("moveValue"), 3);
    cfg.lastScrollRow = lastScrollRowFor(cfg.maxicon);
    // Written after the read above, so this start still sees the old value.
    putIniString(kSetting, QStringLiteral("firststartup"), QStringLiteral("0"));
    cfg.vopakiStyle = getIniInt(kSetting, QStringLiteral("vopakiStyle"), 0);
    cfg.folderdropfilemode = getIniInt(kSetting, QStringLiteral("folderdropfilemode"), 1);
    cfg.volumewheelcnt = getIniInt(kSetting, QStringLiteral("volumewheelcnt"), 1);
    cfg.cmdenabled =
        parseCmdEnabled(getIniString(kSetting, QStringLiteral("cmdenabled"), QStringLiteral("False")));
    cfg.spaceok = readShort(QStringLiteral("spaceok"), 0);
    cfg.ctrlbackspace = readShort(QStringLiteral("ctrlbackspace"), 0);
    cfg.missclear = readShort(QStringLiteral("missclear"), 1);
}

void readAppearance(AppConfigRecord& cfg) {
    cfg.clipmemomsg = readShort(QStringLiteral("clipmemomsg"), 0);
    cfg.skinfile = getIniString(kSetting, QStringLiteral("skinfile"), QStringLiteral("default"));
    cfg.textboxcolor = readColour(QStringLiteral("textboxcolor"), 255);
    cfg.textboxwordscolor = readColour(QStringLiteral("textboxwordscolor"), 0);
    cfg.statuswordscolor = readColour(QStringLiteral("statuswordscolor"), 255);
    cfg.useSearchEngine = getIniInt(kSetting, QStringLiteral("useSearchEngine"), 0);
    // A stored row outside 0..kSearchEngineCount-1 would index past searchEngines, so it falls
    // back to row 0.
    if (cfg.useSearchEngine < 0 || cfg.useSearchEngine >= kSearchEngineCount)
        cfg.useSearchEngine = 0;
}

void loadCommandHistory(QStringList& history) {
    const QString section = QStringLiteral("commandmemory");
    const int count = std::clamp(getIniInt(section, QStringLiteral("memoryCommandCnt"), 0), 0, kMaxHistory);
    history.clear();
    history.reserve(count);
    // Keys run from cmd_1 to cmd_count, and a missing one becomes an empty string, so the list
    // always has exactly count entries.
    for (int i = 1; i <= count; ++i)
        history.append(getIniString(section, QStringLiteral("cmd_%1").arg(i), QString()));
}

void loadSearchEngines(std::array<SearchEngine, kSearchEngineCount>& engines) {
    // Each key carries the row number starting from 0. A missing key falls back to the same field
    // of defaultSearchEngine(i), so a partly stored row mixes stored and built-in parts.
    for (int i = 0; i < kSearchEngineCount; ++i) {
        const SearchEngine def = defaultSearchEngine(i);
        engines[i].name = getIniString(kSetting, QStringLiteral("searchenginename_%1").arg(i), def.name);
        engines[i].address =
            getIniString(kSetting, QStringLiteral("searchengineaddress_%1").arg(i), def.address);
        engines[i].suffix =
            getIniString(kSetting, QStringLiteral("searchengineopticaladd_%1").arg(i), def.suffix);
    }
}

} // namespace appconfig
