/*
 * GUI tests for how the vopaki window handles text typed into its command box and its
 * search-engine menu. Each test gets a fresh window and menu that SetUp builds in a fixed order:
 * the launch records are cleared, the engines and history are reset, the command function is
 * switched on, and message boxes are answered automatically. Launched programs are observed
 * through the sandbox's records rather than real windows, and every message box that is shown is
 * captured in shown. The tests type keys or input-method commits and press Enter. They then check
 * the launch records, the box text, whether the window is open, the command history and the
 * settings file.
 */
#include "FormHelpers.h"
#include "Sandbox.h"
#include "dialogs/MessageBox.h"
#include "window/CommandEditing.h"
#include "window/CommandTable.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

namespace {

class VopakiCommandTest : public FormFixture {
protected:
    // Each test starts from the defaults, so a history, an engine or a command-switch change made
    // by one test cannot reach the next.
    void SetUp() override {
        FormFixture::SetUp();
        sandbox::clearRecords();
        for (int i = 0; i < kSearchEngineCount; ++i)
            searchEngines[i] = appconfig::defaultSearchEngine(i);
        commandHistory.clear();
        AppConfig.cmdenabled = true;
        // Every message box is recorded and answered with Ok at once, so no test blocks on a
        // dialog and each test can count the messages it caused.
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return QMessageBox::Ok;
        });
        w = std::make_unique<vopaki>();
        // The pointer is pinned at one point and moving it is ignored, so the real mouse position
        // cannot open or close the window during a test.
        w->setCursorFunctions([] { return QPoint(500, 500); }, [](QPoint) {});
        w->load();
        // The menu needs the window to exist and its captions filled before the window is handed
        // it; the window is opened last so that typing reaches an open box.
        menus = std::make_unique<temppop>(w.get());
        menus->captionSearchMenu();
        w->setTemppop(menus.get());
        w->openWindow();
        box = w->Text1();
    }
    // The answerer is cleared first and the menu is released before the window it was built on.
    void TearDown() override {
        msgbox::setTestAnswerer({});
        menus.reset();
        w.reset();
        FormFixture::TearDown();
    }
    void typeText(const QString& text) {
        // Each character is sent as its Latin-1 key, so this only suits ASCII text; Japanese goes
        // through commit.
        for (QChar c : text)
            QTest::keyClick(box, c.toLatin1());
    }
    // Japanese text arrives from an input method as a commit, not as key presses.
    void commit(const QString& text) {
        // A commit string with no preedit, which is how the box receives finished input-method
        // text.
        QInputMethodEvent e;
        e.setCommitString(text);
        QApplication::sendEvent(box, &e);
    }
    void enter() { QTest::keyClick(box, Qt::Key_Return); }

    std::unique_ptr<vopaki> w;
    std::unique_ptr<temppop> menus;
    QLineEdit* box = nullptr;
    QList<msgbox::Shown> shown;
};

TEST_F(VopakiCommandTest, WithTheCommandFunctionOffEnterSearchesTheWeb) {
    AppConfig.cmdenabled = false;
    AppConfig.useSearchEngine = 3;
    // With an empty box Enter must not start a search, so the single record expected below comes
    // only from the second Enter.
    enter(); // an empty box searches nothing
    typeText("C++ ");
    commit("日本語");
    typeText(" 100% a&b");
    EXPECT_EQ(box->text(), "C++ 日本語 100% a&b"); // Space is an ordinary character here
    enter();
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    ASSERT_EQ(records[0].args.size(), 1);
    // Engine 3 is expected to be Google, and the whole box is percent-encoded as one query: "+"
    // becomes %2B, the spaces become %20, the Japanese text its UTF-8 bytes, "%" becomes %25 and
    // "&" becomes %26.
    EXPECT_EQ(records[0].args[0],
              "https://www.google.com/search?q=C%2B%2B%20%E6%97%A5%E6%9C%AC%E8%AA%9E%20100%25%20a%26b");
    EXPECT_EQ(box->text(), "C++ 日本語 100% a&b"); // the search leaves the box and the window as they are
    EXPECT_TRUE(w->windowOpen());
}

