// Before any Qt header: Qt's "signals" keyword clashes with a GIO field name.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DialogHelpers.h"
#include "FormHelpers.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "dialogs/setting/ClipMemoTab.h"
#include "dialogs/setting/CommandTab.h"
#include "dialogs/setting/GeneralTab.h"
#include "dialogs/setting/SearchEngineTab.h"
#include "dialogs/setting/setting.h"
#include "items/Module1.h"
#include "settings/ClipMemo.h"
#include "window/CommandTable.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

// Lets gtest print QString values in failure messages as quoted UTF-8 text.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

class SettingTest : public AnsweredFormFixture {
protected:
    // A dialog a test left open is deleted here. processEvents then runs any deferred deletions
    // before the base fixture tears down.
    void TearDown() override {
        if (settingForm* d = openSettingDialog())
            delete d;
        QApplication::processEvents();
        AnsweredFormFixture::TearDown();
    }

    // The file's settings as start-up reads them.
    void readSettings() {
        // AppConfig is reset first, so keys missing from the file take their defaults instead of
        // values left by an earlier test or loop iteration.
        AppConfig = AppConfigRecord{};
        appconfig::readGeneral(AppConfig);
        appconfig::readAppearance(AppConfig);
        appconfig::loadSearchEngines(searchEngines);
        clipMemos.load();
    }
    // Uses EXPECT rather than ASSERT because a helper that returns a value cannot use ASSERT;
    // callers still receive null on failure.
    settingForm* open(vopaki* launcher = nullptr) {
        settingForm* d = openSetting(launcher);
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Finds a widget by object name. A missing widget fails with its name and returns null.
    template <typename W> static W* child(QWidget* d, const QString& name) {
        W* w = d->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    static void click(QWidget* d, const QString& name) {
        QTest::mouseClick(child<QAbstractButton>(d, name), Qt::LeftButton);
    }
    // Command5 is the dialog's 閉じる button. Settings are applied and written only through it.
    static void close(settingForm* d) { click(d, "Command5"); }
    // The static_cast depends on tab(General) holding the GeneralTab; the other accessors depend
    // on the same pairing.
    static GeneralTab* general(settingForm* d) {
        return static_cast<GeneralTab*>(d->tab(settingForm::General));
    }
    static CommandTab* commands(settingForm* d) {
        return static_cast<CommandTab*>(d->tab(settingForm::Commands));
    }
    static SearchEngineTab* engines(settingForm* d) {
        return static_cast<SearchEngineTab*>(d->tab(settingForm::SearchEngines));
    }
    static ClipMemoTab* memos(settingForm* d) {
        return static_cast<ClipMemoTab*>(d->tab(settingForm::ClipMemoList));
    }

    QString value(const QString& section, const QString& key) {
        return getIniString(section, key, QStringLiteral("<none>"));
    }

    // Opens the dialog on the command panel, as its tab button does.
    CommandTab* openCommands() {
        settingForm* d = open();
        if (!d)
            return nullptr;
        // The click lands at (6, 8) inside the tab button, where a user would click, so the
        // button's own click handling runs.
        QTest::mouseClick(d->tabButton(settingForm::Commands), Qt::LeftButton, {}, QPoint(6, 8));
        CommandTab* c = commands(d);
        EXPECT_TRUE(c->isVisible());
        return c;
    }
    // A click on a row of the list, where the user would click.
    static void clickRow(CommandTab* c, int row) {
        QListWidget* l = c->List1();
        // Scrolling first brings the row into the viewport; otherwise visualItemRect could point
        // outside it and the click would miss.
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    static void typeName(CommandTab* c, const QString& name) {
        c->Text1()->clear();
        QTest::keyClicks(c->Text1(), name);
    }
    // What the boxes show: "name|kind|path", the kind -1 when no kind is chosen.
    static QString boxes(CommandTab* c) {
        // Records the last checked kind button, or -1 when none is checked; for example, gamma
        // shows as "gamma|1|".
        int kind = -1;
        for (int k = 0; k < CommandTab::kKindCount; ++k)
            if (c->Option1(k)->isChecked())
                kind = k;
        return QString("%1|%2|%3").arg(c->Text1()->text()).arg(kind).arg(c->Text2()->text());
    }
    static QStringList rows(CommandTab* c) {
        QStringList names;
        for (int i = 0; i < c->List1()->count(); ++i)
            names << c->List1()->item(i)->text();
        return names;
    }
    static int highlighted(CommandTab* c) {
        const QList<QListWidgetItem*> items = c->List1()->selectedItems();
        return items.isEmpty() ? -1 : c->List1()->row(items.first());
    }
};

// gamma has kind 1 and an empty path; the tests use it to show that a kind other than 0 disables
// the path box.
const QByteArray kFourCommands =
    "[Command]\ncmdcnt=4\n0cmd=alpha\n0flag=0\n0path=/bin/alpha\n1cmd=beta\n1flag=0\n"
    "1path=/bin/beta\n2cmd=gamma\n2flag=1\n2path=\n3cmd=delta\n3flag=0\n"
    "3path=/bin/delta\n";

TEST_F(SettingTest, TheSettingsButtonOpensOneDialogThatHidesTheLauncherUntil閉じる) {
    readSettings();
    vopaki w;
    temppop menus(&w);
    w.setTemppop(&menus);
    w.load();
    // The point lies three pixels inside the launcher's fifth command rectangle, which is the
    // settings button.
    const QPointF button(w.layout().cmdRects[4].left + 3, w.layout().cmdRects[4].top + 3);
    for (const char* how : {"閉じる", "Escape", "window system"}) {
        w.openWindow();
        // The right button is the menu's, not the dialog's: the menu comes up and is closed.
        QTimer::singleShot(0, [] {
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        sendMouse(&w, QEvent::MouseButtonPress, button, Qt::RightButton, Qt::RightButton);
        sendMouse(&w, QEvent::MouseButtonRelease, button, Qt::RightButton, Qt::NoButton);
        // A right click only shows the menu and must not open the dialog.
        EXPECT_EQ(openSettingDialog(), nullptr);
        sendMouse(&w, QEvent::MouseButtonPress, button, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&w, QEvent::MouseButtonRelease, button, Qt::LeftButton, Qt::NoButton);
        settingForm* d = openSettingDialog();
        ASSERT_NE(d, nullptr) << how;
        EXPECT_EQ(d->windowTitle(), "設定");
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(w.isVisible()) << "the launcher hides while the dialog is open";
        EXPECT_FALSE(w.windowOpen());
        EXPECT_EQ(d->size(), QSize(638, 363));
        // Opening again while the dialog is open returns the same dialog.
        EXPECT_EQ(openSetting(&w), d) << "one dialog at a time";

        // The general panel comes first; each tab button shows its own panel only.
        const struct {
            const char* caption;
            int panel;
        } tabs[] = {{"全般", settingForm::General},
                    {"サーチエンジン", settingForm::SearchEngines},
                    {"コマンド", settingForm::Commands},
                    {"スキン設定", settingForm::Skin},
                    {"ClipMemo一覧", settingForm::ClipMemoList},
                    {"About , HELP", settingForm::About}};
        EXPECT_TRUE(d->tabButton(settingForm::General)->isChecked());
        for (const auto& tab : tabs) {
            EXPECT_EQ(d->tabButton(tab.panel)->text(), QString::fromUtf8(tab.caption));
            QTest::mouseClick(d->tabButton(tab.panel), Qt::LeftButton, {}, QPoint(6, 8));
            // For each tab button, only the panel it names may be visible.
            for (int i = 0; i < settingForm::kPanelCount; ++i)
                EXPECT_EQ(d->tab(i)->isVisibleTo(d), i == tab.panel) << tab.caption << " panel " << i;
        }

        // The QPointer becomes null when the closed dialog is deleted; qWaitFor below waits for
        // that.
        QPointer<settingForm> alive(d);
        if (QString(how) == "閉じる")
            close(d);
        else if (QString(how) == "Escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            d->close();
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(w.isVisible()) << how;
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); })); // each opening loads a fresh dialog
        EXPECT_EQ(openSettingDialog(), nullptr);
    }
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SettingTest, OpenAndCloseWritesEveryGeneralKeyAsShownAndReloadsNoSlot) {
    // Values outside a control's range show at its nearest end and are written back so.
    writeIni("[Setting]\n"
             "closelimittime=20000\nmaxicon=60\nmovevalue=9\nfolderdropfilemode=7\n"
             "ifopenlogo=5\nclipmemoMsg=1\nvolumewheelcnt=0\nIsWinHUse=0\ncmdenabled=true\n"
             "spaceok=1\nmissclear=0\nctrlbackspace=1\nuseSearchEngine=3\n");
    readSettings();
    vopaki w;
    w.load();
    // Scrolling the launcher gives a nonzero scroll row. It must still be the same after closing,
    // because the slot count does not change.
    w.movelist(true, 3);
    const int32_t row = w.scrollRow();
    ASSERT_GT(row, 0);
    settingForm* d = open(&w);
    GeneralTab* g = general(d);
    // The out-of-range values from the file are clamped when shown: closelimittime 20000 shows as
    // 15000 ms, and movevalue 9 shows as 7 per scroll.
    EXPECT_EQ(g->Label3(0)->text(), "15000ms");
    EXPECT_EQ(g->Label3(1)->text(), "60個");
    EXPECT_EQ(g->Label3(2)->text(), "7個/scroll");
    EXPECT_TRUE(child<QRadioButton>(d, "Option2_2")->isChecked());
    EXPECT_TRUE(child<QCheckBox>(d, "Check1")->isChecked());
    EXPECT_FALSE(child<QCheckBox>(d, "Check8")->isChecked());
    EXPECT_TRUE(engines(d)->option5(3)->isChecked());
    // A slot the file gains while the dialog is open is not read when the count stays.
    putIniString("item_2", "appPath", QStringLiteral("/bin/true"));
    close(d);

    // The written values are the clamped or normalised ones: folderdropfilemode 7 becomes 2,
    // ifopenlogo 5 becomes 1, and cmdenabled=true becomes True. Engine 3 keeps its default name,
    // and engine 5 is written empty.
    const struct {
        const char* key;
        const char* written;
    } rows[] = {{"closeLimitTime", "15000"}, {"maxicon", "60"},
                {"moveValue", "7"},          {"folderdropfilemode", "2"},
                {"ifopenlogo", "1"},         {"clipmemomsg", "1"},
                {"volumewheelcnt", "0"},     {"IsWinHUse", "0"},
                {"cmdenabled", "True"},      {"spaceok", "1"},
                {"missclear", "0"},          {"ctrlbackspace", "1"},
                {"useSearchEngine", "3"},    {"searchenginename_3", "google"},
                {"searchenginename_5", ""}};
    for (const auto& r : rows)
        EXPECT_EQ(value("Setting", r.key), QString::fromUtf8(r.written)) << r.key;
    EXPECT_EQ(AppConfig.closeLimitTime, 15000);
    EXPECT_EQ(AppConfig.moveValue, 7);
    EXPECT_EQ(AppConfig.folderdropfilemode, 2);
    EXPECT_EQ(AppConfig.ifopenlogo, 1);
    EXPECT_TRUE(AppConfig.cmdenabled);
    // maxicon stayed at 60, so the launcher keeps its scroll row.
    EXPECT_EQ(w.scrollRow(), row);
    // Slot 2 is not re-read, so the path added to the file during the dialog stays unloaded.
    EXPECT_TRUE(appItems[2].appPath.isEmpty());
}

TEST_F(SettingTest, ASlotCountChangeReloadsTheSlotsAndShowsTheFirstRow) {
    writeIni("[Setting]\nmaxicon=28\n[item_40]\nappPath=/bin/true\nappFlag=1\n");
    readSettings();
    vopaki w;
    w.load();
    w.movelist(true, 5);
    ASSERT_GT(w.scrollRow(), 0);
    settingForm* d = open(&w);
    QScrollBar* bar = general(d)->HScroll1(1);
    // Ten single steps take the slot count from 28 to 48, which is 2 per step.
    for (int i = 0; i < 10; ++i)
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(general(d)->Label3(1)->text(), "48個");
    EXPECT_EQ(AppConfig.maxicon, 28) << "nothing applies before 閉じる";
    close(d);
    EXPECT_EQ(value("Setting", "maxicon"), "48");
    EXPECT_EQ(AppConfig.maxicon, 48);
    EXPECT_EQ(AppConfig.lastScrollRow, 17);
    EXPECT_EQ(w.scrollRow(), 0);
    // Slot 40 lies beyond the old count of 28. Raising the count to 48 reloads the slots, so slot
    // 40 now has the path from the file.
    EXPECT_EQ(appItems[40].appPath, "/bin/true");
    EXPECT_TRUE(w.isVisible());
}

TEST_F(SettingTest, DefaultButtonsSetTheirValueAndLabelOnly) {
    writeIni("[Setting]\ncloseLimitTime=500\nmaxicon=100\nmoveValue=6\n");
    readSettings();
    const QByteArray before = iniBytes();
    settingForm* d = open();
    const struct {
        int i;
        const char* label;
    } rows[] = {{0, "0ms"}, {1, "48個"}, {2, "3個/scroll"}};
    for (const auto& r : rows) {
        click(d, QStringLiteral("Command6_%1").arg(r.i));
        EXPECT_EQ(general(d)->Label3(r.i)->text(), r.label) << r.i;
    }
    // The default buttons must not write to the file by themselves; the byte-for-byte comparison
    // proves nothing changed.
    EXPECT_EQ(iniBytes(), before) << "nothing is written before 閉じる";
    close(d);
    EXPECT_EQ(value("Setting", "closeLimitTime"), "0");
    EXPECT_EQ(value("Setting", "maxicon"), "48");
    EXPECT_EQ(value("Setting", "moveValue"), "3");
}

TEST_F(SettingTest, Check8TurnsTheCommandFunctionOff) {
    const struct {
        const char* stored;
        bool checkedAtOpen;
        bool clickIt;
        const char* written;
    } rows[] = {
        {"True", false, true, "False"}, {"False", true, true, "True"}, {"anything", true, false, "False"}};
    for (const auto& r : rows) {
        writeIni(QByteArray("[Setting]\ncmdenabled=") + r.stored + "\n");
        readSettings();
        settingForm* d = open();
        auto* check8 = child<QCheckBox>(d, "Check8");
        EXPECT_EQ(check8->isChecked(), r.checkedAtOpen) << r.stored;
        if (r.clickIt)
            QTest::mouseClick(check8, Qt::LeftButton, {}, QPoint(6, check8->height() / 2));
        close(d);
        // Events queued by closing are processed before the file and AppConfig are checked.
        QApplication::processEvents();
        EXPECT_EQ(value("Setting", "cmdenabled"), r.written) << r.stored;
        EXPECT_EQ(AppConfig.cmdenabled, QString(r.written) == "True");
    }
}

TEST_F(SettingTest, StartupButtonWritesAnAutostartEntryThatStartsThisProgram) {
    const QString entry = getStartupFolder() + "/vopaki.desktop";
    // The entry is removed first, so the exists check proves the button wrote it.
    QFile::remove(entry);
    settingForm* d = open();
    click(d, "Command11");
    ASSERT_TRUE(QFile::exists(entry)) << entry.toStdString();
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
    ASSERT_NE(info, nullptr) << "GIO parses the entry";
    gchar** argv = nullptr;
    gint argc = 0;
    // GIO splits the entry's command line as a shell would. Its first word must be this running
    // program's path.
    ASSERT_TRUE(g_shell_parse_argv(g_app_info_get_commandline(G_APP_INFO(info)), &argc, &argv, nullptr));
    EXPECT_EQ(QString::fromUtf8(argv[0]), QCoreApplication::applicationFilePath());
    g_strfreev(argv);
    g_object_unref(info);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(SettingTest, EngineRowsApplyOnCloseSkippingHalfFilledRows) {
    writeIni("[Setting]\nuseSearchEngine=2\n");
    readSettings();
    vopaki w;
    temppop menus(&w);
    menus.captionSearchMenu();
    w.setTemppop(&menus);
    w.load();
    settingForm* d = open(&w);
    SearchEngineTab* t = engines(d);
    // Row 1 gets a name but no address, which makes it half-filled. It is not written, and the
    // engine keeps its loaded name.
    t->Text5(1)->setText("Named only");
    t->Text6(1)->clear();
    t->Text5(4)->setText("Mine");
    t->Text6(4)->setText("https://example.org/?q=");
    t->Text7(4)->setText("&x=1");
    // The option of an engine without a name falls back to engine 0.
    t->option5(5)->setChecked(true);
    close(d);
    EXPECT_EQ(value("Setting", "searchenginename_1"), "<none>") << "a half-filled row is not written";
    EXPECT_EQ(searchEngines[1].name, "Infoseek JP");
    EXPECT_EQ(menus.cmdWebSearchs[1]->text(), "Infoseek JP");
    EXPECT_EQ(value("Setting", "searchenginename_4"), "Mine");
    EXPECT_EQ(value("Setting", "searchengineaddress_4"), "https://example.org/?q=");
    EXPECT_EQ(value("Setting", "searchengineopticaladd_4"), "&x=1");
    EXPECT_TRUE(menus.cmdWebSearchs[4]->isVisible());
    EXPECT_EQ(menus.cmdWebSearchs[4]->text(), "Mine");
    // Because engine 5's name is empty, 0 is written and becomes current.
    EXPECT_EQ(value("Setting", "useSearchEngine"), "0");
    EXPECT_EQ(AppConfig.useSearchEngine, 0);
    // Of the 12 menu entries, only engine 0 is checked.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(menus.cmdWebSearchs[i]->isChecked(), i == 0) << i;

    // Choosing a named engine makes it current, checked in the menu.
    d = open(&w);
    engines(d)->option5(4)->setChecked(true);
    close(d);
    EXPECT_EQ(AppConfig.useSearchEngine, 4);
    EXPECT_TRUE(menus.cmdWebSearchs[4]->isChecked());
    EXPECT_FALSE(menus.cmdWebSearchs[0]->isChecked());
}

TEST_F(SettingTest, DelUndoAndAllDeleteThenASearchOpensNothing) {
    readSettings();
    vopaki w;
    temppop menus(&w);
    menus.captionSearchMenu();
    w.setTemppop(&menus);
    w.load();
    settingForm* d = open(&w);
    SearchEngineTab* t = engines(d);
    // Command14_3 toggles row 3. DEL empties the row, and UnDo restores its loaded values even
    // after the name box was edited.
    click(t, "Command14_3");
    EXPECT_EQ(t->Command14(3)->text(), "UnDo");
    EXPECT_TRUE(t->Text5(3)->text().isEmpty());
    t->Text5(3)->setText("edited");
    click(t, "Command14_3");
    EXPECT_EQ(t->Command14(3)->text(), "DEL");
    EXPECT_EQ(t->Text5(3)->text(), "google");
    EXPECT_EQ(t->Text6(3)->text(), searchEngines[3].address);

    t->option5(8)->setChecked(true);
    click(t, "Command15_1"); // All UnDo: the engine current at loading again
    EXPECT_TRUE(t->option5(0)->isChecked());
    // All Delete empties all 12 rows and turns each row's button into UnDo.
    click(t, "Command15_0"); // All Delete
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(t->Command14(i)->text(), "UnDo");
        EXPECT_TRUE(t->Text5(i)->text().isEmpty() && t->Text6(i)->text().isEmpty() &&
                    t->Text7(i)->text().isEmpty());
    }
    close(d);
    for (int i = 0; i < 12; ++i) {
        // Each address is written empty, and its menu entry is hidden.
        EXPECT_EQ(value("Setting", QString("searchengineaddress_%1").arg(i)), "") << i;
        EXPECT_FALSE(menus.cmdWebSearchs[i]->isVisible()) << i;
    }
    EXPECT_EQ(AppConfig.useSearchEngine, 0);
    // No engine: the words are not handed to the desktop as a program to run.
    QString words = "vopaki-recorder";
    w.doSearch(words);
    EXPECT_EQ(w.Label2()->text(), "サーチエンジンが設定されていません");
}

TEST_F(SettingTest, CommandTabAddsChangesAndDeletesInTheFile) {
    writeIni("[Command]\ncmdcnt=3\n0cmd=one\n0flag=0\n0path=/bin/one\n1cmd=two\n1flag=0\n1path=/bin/two\n"
             "2cmd=three\n2flag=1\n2path=\n");
    readSettings();
    settingForm* d = open();
    CommandTab* c = commands(d);
    ASSERT_EQ(c->List1()->count(), 3);
    EXPECT_EQ(c->List1()->item(2)->text(), "three");

    // Refusals, each with its message and nothing written.
    const QByteArray before = iniBytes();
    click(c, "Command2");
    click(c, "Command3");
    click(c, "Command4");
    c->Text1()->setText("new");
    c->Option1(0)->setChecked(true);
    click(c, "Command2");
    c->Text1()->setText("one");
    // answers queues the reply for the file chooser opened by Command1, and asked records that
    // chooser's title.
    answers << "/bin/else";
    click(c, "Command1");
    click(c, "Command2");
    EXPECT_EQ(shownTexts(),
              QStringList({"コマンドを入力してください", "登録内容を変更するものをListより選択してください。",
                           "削除するコマンドをListより選択してください。",
                           "アプリケーションのパスを入力してください。", commandtable::duplicateMessage()}));
    EXPECT_EQ(asked, QStringList{"vopakidock - ファイルの選択"});
    EXPECT_EQ(iniBytes(), before);

    // Add: appended to the list and the file.
    c->Text1()->setText("four");
    // "four" is unique and keeps the path the chooser returned, so it becomes entry 3 and cmdcnt
    // becomes 4.
    click(c, "Command2");
    EXPECT_EQ(c->List1()->count(), 4);
    EXPECT_EQ(value("Command", "cmdcnt"), "4");
    EXPECT_EQ(value("Command", "3cmd"), "four");
    EXPECT_EQ(value("Command", "3path"), "/bin/else");

    // Selecting a row shows its entry; a kind other than 0 empties and disables the path.
    QTest::mouseClick(d->tabButton(settingForm::Commands), Qt::LeftButton, {}, QPoint(6, 8));
    clickRow(c, 2);
    EXPECT_EQ(c->Text1()->text(), "three");
    EXPECT_TRUE(c->Option1(1)->isChecked());
    EXPECT_FALSE(c->Text2()->isEnabled());
    clickRow(c, 1);
    EXPECT_TRUE(c->Option1(0)->isChecked());
    EXPECT_TRUE(c->Text2()->isEnabled());
    EXPECT_EQ(c->Text2()->text(), "/bin/two");

    // Change: another entry's name is refused, its own name is kept.
    shown.clear();
    c->Text1()->setText("one");
    click(c, "Command3");
    c->Text1()->setText("");
    click(c, "Command3");
    EXPECT_EQ(shownTexts(), QStringList({commandtable::duplicateMessage(), "コマンドを入力してください。"}));
    // Renaming a row to its own name "two" is accepted, and so is "zwei". The box count stays at
    // 2, which shows neither raised a message.
    c->Text1()->setText("two");
    click(c, "Command3");
    c->Text1()->setText("zwei");
    click(c, "Command3");
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(c->List1()->item(1)->text(), "zwei");
    EXPECT_EQ(value("Command", "1cmd"), "zwei");
    EXPECT_EQ(value("Command", "cmdcnt"), "4");

    // Delete: the rows below move up and keep matching their entries.
    clickRow(c, 0);
    // After deleting row 0, every later entry moves down one index: 0path becomes /bin/two and key
    // 3cmd disappears.
    click(c, "Command4");
    EXPECT_EQ(c->List1()->count(), 3);
    EXPECT_EQ(value("Command", "cmdcnt"), "3");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(value("Command", QString("%1cmd").arg(i)), c->List1()->item(i)->text()) << i;
    EXPECT_EQ(value("Command", "0path"), "/bin/two");
    EXPECT_EQ(value("Command", "3cmd"), "<none>");
    close(d);
}

TEST_F(SettingTest, CommandTabBoxesShowTheHighlightedRowHoweverItWasHighlighted) {
    writeIni(kFourCommands);
    readSettings();
    CommandTab* c = openCommands();
    ASSERT_NE(c, nullptr);
    // Right after opening, no row is chosen and all boxes are empty.
    EXPECT_EQ(boxes(c), "|-1|");

    clickRow(c, 0);
    EXPECT_EQ(boxes(c), "alpha|0|/bin/alpha");
    // Keyboard moves fill the boxes just as clicks do.
    QTest::keyClick(c->List1(), Qt::Key_Down);
    EXPECT_EQ(highlighted(c), 1);
    EXPECT_EQ(boxes(c), "beta|0|/bin/beta");
    QTest::keyClick(c->List1(), Qt::Key_End);
    EXPECT_EQ(boxes(c), "delta|0|/bin/delta");
    QTest::keyClick(c->List1(), Qt::Key_Up);
    EXPECT_EQ(boxes(c), "gamma|1|");
    EXPECT_FALSE(c->Text2()->isEnabled());
    // Setting the current row from code also refreshes the boxes and re-enables the path box.
    c->List1()->setCurrentRow(1);
    EXPECT_EQ(boxes(c), "beta|0|/bin/beta");
    EXPECT_TRUE(c->Text2()->isEnabled());

    // Renaming the row reached by the keys keeps that entry's own path.
    clickRow(c, 0);
    QTest::keyClick(c->List1(), Qt::Key_Down);
    typeName(c, "bravo");
    click(c, "Command3");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(rows(c), QStringList({"alpha", "bravo", "gamma", "delta"}));
    EXPECT_EQ(value("Command", "1cmd"), "bravo");
    EXPECT_EQ(value("Command", "1path"), "/bin/beta");
    EXPECT_EQ(value("Command", "0cmd"), "alpha");
    EXPECT_EQ(value("Command", "0path"), "/bin/alpha");

    // After an addition no other row stays highlighted as if the boxes showed it.
    clickRow(c, 2);
    typeName(c, "echo");
    click(c, "Command2");
    EXPECT_EQ(highlighted(c), -1);
    EXPECT_EQ(boxes(c), "echo|1|");
    EXPECT_EQ(rows(c).last(), "echo");
}

TEST_F(SettingTest, CommandTabDeleteLeavesNoRowChosen) {
    writeIni(kFourCommands);
    readSettings();
    CommandTab* c = openCommands();
    ASSERT_NE(c, nullptr);
    clickRow(c, 1);
    // Deleting row 1 moves gamma up to row 1. No row stays chosen, so the change and delete that
    // follow must be refused.
    click(c, "Command4");
    EXPECT_EQ(rows(c), QStringList({"alpha", "gamma", "delta"}));
    EXPECT_EQ(value("Command", "cmdcnt"), "3");
    EXPECT_EQ(value("Command", "1cmd"), "gamma");
    EXPECT_EQ(highlighted(c), -1);
    EXPECT_EQ(boxes(c), "|-1|");

    // Neither a change nor a second delete falls on the row that moved up.
    const QByteArray after = iniBytes();
    click(c, "Command3");
    click(c, "Command4");
    EXPECT_EQ(shownTexts(), QStringList({"登録内容を変更するものをListより選択してください。",
                                         "削除するコマンドをListより選択してください。"}));
    EXPECT_EQ(iniBytes(), after);
    EXPECT_EQ(rows(c), QStringList({"alpha", "gamma", "delta"}));

    // The keys go on from no row to a row, whose entry then shows.
    QTest::keyClick(c->List1(), Qt::Key_Down);
    ASSERT_GE(highlighted(c), 0);
    const QString expected[] = {"alpha|0|/bin/alpha", "gamma|1|", "delta|0|/bin/delta"};
    EXPECT_EQ(boxes(c), expected[highlighted(c)]);
}

// Files edited by hand or left half-written by an interrupted write.
TEST_F(SettingTest, CommandTabListsHandEditedTablesEntryForEntry) {
    const struct {
        const char* name;
        QByteArray file;
        QStringList rows;
        int first, then; // rows chosen in turn (first -1: none)
        const char* boxes;
    } cases[] = {
        {"an entry missing in the middle",
         "cmdcnt=3\n0cmd=zero\n0flag=0\n0path=/z\n2cmd=two\n2flag=0\n2path=/t\n",
         {"zero", "", "two"},
         1,
         2,
         "two|0|/t"},
        {"the missing entry itself",
         "cmdcnt=3\n0cmd=zero\n0flag=0\n0path=/z\n2cmd=two\n2flag=0\n2path=/t\n",
         {"zero", "", "two"},
         0,
         1,
         "|0|"},
        {"no path key", "cmdcnt=1\n0cmd=nopath\n0flag=0\n", {"nopath"}, -1, 0, "nopath|0|"},
        {"no kind key", "cmdcnt=1\n0cmd=nokind\n0path=/n\n", {"nokind"}, -1, 0, "nokind|0|/n"},
        {"a kind without a button",
         "cmdcnt=2\n0cmd=three\n0flag=3\n0path=\n1cmd=seven\n1flag=7\n1path=/s\n",
         {"three", "seven"},
         0,
         1,
         "seven|-1|/s"},
        {"a count far beyond the entries",
         "cmdcnt=2147483647\n0cmd=zero\n1cmd=one\n1flag=0\n1path=/o\n",
         {"zero", "one"},
         0,
         1,
         "one|0|/o"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        writeIni("[Command]\n" + k.file);
        readSettings();
        // Each case needs a fresh dialog, so the one opened here is deleted at the end of the
        // loop.
        CommandTab* c = openCommands();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(rows(c), k.rows);
        if (k.first >= 0)
            clickRow(c, k.first);
        clickRow(c, k.then);
        EXPECT_EQ(boxes(c), k.boxes);
        delete openSettingDialog();
    }

    // Deleting before a missing entry keeps the entries after it in the list and in the table.
    writeIni("[Command]\ncmdcnt=3\n0cmd=zero\n0flag=0\n0path=/z\n2cmd=two\n2flag=0\n2path=/t\n");
    CommandTab* c = openCommands();
    ASSERT_NE(c, nullptr);
    clickRow(c, 0);
    click(c, "Command4");
    // Deleting row 0 leaves the empty row and "two", and the count is written as 2. lookup still
    // finds /t, so the command table moved along with the list.
    EXPECT_EQ(rows(c), QStringList({"", "two"}));
    EXPECT_EQ(value("Command", "cmdcnt"), "2");
    EXPECT_EQ(commandtable::lookup("two"), "/t");
    clickRow(c, 1);
    click(c, "Command4");
    EXPECT_EQ(rows(c), QStringList({""}));
    // After "two" is deleted, lookup no longer finds it.
    EXPECT_FALSE(commandtable::lookup("two"));
    delete openSettingDialog();

    // An entry without a path is refused as one with an empty path, not written back with a blank.
    writeIni("[Command]\ncmdcnt=1\n0cmd=nopath\n0flag=0\n");
    c = openCommands();
    ASSERT_NE(c, nullptr);
    clickRow(c, 0);
    const QByteArray before = iniBytes();
    click(c, "Command3");
    EXPECT_EQ(shownTexts(), QStringList{"アプリケーションのパスを入力してください。"});
    // The refused change must leave the file byte-for-byte unchanged.
    EXPECT_EQ(iniBytes(), before);
    delete openSettingDialog();

    // A kind without a button is kept by a change.
    writeIni("[Command]\ncmdcnt=2\n0cmd=three\n0flag=3\n0path=\n1cmd=seven\n1flag=7\n1path=/s\n");
    c = openCommands();
    ASSERT_NE(c, nullptr);
    clickRow(c, 0);
    clickRow(c, 1);
    typeName(c, "sieben");
    click(c, "Command3");
    EXPECT_EQ(value("Command", "1cmd"), "sieben");
    // A change keeps kind 7 even though no button shows it, and it keeps the path.
    EXPECT_EQ(value("Command", "1flag"), "7");
    EXPECT_EQ(value("Command", "1path"), "/s");
    delete openSettingDialog();
}

TEST_F(SettingTest, ClipMemoTabWrapsAndSaves) {
    // Only memo 0 and memo 7 are set. The tab labels memo 0 as No.1, and its previous and next
    // buttons wrap around between the first and the last memo.
    writeIni("[clipmemo]\nmemo0=first\nmemo7=last\n");
    readSettings();
    settingForm* d = open();
    ClipMemoTab* m = memos(d);
    EXPECT_EQ(m->Label7()->text(), "ClipMemo - No.1");
    EXPECT_EQ(m->Text3()->toPlainText(), "first");
    click(m, "Command8_0");
    EXPECT_EQ(m->Label7()->text(), "ClipMemo - No.8");
    EXPECT_EQ(m->Text3()->toPlainText(), "last");
    click(m, "Command8_1");
    EXPECT_EQ(m->Label7()->text(), "ClipMemo - No.1");
    click(m, "Command8_1");
    // After next from No.1, clipTabIndex is the zero-based index 1.
    EXPECT_EQ(m->clipTabIndex(), 1);
    int changed = -1;
    // changed is emitted with the index of the memo that was saved.
    QObject::connect(&clipMemos, &ClipMemo::changed, m, [&](int i) { changed = i; });
    m->Text3()->setPlainText("two\nlines");
    click(m, "Command7");
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(clipMemos[1], "two\nlines");
    EXPECT_EQ(value("clipmemo", "memo1"), "two\nlines");
    click(m, "Command8_0");
    m->Text3()->setPlainText("");
    click(m, "Command7");
    EXPECT_EQ(value("clipmemo", "memo0"), "") << "an empty memo keeps its key";
    // More than a memo takes is refused with the memo's own message, and nothing is written.
    shown.clear();
    // kMaxBytes + 1 ASCII characters, one byte each, exceed the limit by exactly one byte.
    m->Text3()->setPlainText(QString(ClipMemo::kMaxBytes + 1, u'x'));
    click(m, "Command7");
    EXPECT_EQ(shownTexts(), QStringList({ClipMemo::tooLargeMessage(ClipMemo::kMaxBytes + 1)}));
    EXPECT_EQ(value("clipmemo", "memo0"), "");
    m->Text3()->setPlainText(QString(ClipMemo::kMaxBytes, u'x'));
    click(m, "Command7");
    EXPECT_EQ(value("clipmemo", "memo0"), QString(ClipMemo::kMaxBytes, u'x'));
    close(d);
}

TEST_F(SettingTest, HugeCountsAndValuesOpenQuicklyAndSurviveClosing) {
    // A 100 KiB address ending in control characters and a 1 MiB memo must each fill their boxes
    // and be written back unchanged.
    const QString address = "https://example.org/?" + QString(100 * 1024, u'a') + "\x01\x1b";
    const QString memo(1024 * 1024, u'm');
    settingForm* d = nullptr;
    // With a huge count the list holds just the two entries present in the file; with a negative
    // count it is empty.
    for (const char* count : {"1000000", "-3"}) {
        writeIni(QByteArray("[Command]\ncmdcnt=") + count + "\n0cmd=one\n1cmd=two\n[Setting]\n");
        putIniString("Setting", "searchengineaddress_2", address);
        putIniString("clipmemo", "memo0", memo);
        readSettings();
        QElapsedTimer t;
        t.start();
        d = open();
        EXPECT_LT(t.elapsed(), 10000) << "the list fill is bounded by what the file holds";
        EXPECT_EQ(commands(d)->List1()->count(), QString(count) == "-3" ? 0 : 2);
        EXPECT_TRUE(engines(d)->Text6(2)->text() == address);
        EXPECT_EQ(memos(d)->Text3()->toPlainText().size(), memo.size());
        close(d);
        QApplication::processEvents();
        EXPECT_TRUE(value("Setting", "searchengineaddress_2") == address);
        EXPECT_TRUE(value("clipmemo", "memo0") == memo);
        // Closing the dialog leaves the command entries as they were in the file.
        EXPECT_EQ(value("Command", "1cmd"), "two");
    }
}

} // namespace
