/*
 * Checks the slot table appItems against [item_N] sections of the settings file. loadItem fills
 * one slot and derives what is missing: a default folder from appPath, and a stock icon when the
 * icon file cannot be found. saveItem writes ten keys in a fixed order, clearItem removes a slot's
 * keys, and loadItems reads slots 1 to the given count, with icons left for later. SetUp empties
 * every slot first because appItems is shared between tests.
 */
#include "items/AppItem.h"
#include "SettingsFixture.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

class AppItemTest : public SettingsFixture {
protected:
    // appItems outlives each test, so every slot is reset before the next one runs.
    void SetUp() override {
        SettingsFixture::SetUp();
        for (auto& item : appItems)
            item = AppItem{};
    }
};

// The default folder is appPath up to and including its last slash.
TEST_F(AppItemTest, ApplicationWithoutIconGetsItsFolder) {
    writeIni("[item_1]\nappPath=/opt/tools/edit\nappFlag=1\n");
    loadItem(1);
    const AppItem& item = appItems[1];
    EXPECT_EQ(item.appFlag, kindApplication);
    EXPECT_EQ(item.appDefaultFolder, "/opt/tools/");
    EXPECT_TRUE(item.appIconPath.isEmpty());
    EXPECT_TRUE(item.appIconHandle.isNull());
    // The derived folder stays in memory until the slot is saved.
    EXPECT_FALSE(iniBytes().contains("appDefaultFolder"));
}

// A missing icon file is replaced by stockIconLibrary at index 0, and its icon has kIconSize on
// each side.
TEST_F(AppItemTest, MissingIconFileFallsBackToTheStockLibrary) {
    writeIni("[item_2]\nappPath=/bin/true\nappIconPath=/nowhere/icon.ico\nappiconNum=7\nappFlag=1\n");
    loadItem(2);
    EXPECT_EQ(appItems[2].appIconPath, stockIconLibrary());
    EXPECT_EQ(appItems[2].appiconNum, 0);
    ASSERT_FALSE(appItems[2].appIconHandle.isNull());
    EXPECT_EQ(appItems[2].appIconHandle.image().size(), QSize(kIconSize, kIconSize));
}

// A file that exists but holds no icons keeps its path and gives a blank icon, with no fallback.
TEST_F(AppItemTest, FileWithoutIconsKeepsABlankAndNoFallback) {
    writeBytes(dir.filePath("notes.txt"), "plain text\n");
    writeIni("[item_3]\nappIconPath=" + dir.filePath("notes.txt").toUtf8() + "\nappFlag=3\n");
    loadItem(3);
    EXPECT_TRUE(appItems[3].appIconHandle.isBlank());
    EXPECT_EQ(appItems[3].appIconPath, dir.filePath("notes.txt"));
}

// appCmdLineOption is written with a leading escape byte and its line break as backslash-n;
// loading turns it back into the same text.
TEST_F(AppItemTest, SaveWritesTheTenKeysInOrderAndLoadReadsThemBack) {
    AppItem& item = appItems[4];
    item.appPath = "/usr/bin/x y";
    item.appIconPath = "/usr/share/icons/x.png";
    item.appToolTip = "エディタ";
    item.appFlag = kindApplication;
    item.appiconFlag = 1;
    item.appiconNum = 2;
    item.appExecutionOption = 1;
    item.appDefaultFolder = "/home/taro";
    item.appHPAddress = "https://example.org";
    item.appCmdLineOption = "--new \"a b\"\nsecond line";
    saveItem(4);
    EXPECT_EQ(QString::fromUtf8(iniBytes()),
              "[item_4]\nappPath=/usr/bin/x y\nappIconPath=/usr/share/icons/x.png\nappToolTip=エディタ\n"
              "appFlag=1\nappiconFlag=1\nappiconNum=2\nappExecutionOption=1\nappDefaultFolder=/home/taro\n"
              "appHPAddress=https://example.org\nappCmdLineOption=\x1b--new \"a b\"\\nsecond line\n");
    const AppItem saved = item;
    item = AppItem{};
    loadItem(4);
    EXPECT_EQ(item.appPath, saved.appPath);
    EXPECT_EQ(item.appToolTip, saved.appToolTip);
    EXPECT_EQ(item.appiconFlag, 1);
    EXPECT_EQ(item.appExecutionOption, 1);
    EXPECT_EQ(item.appDefaultFolder, saved.appDefaultFolder);
    EXPECT_EQ(item.appHPAddress, saved.appHPAddress);
    EXPECT_EQ(item.appCmdLineOption, saved.appCmdLineOption);
}