TEST_F(VopakiCommandTest, ARegisteredCommandRunsAndGoesToTheFrontOfTheHistory) {
    // The single quotes keep "a b" as one argument of the registered program, as the expected
    // argument list shows.
    commandtable::add("rec", 0, sandbox::recorderPath() + " --from-table 'a b'");
    commandHistory = {"one", "two", "rec", "four", "five"};
    // An upper-case R still completes to the lower-case history entry, and the completed tail is
    // left selected.
    QTest::keyClick(box, 'R');
    EXPECT_EQ(box->text(), "rec"); // completed from the history, whatever the case typed
    EXPECT_EQ(box->selectedText(), "ec");
    // End drops the selection, so Enter runs the full name "rec".
    QTest::keyClick(box, Qt::Key_End);
    enter();
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].args, QStringList({"--from-table", "a b"}));
    EXPECT_FALSE(w->windowOpen());
    EXPECT_EQ(box->text(), "");
    // Running a registered name moves it from third place to the front; the other four keep their
    // order.
    EXPECT_EQ(commandHistory, QStringList({"rec", "one", "two", "four", "five"}));
    QStringList saved;
    appconfig::loadCommandHistory(saved);
    EXPECT_EQ(saved, commandHistory); // a reordering reaches the file too
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(VopakiCommandTest, MissingTargetsAndUnknownNames) {
    commandtable::add("gone", 0, "/nowhere/at/all --x");
    typeText("gone");
    enter();
    // A table entry whose program does not exist gives one warning and is not added to the
    // history.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "登録先が見つかりません");
    EXPECT_EQ(shown[0].title, "警告");
    EXPECT_TRUE(commandHistory.isEmpty());

    w->openWindow();
    // With missclear at 0 an unknown name is left in the box and the window stays open; at 1 the
    // same Enter clears the box.
    AppConfig.missclear = 0;
    typeText("nothing-by-this-name");
    enter();
    EXPECT_EQ(box->text(), "nothing-by-this-name");
    EXPECT_TRUE(w->windowOpen());
    AppConfig.missclear = 1;
    enter();
    EXPECT_EQ(box->text(), "");
    // Unknown names add no message; the one message is still the earlier warning.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_TRUE(commandHistory.isEmpty());
}

TEST_F(VopakiCommandTest, AProgramOnThePathComesBeforeTheTable) {
    // The table entry points nowhere, so a record can only come from the program of that name
    // found on the PATH.
    commandtable::add("vopaki-recorder", 0, "/nowhere/at/all");
    typeText("vopaki-recorder");
    enter();
    EXPECT_EQ(sandbox::waitForRecords(1).size(), 1);
    EXPECT_TRUE(shown.isEmpty());
    // A program found on the PATH is not added to the history, as it is not a table entry.
    EXPECT_TRUE(commandHistory.isEmpty());
    EXPECT_FALSE(w->windowOpen());
}

