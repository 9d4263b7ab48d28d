/*
 * Checks how appconfig reads the program's settings, using SettingsFixture: writeIni sets the INI
 * text, readGeneral and readAppearance fill an AppConfigRecord from it, and getIniInt reads back
 * what a read stored. The cases cover defaults when keys are missing, keys in any letter case,
 * clamping of maxicon and its derived scroll row, fallbacks for values out of range, the search
 * engine table and the command history. Reads may write to the file too: readGeneral stores
 * firstStartup=0 after reporting a first start.
 */
#include "settings/AppConfig.h"
#include "SettingsFixture.h"

#include <QUrl>

#include <gtest/gtest.h>

namespace {

using namespace appconfig;

// Each test starts from the fixture's settings file; writeIni replaces its text.
class AppConfigTest : public SettingsFixture {};

TEST_F(AppConfigTest, OnlyMaxiconGivenEverythingElseDefaults) {
    writeIni("[Setting]\nmaxicon=48\n");
    AppConfigRecord cfg;
    // Preset to -9 so that a field neither read sets would fail its check below.
    cfg.IsWinHUse = cfg.ifopenlogo = cfg.closeLimitTime = -9; // make sure the reads fill everything
    readGeneral(cfg);
    readAppearance(cfg);
    EXPECT_EQ(cfg.maxicon, 48);
    // Derived from maxicon: 48 gives (48 - 14) / 2 = 17.
    EXPECT_EQ(cfg.lastScrollRow, 17);
    EXPECT_EQ(cfg.IsWinHUse, 1);
    EXPECT_EQ(cfg.ifopenlogo, 1);
    EXPECT_TRUE(cfg.firstStartup);
    EXPECT_EQ(cfg.closeLimitTime, 0);
    EXPECT_EQ(cfg.moveValue, 3);
    EXPECT_EQ(cfg.vopakiStyle, 0);
    EXPECT_EQ(cfg.folderdropfilemode, 1);
    EXPECT_EQ(cfg.volumewheelcnt, 1);
    EXPECT_FALSE(cfg.cmdenabled);
    EXPECT_EQ(cfg.spaceok, 0);
    EXPECT_EQ(cfg.ctrlbackspace, 0);
    EXPECT_EQ(cfg.missclear, 1);
    EXPECT_EQ(cfg.clipmemomsg, 0);
    EXPECT_EQ(cfg.skinfile, "default");
    EXPECT_EQ(cfg.textboxcolor.color(), QColor(255, 255, 255));
    EXPECT_EQ(cfg.textboxwordscolor.color(), QColor(0, 0, 0));
    EXPECT_EQ(cfg.statuswordscolor.color(), QColor(255, 255, 255));
    EXPECT_EQ(cfg.useSearchEngine, 0);
}

// With no file, the first read reports a first start and stores 0, so the second read of the same
// file reports none.
TEST_F(AppConfigTest, FirstStartupIsReadBeforeZeroIsWritten) {
    AppConfigRecord cfg;
    readGeneral(cfg);
    EXPECT_TRUE(cfg.firstStartup);
    EXPECT_EQ(getIniInt("Setting", "firstStartup", -1), 0);
    readGeneral(cfg);
    EXPECT_FALSE(cfg.firstStartup);
}

// The section name and the keys differ from the usual case and are still found.
TEST_F(AppConfigTest, KeysWrittenInAnotherCaseAreTheSameKey) {
    writeIni("[setting]\ncloselimittime=500\nMOVEVALUE=5\nClipMemoMsg=1\n");
    AppConfigRecord cfg;
    readGeneral(cfg);
    readAppearance(cfg);
    EXPECT_EQ(cfg.closeLimitTime, 500);
    EXPECT_EQ(cfg.moveValue, 5);
    EXPECT_EQ(cfg.clipmemomsg, 1);
}

struct WordCase {
    const char* word;
    bool expected;
};
class CmdEnabledWord : public ::testing::TestWithParam<WordCase> {};
// Only "true" in any case is true; "1", the empty string and "Truee" are all false.
TEST_P(CmdEnabledWord, OnlyTheWordTrueInAnyCaseIsTrue) {
    EXPECT_EQ(parseCmdEnabled(GetParam().word), GetParam().expected) << GetParam().word;
    // The key table's default is judged by the same rule.
    EXPECT_EQ(setting::isTrueWord(GetParam().word), GetParam().expected) << GetParam().word;
}
INSTANTIATE_TEST_SUITE_P(Words, CmdEnabledWord,
                         ::testing::Values(WordCase{"True", true}, WordCase{"true", true},
                                           WordCase{"TRUE", true}, WordCase{"False", false},
                                           WordCase{"1", false}, WordCase{"", false},
                                           WordCase{"Truee", false}));

struct MaxiconCase {
    int32_t stored, effective, lastRow;
};
class Maxicon : public ::testing::TestWithParam<MaxiconCase> {};
// effectiveMaxicon clamps to 14..500 and raises an odd value to the next even one: 15 gives 16 and
// 499 gives 500. lastScrollRowFor gives (maxicon - 14) / 2, so 256 gives 121 and 500 gives 243.
TEST_P(Maxicon, ClampedToTheSlotTableAndEven) {
    const auto c = GetParam();
    EXPECT_EQ(effectiveMaxicon(c.stored), c.effective) << c.stored;
    EXPECT_EQ(lastScrollRowFor(effectiveMaxicon(c.stored)), c.lastRow) << c.stored;
}
INSTANTIATE_TEST_SUITE_P(Values, Maxicon,
                         ::testing::Values(MaxiconCase{28, 28, 7}, MaxiconCase{48, 48, 17},
                                           MaxiconCase{14, 14, 0}, MaxiconCase{-5, 14, 0},
                                           MaxiconCase{0, 14, 0}, MaxiconCase{15, 16, 1},
                                           MaxiconCase{256, 256, 121}, MaxiconCase{499, 500, 243},
                                           MaxiconCase{500, 500, 243}, MaxiconCase{99999, 500, 243},
                                           MaxiconCase{INT32_MIN, 14, 0}));

// Odd inputs give halves, rounded to the even neighbour: 17 gives 1.5, which becomes 2, and 19
// gives 2.5, which also becomes 2.
TEST(LastScrollRow, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(lastScrollRowFor(15), 0); // 0.5
    EXPECT_EQ(lastScrollRowFor(17), 2); // 1.5
    EXPECT_EQ(lastScrollRowFor(19), 2); // 2.5
    EXPECT_EQ(lastScrollRowFor(21), 4); // 3.5
}

// The stored 99999 is clamped to 500 in the record, but the file keeps 99999.
TEST_F(AppConfigTest, MaxiconIsBroughtIntoRangeInMemoryOnly) {
    writeIni("[Setting]\nmaxicon=99999\n");
    AppConfigRecord cfg;
    readGeneral(cfg);
    EXPECT_EQ(cfg.maxicon, 500);
    EXPECT_EQ(getIniInt("Setting", "maxicon", 0), 99999);
}

// Colour parts are clamped to 0..255, so green -4 becomes 0 and red 999 becomes 255. moveValue,
// spaceok and useSearchEngine out of range fall back to their defaults.
TEST_F(AppConfigTest, ValuesTheProgramCannotUseFallBack) {
    writeIni("[Setting]\nmoveValue=99999\nspaceok=-70000\ntextboxcolorr=999\ntextboxcolorg=-4\n"
             "statuswordscolorb=256\nuseSearchEngine=12\n");
    AppConfigRecord cfg;
    readGeneral(cfg);
    readAppearance(cfg);
    EXPECT_EQ(cfg.moveValue, 3);
    EXPECT_EQ(cfg.spaceok, 0);
    EXPECT_EQ(cfg.textboxcolor.color(), QColor(255, 0, 255));
    EXPECT_EQ(cfg.statuswordscolor.color(), QColor(255, 255, 255));
    EXPECT_EQ(cfg.useSearchEngine, 0);
}

TEST_F(AppConfigTest, SearchEnginesDefaultAndStored) {
    // The defaults fill slots 0 to 3 and 8 to 11 with https addresses; slots 4 to 7 stay empty.
    std::array<SearchEngine, kSearchEngineCount> engines;
    loadSearchEngines(engines);
    EXPECT_EQ(engines[3].name, "google");
    for (int i = 4; i <= 7; ++i)
        EXPECT_EQ(engines[i], SearchEngine{}) << i;
    for (int i : {0, 1, 2, 3, 8, 9, 10, 11}) {
        EXPECT_FALSE(engines[i].name.isEmpty()) << i;
        EXPECT_TRUE(engines[i].address.startsWith("https://")) << i;
    }
    EXPECT_TRUE(engines[0].address.endsWith("/bin/search?p="));
    EXPECT_TRUE(engines[3].address.endsWith("/search?q="));
    EXPECT_TRUE(engines[8].address.endsWith("/cgi-bin/dict_search.cgi?MT="));
    EXPECT_EQ(engines[11].suffix, "&sw=3");
    EXPECT_EQ(engines[8].address, engines[9].address);
    EXPECT_NE(QUrl(engines[8].address).host(), QUrl(engines[2].address).host());

    // Stored keys carry the slot number. A stored empty name still overrides the default name.
    writeIni("[Setting]\nsearchenginename_5=mine\nsearchengineaddress_5=https://example.org/?q=\n"
             "searchengineopticaladd_5=&x=1\nsearchenginename_3=\n");
    loadSearchEngines(engines);
    EXPECT_EQ(engines[5], (SearchEngine{"mine", "https://example.org/?q=", "&x=1"}));
    EXPECT_EQ(engines[3].name, ""); // an empty stored name hides the engine
}

// memoryCommandCnt gives the count, and cmd_1 onward are read in order, non-ASCII text and spaces
// included.
TEST_F(AppConfigTest, HistoryLoadsInOrder) {
    writeIni("[commandmemory]\nmemoryCommandCnt=3\ncmd_1=notepad\ncmd_2=日本語\ncmd_3=/usr/bin/x y\n");
    QStringList history;
    loadCommandHistory(history);
    EXPECT_EQ(history, QStringList({"notepad", "日本語", "/usr/bin/x y"}));
}

// A huge count is cut to kMaxHistory, and the slots with no cmd_N key still count toward the size.
// A negative count gives an empty list, replacing what was loaded before.
TEST_F(AppConfigTest, HistoryCountIsBoundedByTheTable) {
    writeIni("[commandmemory]\nmemoryCommandCnt=2000000000\ncmd_1=a\n");
    QStringList history;
    loadCommandHistory(history);
    EXPECT_EQ(history.size(), kMaxHistory);
    EXPECT_EQ(history.front(), "a");
    writeIni("[commandmemory]\nmemoryCommandCnt=-3\n");
    loadCommandHistory(history);
    EXPECT_TRUE(history.isEmpty());
}

} // namespace