// Only the slot's own keys go: its section line, unrelated keys and other sections stay byte for
// byte.
TEST_F(AppItemTest, ClearLeavesTheSectionLineAndAnEmptySlot) {
    writeIni("[item_5]\nappPath=/bin/ls\nappFlag=1\nappToolTip=ls\nunrelated=keep\n[item_6]\nappFlag=2\n");
    clearItem(5);
    EXPECT_EQ(iniBytes(), "[item_5]\nunrelated=keep\n[item_6]\nappFlag=2\n");
    loadItem(5);
    EXPECT_EQ(appItems[5].appFlag, kindEmpty);
    EXPECT_TRUE(appItems[5].appPath.isEmpty());
}

// loadItems leaves icons unloaded, with the stored path kept; saveItem applies the fallback rule
// first and stores the stock library path.
TEST_F(AppItemTest, DeferredIconsFollowTheSameRuleWhenNeeded) {
    writeIni("[item_2]\nappPath=/bin/true\nappIconPath=/nowhere/icon.ico\nappFlag=1\n");
    loadItems(14);
    EXPECT_TRUE(appItems[2].appIconHandle.isNull());
    EXPECT_EQ(appItems[2].appIconPath, "/nowhere/icon.ico");
    saveItem(2); // saving applies the icon rule first, as loading always did
    EXPECT_TRUE(iniBytes().contains("appIconPath=" + stockIconLibrary().toUtf8() + "\n"));
    EXPECT_FALSE(appItems[2].appIconHandle.isNull());
}

// With 48 slots stored, loadItems(28) fills slots up to 28 only and writes nothing to the file.
TEST_F(AppItemTest, SlotsAboveMaxiconStayUntouched) {
    QByteArray ini;
    for (int n = 1; n <= 48; ++n)
        ini += "[item_" + QByteArray::number(n) + "]\nappPath=/p/" + QByteArray::number(n) + "\nappFlag=3\n";
    writeIni(ini);
    loadItems(28);
    EXPECT_EQ(appItems[28].appPath, "/p/28");
    EXPECT_TRUE(appItems[29].appPath.isEmpty());
    EXPECT_EQ(iniBytes(), ini);
    loadItems(48);
    EXPECT_EQ(appItems[48].appPath, "/p/48");
}

// A folder, a FIFO, a malformed icon file and extreme numbers must not crash the loads; an
// out-of-range appFlag is kept as stored.
TEST_F(AppItemTest, DamagedSlotsNeverCrash) {
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    writeBytes(dir.filePath("bad.ico"), QByteArray("\0\0\1\0\xff\xff", 6) + QByteArray(100, '\xee'));
    writeIni("[item_1]\nappFlag=99\nappiconNum=-5\nappIconPath=" + dir.path().toUtf8() +
             "\n[item_2]\nappFlag=-1\nappIconPath=" + fifo.toUtf8() + "\n[item_3]\nappIconPath=" +
             dir.filePath("bad.ico").toUtf8() + "\nappiconNum=-2147483648\n[item_4]\nappPath=\x1b/a\\nb/c\n");
    for (int n = 1; n <= 4; ++n)
        loadItem(n);
    EXPECT_EQ(appItems[1].appFlag, 99);
    EXPECT_EQ(appItems[4].appPath, "/a\nb/c");
    EXPECT_EQ(appItems[4].appDefaultFolder, "/a\nb/");
    // Out of the table: nothing happens.
    for (int n : {0, -1, kMaxSlots + 1}) {
        loadItem(n);
        saveItem(n);
        clearItem(n);
    }
    EXPECT_FALSE(iniBytes().contains("item_0"));
    EXPECT_FALSE(iniBytes().contains("item_501"));
}

} // namespace