// A table entry's path, like typed text, never names a file in the launcher's working folder.
TEST_F(VopakiCommandTest, TableTargetsNeverNameAFileInTheWorkingFolder) {
    QTemporaryDir work;
    const QString home = QDir::homePath() + "/table-targets";
    for (const QString& copy : {work.filePath("tool.sh"), work.filePath("sub/tool"), home + "/tool"}) {
        QDir().mkpath(QFileInfo(copy).absolutePath());
        ASSERT_TRUE(QFile::copy(sandbox::recorderPath(), copy)) << copy.toStdString();
    }
    const QString oldCwd = QDir::currentPath();
    // The working folder is put back even if an assertion below ends the test early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(oldCwd); });
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    commandtable::add("bare", 0, "tool.sh --x");
    commandtable::add("relative", 0, "sub/tool");
    commandtable::add("whole", 0, "tool.sh");
    commandtable::add("tilde-entry", 0, "~/table-targets/tool --y");
    // Each of these three names a file that exists only relative to the working folder, so each
    // must give the not-found warning.
    for (const char* name : {"bare", "relative", "whole"}) {
        w->openWindow();
        shown.clear();
        typeText(name);
        enter();
        ASSERT_EQ(shown.size(), 1) << name;
        EXPECT_EQ(shown[0].text, "登録先が見つかりません") << name;
    }
    // A short wait for records confirms that none of the three copies ran.
    EXPECT_TRUE(sandbox::waitForRecords(1, 500).isEmpty());
    w->openWindow();
    shown.clear();
    typeText("tilde-entry");
    enter();
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    // The leading tilde is expanded to the home folder, and the rest of the entry becomes the
    // arguments.
    EXPECT_EQ(records[0].program, home + "/tool");
    EXPECT_EQ(records[0].args, QStringList{"--y"});
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(VopakiCommandTest, ANameOpensOneThingOnly) {
    // "tmp" is both a program on PATH (here) and the folder /tmp: the program wins, the folder stays shut.
    ASSERT_TRUE(QFile::link(sandbox::recorderPath(), sandbox::binDir() + "/tmp"));
    typeText("tmp");
    enter();
    const auto records = sandbox::waitForRecords(1);
    // Waiting finds the first record only; the pause gives a second opening time to appear before
    // the count is checked.
    QThread::msleep(300); // a second opening would have left its record by now
    EXPECT_EQ(sandbox::records().size(), 1);
    ASSERT_FALSE(records.isEmpty());
    EXPECT_TRUE(records[0].args.isEmpty());
    // The link is removed before the second half so that "etc" is not found on the PATH.
    QFile::remove(sandbox::binDir() + "/tmp");

    // Only when nothing opens does "/" + name get its turn.
    sandbox::clearRecords();
    w->openWindow();
    typeText("etc");
    enter();
    const auto folder = sandbox::waitForRecords(1);
    ASSERT_EQ(folder.size(), 1);
    // The folder opening is recorded with the folder's path as its first argument.
    EXPECT_TRUE(folder[0].args.value(0).endsWith("/etc")) << folder[0].args.value(0).toStdString();
}

TEST_F(VopakiCommandTest, CompletionInTheBoxAndCtrlB) {
    commandHistory = {"Notepad"};
    // With ctrlbackspace on, Ctrl+B removes the completed part that is still selected, leaving
    // only what was typed.
    AppConfig.ctrlbackspace = 1;
    QTest::keyClick(box, 'n');
    EXPECT_EQ(box->text(), "Notepad");
    EXPECT_EQ(box->selectedText(), "otepad");
    // Each typed key that matches the entry shrinks the selected tail by one character.
    QTest::keyClick(box, 'o');
    EXPECT_EQ(box->selectedText(), "tepad");
    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(box->text(), "No");
}

TEST_F(VopakiCommandTest, TextFromAnInputMethodCompletesAsTypedKeysDo) {
    commandHistory = {"ノートパッド", "のーと", "日本語入力"};
    // A word being composed is left to the input method: nothing is completed or replaced.
    QInputMethodEvent composing(QString::fromUtf8("の"), {});
    QApplication::sendEvent(box, &composing);
    EXPECT_EQ(box->text(), "");
    EXPECT_EQ(box->selectedText(), "");
    // Committed, it completes from the history, a character at a time.
    commit(QString::fromUtf8("の"));
    // Among the history entries only "のーと" starts with "の", so it is the one completed.
    EXPECT_EQ(box->text(), QString::fromUtf8("のーと"));
    EXPECT_EQ(box->selectedText(), QString::fromUtf8("ーと"));
    box->clear();
    commit(QString::fromUtf8("ノー"));
    EXPECT_EQ(box->text(), QString::fromUtf8("ノートパッド"));
    EXPECT_EQ(box->selectedText(), QString::fromUtf8("トパッド"));
    // A committed character that matches the completion only narrows the selection, like a typed
    // key.
    commit(QString::fromUtf8("ト"));
    EXPECT_EQ(box->selectedText(), QString::fromUtf8("パッド"));
    // Text the history does not hold is typed as it is, over the selection, characters beyond the
    // basic plane included.
    commit(QString::fromUtf8("ペン🖊"));
    EXPECT_EQ(box->text(), QString::fromUtf8("ノートペン🖊"));
    EXPECT_EQ(box->selectedText(), "");
    // Then a typed key goes on from there.
    box->clear();
    commit(QString::fromUtf8("日本"));
    EXPECT_EQ(box->text(), QString::fromUtf8("日本語入力"));
    // Backspace removes the selected completion, leaving the two committed characters.
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QString::fromUtf8("日本"));
}

