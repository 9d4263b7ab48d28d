// The launcher's answers to its hotkeys. The presses themselves come from the X server and are
// tested end to end (tests/e2e/scenarios/30-hotkeys.sh); here the status texts are read, which the
// end-to-end tests cannot.
#include "FormHelpers.h"
#include "platform/KeyHook.h"
#include "window/vopaki.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

class VopakiHotkeyTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        winKeyHookActive = false;
        writeIni("[Setting]\r\nTop=3000\r\n");
        w.setCursorFunctions([this] { return pointer; }, [this](QPoint p) { pointer = p; });
        w.load();
    }
    void TearDown() override {
        winKeyHookActive = false;
        FormFixture::TearDown();
    }
    QPoint pointer{600, 100};
    vopaki w;
};

TEST_F(VopakiHotkeyTest, SuperOOpensWithThePointerOnTheWindowAndSuperQCloses) {
    w.mclsHotKey_HotKey(QStringLiteral("1"), 8, 'O');
    EXPECT_TRUE(w.windowOpen());
    EXPECT_EQ(w.x(), 0);
    EXPECT_EQ(pointer, QPoint(0, 456)); // (Top + Height - 300) / 15 with the top at y 200
    w.mclsHotKey_HotKey(QStringLiteral("2"), 8, 'Q');
    EXPECT_FALSE(w.windowOpen());
    EXPECT_EQ(w.x(), -177);
    // Names of no hotkey of the launcher do nothing.
    for (const char* other : {"4", "", "O"}) {
        w.mclsHotKey_HotKey(QString::fromUtf8(other), 8, 'O');
        EXPECT_FALSE(w.windowOpen()) << other;
    }
}

TEST_F(VopakiHotkeyTest, SuperHSwitchesTheHookAndStoresTheSwitch) {
    w.mclsHotKey_HotKey(QStringLiteral("3"), 8, 'H');
    EXPECT_TRUE(winKeyHookActive);
    EXPECT_EQ(w.Label2()->text(), QStringLiteral("Windowsキーの監視開始"));
    EXPECT_EQ(getIniString(QStringLiteral("Setting"), QStringLiteral("WinKeyHook"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(pointer, QPoint(90, 446));
    EXPECT_TRUE(w.windowOpen());

    w.mclsHotKey_HotKey(QStringLiteral("2"), 8, 'Q');
    w.mclsHotKey_HotKey(QStringLiteral("3"), 8, 'H');
    EXPECT_FALSE(winKeyHookActive);
    EXPECT_EQ(w.Label2()->text(), QStringLiteral("Windowsキーの監視終了"));
    EXPECT_EQ(getIniString(QStringLiteral("Setting"), QStringLiteral("WinKeyHook"), QString()),
              QStringLiteral("0"));
    EXPECT_TRUE(w.windowOpen());
}

} // namespace
