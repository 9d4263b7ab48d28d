/*
 * Runs each slot kind through launchSlot and checks what happens. Applications are pointed at the
 * sandbox recorder program, so the arguments and working folder it really received can be read
 * back with sandbox::waitForRecords. Folders and files go to the desktop's handler, which is also
 * expected to leave a record. Missing targets must raise the not-found box, inert kinds must do
 * nothing, and empty slots go to the registration handler. The fixture sends the INI file to a
 * temporary folder and catches every message box, so nothing modal appears and every box can be
 * checked.
 */
#include "items/launchSlot.h"
#include "Sandbox.h"
#include "dialogs/MessageBox.h"
#include "items/AppItem.h"
#include "settings/INICont.h"
#include "window/SlotActions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

class LaunchSlotTest : public ::testing::Test {
protected:
    // Each test starts with no recorder records, the slot actions connected, and settings read
    // from and written to a user.ini inside the temporary folder. Instead of showing a box, the
    // answerer stores it in shown and answers Ok.
    void SetUp() override {
        sandbox::clearRecords();
        connectSlotActions();
        INICont::setIniFileNameOverride(dir.filePath("user.ini"));
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        // appItems is shared by all tests, so every slot is emptied here; otherwise a slot filled
        // by one test could be launched by the next.
        for (auto& item : appItems)
            item = AppItem{};
    }
    // Clearing the hooks with empty values restores the normal message boxes, empty-slot handling
    // and INI file name for the tests that follow.
    void TearDown() override {
        msgbox::setTestAnswerer({});
        launch::setEmptySlotHandler({});
        INICont::setIniFileNameOverride({});
    }
    // Requires exactly one box and then clears the list, so each loop iteration in a caller checks
    // only the message it caused.
    void expectNotFoundMessage() {
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].title, "警告");
        EXPECT_EQ(shown[0].text, "登録先が見つかりません");
        EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
        EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
        shown.clear();
    }

    // Holds user.ini and any files a test creates; the folder is removed together with the
    // fixture.
    QTemporaryDir dir;
    QList<msgbox::Shown> shown;
};

TEST_F(LaunchSlotTest, ApplicationStartsWithItsOptionsInItsFolder) {
    AppItem& item = appItems[3];
    item.appFlag = kindApplication;
    item.appPath = sandbox::recorderPath();
    // The expected arguments show how the option string is split: double and single quotes each
    // group words, $HOME stays literal with no expansion, and non-ASCII text passes unchanged.
    item.appCmdLineOption = R"(--open "two words" 'single quoted' $HOME 日本語)";
    item.appDefaultFolder = dir.path();
    item.appExecutionOption = 2; // changes nothing
    launchSlot(3);
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].args, QStringList({"--open", "two words", "single quoted", "$HOME", "日本語"}));
    // Both sides are canonicalised, so a temporary path reached through a symlink still compares
    // equal.
    EXPECT_EQ(QDir(records[0].cwd).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LaunchSlotTest, FolderAndFileOpenWithTheDesktopsApplication) {
    QFile doc(dir.filePath("memo.txt"));
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.write("memo\n");
    doc.close();
    appItems[1] = AppItem{};
    appItems[1].appFlag = kindFolder;
    appItems[1].appPath = dir.path();
    appItems[2].appFlag = kindFile;
    appItems[2].appPath = dir.filePath("memo.txt");
    for (int n : {1, 2}) {
        sandbox::clearRecords();
        launchSlot(n);
        const auto records = sandbox::waitForRecords(1);
        ASSERT_EQ(records.size(), 1) << n;
        ASSERT_EQ(records[0].args.size(), 1);
        const QString got = records[0].args[0];
        const QString want = appItems[n].appPath;
        // The desktop handler may receive either a plain path or a file URL; either form is
        // accepted if it names the slot's target.
        EXPECT_TRUE(got == want || QUrl(got).toLocalFile() == want) << got.toStdString();
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LaunchSlotTest, MissingTargetsAreReported) {
    struct Case {
        int32_t kind;
        QString path;
    };
    const Case cases[] = {
        {kindApplication, dir.filePath("gone/program")},
        {kindApplication, "no-such-program-anywhere"},
        {kindFolder, dir.filePath("gone")},
        {kindFolder, dir.filePath("user.ini")}, // a file is no folder
        {kindFile, dir.filePath("gone.txt")},
    };
    for (const Case& c : cases) {
        // The slot is reset on each case, so no field from the previous case affects this one.
        appItems[7] = AppItem{};
        appItems[7].appFlag = c.kind;
        appItems[7].appPath = c.path;
        launchSlot(7);
        SCOPED_TRACE(c.path.toStdString());
        expectNotFoundMessage();
    }
    // Not one of the five missing targets may have started a process.
    EXPECT_TRUE(sandbox::records().isEmpty());
}

TEST_F(LaunchSlotTest, KindsThatDoNothing) {
    // Besides the named kinds, values that name no kind, including a negative one, must also be
    // ignored without a message.
    for (int32_t kind :
         std::initializer_list<int32_t>{kindRecycleBin, kindDeleteForever, kindVolumeMute, kindShowDesktop,
                                        kindUnpackFile, kindPackFile, 12, -1, 999}) {
        appItems[9] = AppItem{};
        appItems[9].appFlag = kind;
        appItems[9].appPath = sandbox::recorderPath();
        launchSlot(9);
    }
    QThread::msleep(300); // a process started by mistake would have written its record by now
    EXPECT_TRUE(sandbox::records().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(LaunchSlotTest, EmptySlotGoesToTheRegistrationHandler) {
    int32_t asked = 0;
    // The handler records the slot number it was asked to register.
    launch::setEmptySlotHandler([&](int32_t n) { asked = n; });
    launchSlot(12);
    EXPECT_EQ(asked, 12);
    // Slot 0 and one past kMaxSlots are out of range, so the handler is not called and asked stays
    // 12.
    launchSlot(0);
    launchSlot(kMaxSlots + 1);
    EXPECT_EQ(asked, 12);
}

TEST_F(LaunchSlotTest, DesktopFileAsApplication) {
    QFile entry(dir.filePath("rec.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    // The launcher must follow the entry's Exec line rather than run the .desktop file itself, so
    // the recorder should see only --entry.
    entry.write("[Desktop Entry]\nType=Application\nName=Rec\nExec=" + sandbox::recorderPath().toUtf8() +
                " --entry\n");
    entry.close();
    appItems[4].appFlag = kindApplication;
    appItems[4].appPath = dir.filePath("rec.desktop");
    launchSlot(4);
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].args, QStringList({"--entry"}));
}

} // namespace
