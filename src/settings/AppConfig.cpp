/*
 * Holds the process-wide settings and loads them from the settings file through the setting::
 * descriptors and the getIni calls. readGeneral and readAppearance fill an AppConfigRecord one
 * field after another. loadCommandHistory fills the history from the "commandmemory" section.
 * loadSearchEngines fills each engine slot from its stored keys, falling back to
 * defaultSearchEngine for that row. readGeneral writes "firstStartup" back to 0, so the flag is
 * set on one start only.
 */
#include "settings/AppConfig.h"

#include "settings/INICont.h"

#include <algorithm>
#include <cmath>

AppConfigRecord AppConfig;
std::array<SearchEngine, kSearchEngineCount> searchEngines;
QStringList commandHistory;

namespace appconfig {

int32_t effectiveMaxicon(int32_t stored) {
    return setting::maxicon.bring(stored);
}

int32_t lastScrollRowFor(int32_t maxicon) {
    // Worked: maxicon 30 gives 15 − 7 = 8; maxicon 19 gives 9.5 − 7 = 2.5, which rounds to 2, the
    // even neighbour.
    return static_cast<int32_t>(std::nearbyint(maxicon / 2.0 - 7.0)); // default rounding: half to even
}

bool parseCmdEnabled(const QString& word) {
    return word.compare(u"True", Qt::CaseInsensitive) == 0; // as setting::isTrueWord
}

// Rows 4 to 7 and rows past 11 get an empty engine. Rows 8 to 11 share one address and differ only
// in the suffix that follows the query.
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
    using namespace setting;
    cfg.IsWinHUse = read(IsWinHUse);
    cfg.ifopenlogo = read(ifopenlogo);
    cfg.firstStartup = read(firstStartup) != 0;
    cfg.closeLimitTime = read(closeLimitTime);
    cfg.maxicon = read(maxicon);
    // The int16_t fields take the stored value narrowed to 16 bits.
    cfg.moveValue = static_cast<int16_t>(read(moveValue));
    // Derived from maxicon as read, without effectiveMaxicon applied.
    cfg.lastScrollRow = lastScrollRowFor(cfg.maxicon);
    // The write comes after firstStartup has been read, so this start sees the stored value and
    // the next start sees 0.
    write(firstStartup, 0);
    cfg.vopakiStyle = read(vopakiStyle);
    cfg.folderdropfilemode = read(folderdropfilemode);
    cfg.volumewheelcnt = read(volumewheelcnt);
    cfg.cmdenabled = parseCmdEnabled(read(cmdenabled));
    cfg.spaceok = static_cast<int16_t>(read(spaceok));
    cfg.ctrlbackspace = static_cast<int16_t>(read(ctrlbackspace));
    cfg.missclear = static_cast<int16_t>(read(missclear));
}

void readAppearance(AppConfigRecord& cfg) {
    using namespace setting;
    cfg.clipmemomsg = static_cast<int16_t>(read(clipmemomsg));
    cfg.skinfile = read(skinfile);
    cfg.textboxcolor = read(textboxcolor);
    cfg.textboxwordscolor = read(textboxwordscolor);
    cfg.statuswordscolor = read(statuswordscolor);
    cfg.useSearchEngine = read(useSearchEngine);
}

void loadCommandHistory(QStringList& history) {
    const QString section = QStringLiteral("commandmemory");
    // A missing or negative count loads nothing, and a count above kMaxHistory loads only
    // kMaxHistory entries.
    const int count = std::clamp(getIniInt(section, QStringLiteral("memoryCommandCnt"), 0), 0, kMaxHistory);
    history.clear();
    history.reserve(count);
    // Keys run from cmd_1 to cmd_count. A missing key adds an empty entry, so the list always
    // holds exactly count entries.
    for (int i = 1; i <= count; ++i)
        history.append(getIniString(section, QStringLiteral("cmd_%1").arg(i), QString()));
}

void loadSearchEngines(std::array<SearchEngine, kSearchEngineCount>& engines) {
    // Each field falls back on its own: a file holding only a name for row 2 keeps that row's
    // default address and suffix.
    for (int i = 0; i < kSearchEngineCount; ++i) {
        const SearchEngine def = defaultSearchEngine(i);
        engines[i].name = getIniString(setting::section(), setting::searchEngineNameKey(i), def.name);
        engines[i].address =
            getIniString(setting::section(), setting::searchEngineAddressKey(i), def.address);
        engines[i].suffix = getIniString(setting::section(), setting::searchEngineSuffixKey(i), def.suffix);
    }
}

} // namespace appconfig