TEST_F(VopakiCommandTest, SpaceConfirmsOnlyWithTheOption) {
    commandtable::add("rec", 0, sandbox::recorderPath());
    typeText("rec");
    QTest::keyClick(box, Qt::Key_Space);
    // Without spaceok a space is only text, so nothing runs.
    EXPECT_EQ(box->text(), "rec ");
    box->setText("rec");
    AppConfig.spaceok = 1;
    // With spaceok at 1 the same key confirms "rec" as Enter would.
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_EQ(sandbox::waitForRecords(1).size(), 1);
}

TEST_F(VopakiCommandTest, ArrowsScrollTheGridWhileOut) {
    // The grid starts at row 0; Down scrolls by three rows and Ctrl+Up by one, so the row goes 0,
    // 3, 2.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(w->scrollRow(), 3);
    QTest::keyClick(box, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(w->scrollRow(), 2);
    // The keypad's arrows (Num Lock off) as the others, Ctrl included.
    QTest::keyClick(box, Qt::Key_Down, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(w->scrollRow(), 3);
    // Keypad Up without Ctrl scrolls three rows up from 3 and stops at 0.
    QTest::keyClick(box, Qt::Key_Up, Qt::KeypadModifier);
    EXPECT_EQ(w->scrollRow(), 0);
    QTest::keyClick(box, Qt::Key_Down, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(w->scrollRow(), 2);
    w->closeWindow();
    // A closed window ignores arrows, so the row stays at 2.
    QTest::keyClick(box, Qt::Key_Down);
    EXPECT_EQ(w->scrollRow(), 2);
}

TEST_F(VopakiCommandTest, AddingANameTwiceIsRefusedWithAMessage) {
    // addCommand returns true on success and false when the name is already taken.
    EXPECT_TRUE(addCommand(w.get(), "np", 0, "/usr/bin/true"));
    const QByteArray before = iniBytes();
    // The second add of "np" is refused with a critical warning, and the settings file keeps the
    // exact bytes it had before.
    EXPECT_FALSE(addCommand(w.get(), "np", 0, "/other"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "警告");
    EXPECT_EQ(shown[0].text, "既にそのコマンドは使用されています。\r\n他のコマンドを設定してください。");
    EXPECT_EQ(shown[0].icon, QMessageBox::Critical);
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(VopakiCommandTest, EngineMenu) {
    // Only slot 5 is given a name beyond the defaults; the check below expects slot 6 to be
    // hidden.
    searchEngines[5] = {"mine", "https://example.org/?q=", ""};
    menus->captionSearchMenu();
    EXPECT_EQ(menus->cmdWebSearchs[3]->text(), "google");
    EXPECT_TRUE(menus->cmdWebSearchs[5]->isVisible());
    EXPECT_FALSE(menus->cmdWebSearchs[6]->isVisible());
    // Engine 0 starts as the checked one.
    EXPECT_TRUE(menus->cmdWebSearchs[0]->isChecked());

    // The click stores the choice in the settings file and in the live config, and leaves only
    // entry 3 checked.
    menus->cmdWebSearchsClick(3);
    EXPECT_EQ(getIniInt("Setting", "useSearchEngine", -1), 3);
    EXPECT_EQ(AppConfig.useSearchEngine, 3);
    for (int i = 0; i < kSearchEngineCount; ++i)
        EXPECT_EQ(menus->cmdWebSearchs[i]->isChecked(), i == 3) << i;
    EXPECT_EQ(w->Label2()->text(), ""); // no names in the file yet
    // The status line shows the name stored in the settings file, which is empty until this key is
    // written.
    putIniString("Setting", "searchenginename_5", QString("mine"));
    menus->cmdWebSearchsClick(5);
    EXPECT_EQ(w->Label2()->text(), "mine");
}

} // namespace
