// Before any Qt header: Qt's "signals" keyword clashes with a GIO field name.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "DialogHelpers.h"
#include "FormHelpers.h"
#include "Sandbox.h"
#include "TestFiles.h"
#include "dialogs/IconDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "dialogs/addicon.h"
#include "items/IconLoader.h"
#include "items/Module1.h"
#include "items/Shortcut.h"
#include "window/vopaki.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <sys/stat.h>

using namespace registration;

namespace {

// Scans every pixel row by row and returns true at the first one whose alpha is not zero. An image
// with zero width or height, or one that is fully transparent, gives false. The tests use this to
// tell an empty icon preview from one that holds a loaded icon.
bool hasPicture(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) != 0)
                return true;
        }
    }
    return false;
}

// Fixture for the registration dialog. Each test starts with the sandbox's launch records cleared,
// AppConfig.maxicon set to 28, and its own temporary folder, which is removed when the fixture is
// destroyed.
class AddiconTest : public AnsweredFormFixture {
protected:
    // The base setup runs first. The records are then cleared so that a later waitForRecords
    // counts only launches made by this test.
    void SetUp() override {
        AnsweredFormFixture::SetUp();
        sandbox::clearRecords();
        // AppConfig is global, so this value is set again for every test rather than left to carry
        // over from an earlier one.
        AppConfig.maxicon = 28;
        files.setAutoRemove(true);
    }
    // A dialog can still be open here when a test ends early, for instance after an ASSERT fails.
    // It is deleted, and pending events are processed so queued deletions run before the base
    // fixture tears down.
    void TearDown() override {
        if (addicon* d = openRegistrationDialog())
            delete d;
        QApplication::processEvents();
        AnsweredFormFixture::TearDown();
    }

    // Opens the dialog for the slot through openRegistration, with no launcher unless one is
    // given. A null result is recorded as a failure, but the test is not stopped.
    addicon* open(int32_t slot, vopaki* launcher = nullptr) {
        addicon* d = openRegistration(launcher, slot);
        EXPECT_NE(d, nullptr);
        return d;
    }
    // Finds a descendant widget by type and object name. If none matches, the test fails with the
    // name in the message and null is returned.
    template <typename W> static W* child(addicon* d, const QString& name) {
        W* w = d->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    // The dialog's line edits are named Text1 to Text5, and the tests refer to them by that
    // number.
    static QLineEdit* text(addicon* d, int n) { return child<QLineEdit>(d, QStringLiteral("Text%1").arg(n)); }
    static void click(addicon* d, const QString& name) {
        QTest::mouseClick(child<QAbstractButton>(d, name), Qt::LeftButton);
    }
    // A click on the button's circle, as a user would (the middle of a wide button may be empty space).
    static void chooseKind(addicon* d, int index) {
        auto* b = child<QRadioButton>(d, QStringLiteral("Option1_%1").arg(index));
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    // Visible within the dialog (it is not shown on the screen in every test).
    static bool shownIn(addicon* d, const QString& name) {
        QWidget* w = child<QWidget>(d, name);
        return w && w->isVisibleTo(d);
    }
    // Types into a box with real key events (ASCII only) and presses Enter there.
    static void typeAndEnter(QLineEdit* box, const QString& textToType) {
        // Focus is set first so the box is the focused widget when Return arrives, as it would be
        // when a user types.
        box->setFocus();
        QTest::keyClicks(box, textToType);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Only builds a path inside the temporary folder; nothing is created on disk.
    QString file(const QString& name) const { return files.filePath(name); }
    // Copies the sandbox recorder to tools/recorder on first use and returns the same path on
    // later calls. Every test that registers it therefore points at an existing executable, and
    // the launch records depend on that program being run.
    QString program() {
        const QString p = file("tools/recorder");
        if (!QFile::exists(p)) {
            QDir().mkpath(file("tools"));
            QFile::copy(sandbox::recorderPath(), p);
        }
        return p;
    }
    // The lines of a section of the settings file.
    QStringList section(const QString& name) {
        // A line starting with '[' sets inside to true only for the exact header [name]. Blank
        // lines are dropped. The result is that section's key lines in file order, or an empty
        // list when the section is absent.
        QStringList lines;
        bool inside = false;
        for (const QString& line : QString::fromUtf8(iniBytes()).split(u'\n')) {
            if (line.startsWith(u'['))
                inside = line == u'[' + name + u']';
            else if (inside && !line.isEmpty())
                lines << line;
        }
        return lines;
    }
    // Stores slot n with the given kind, path, icon file and icon number, plus fixed values in
    // every other field, and saves it. The dialog tests can then check that each field comes back
    // unchanged.
    void storeSlot(int32_t n, int32_t flag, const QString& path, const QString& iconPath, int32_t iconNum) {
        AppItem& item = appItems[n];
        item.appFlag = flag;
        item.appPath = path;
        item.appToolTip = QStringLiteral("stored tip");
        item.appIconPath = iconPath;
        item.appiconNum = iconNum;
        item.appiconFlag = 1;
        item.appExecutionOption = 2;
        item.appDefaultFolder = QStringLiteral("/stored/folder/");
        item.appHPAddress = QStringLiteral("https://example.org/");
        item.appCmdLineOption = QStringLiteral("--stored");
        saveItem(n);
    }
    QTemporaryDir files;
};

TEST_F(AddiconTest, ClickOnAnEmptySlotOpensTheDialogAndEitherButtonBringsTheLauncherBack) {
    vopaki w;
    w.load();
    ASSERT_TRUE(w.isVisible());
    // Cells are 32 pixels square, start at a 4-pixel margin and step 34 pixels per row. The second
    // row therefore starts at 4 + 34 = 38, and this point is the cell centre at (20, 54).
    const QPointF slot3(4 + 16, 4 + 34 + 16); // left column, second row
    // The same check runs twice: once leaving with Escape and once with the cancel button.
    for (const char* how : {"Escape", "キャンセル"}) {
        w.openWindow();
        sendMouse(&w, QEvent::MouseButtonPress, slot3, Qt::LeftButton, Qt::LeftButton);
        sendMouse(&w, QEvent::MouseButtonRelease, slot3, Qt::LeftButton, Qt::NoButton);
        addicon* d = openRegistrationDialog();
        ASSERT_NE(d, nullptr) << how;
        EXPECT_EQ(d->slot(), 3);
        EXPECT_EQ(currentSlot, 3);
        EXPECT_EQ(d->windowTitle(), "vopakidock アイコン登録・変更");
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(w.isVisible()) << "the launcher hides while the dialog is open";
        EXPECT_FALSE(w.windowOpen());
        // A new registration: the application kind, every box empty, the first launch option.
        EXPECT_EQ(d->selectedKind(), kindApplication);
        EXPECT_EQ(d->selectedLaunchOption(), 0);
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(text(d, n)->text().isEmpty());
        EXPECT_TRUE(d->chosenIconPath().isEmpty());
        EXPECT_EQ(child<QLabel>(d, "Label2_0")->text(), "登録するアプリケーション");
        // Only one dialog: a second call brings the same one forward.
        EXPECT_EQ(openRegistration(&w, 5), d);
        EXPECT_EQ(d->slot(), 3);

        // The QPointer becomes null when the dialog object is deleted. This lets the test wait for
        // the deletion that follows closing, rather than only for hiding.
        QPointer<addicon> alive(d);
        if (QString(how) == "Escape")
            QTest::keyClick(d, Qt::Key_Escape);
        else
            click(d, "Command2");
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(w.isVisible()) << how;
        // Each opening starts from a fresh dialog.
        EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
        EXPECT_EQ(openRegistrationDialog(), nullptr);
    }
    // Neither way of leaving wrote anything for slot 3 or showed a message box.
    EXPECT_TRUE(section("item_3").isEmpty());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(AddiconTest, OpensEachRegisteredKindWithItsFieldsAndStoredIcon) {
    const QString ico = QCoreApplication::applicationDirPath() + "/V_UP.ICO";
    struct Case {
        const char* row;
        int32_t flag;
        int32_t openedAs;
        bool targetRow, shortcutRow, workingRow;
    };
    // Flags 42 and -3 are not kinds the dialog knows. They open as the application kind, while the
    // check after cancelling shows that the stored flag itself is kept.
    const Case cases[] = {
        {"application", kindApplication, kindApplication, true, true, true},
        {"folder", kindFolder, kindFolder, true, false, false},
        {"file", kindFile, kindFile, true, false, true},
        {"recycle bin", kindRecycleBin, kindRecycleBin, false, false, false},
        {"really delete", kindDeleteForever, kindDeleteForever, false, false, false},
        {"volume up", kindVolumeUp, kindVolumeUp, false, false, false},
        {"volume down", kindVolumeDown, kindVolumeDown, false, false, false},
        {"show desktop (hidden button)", kindShowDesktop, kindShowDesktop, false, false, false},
        {"hand-edited 42", 42, kindApplication, true, true, true},
        {"hand-edited -3", -3, kindApplication, true, true, true},
    };
    for (const Case& c : cases) {
        // Slot 7 is rewritten for every case, each time with the stored icon V_UP.ICO at icon
        // number 0.
        storeSlot(7, c.flag, program(), ico, 0);
        const QByteArray before = iniBytes();
        addicon* d = open(7);
        EXPECT_EQ(d->selectedKind(), c.openedAs) << c.row;
        // Kind buttons use a zero-based index, one less than the kind value, so the checked button
        // is found from the kind that is expected to open.
        EXPECT_TRUE(child<QRadioButton>(d, QString("Option1_%1").arg(c.openedAs - 1))->isChecked()) << c.row;
        // Every stored field is shown, the stored icon rather than the kind's preset.
        EXPECT_EQ(text(d, 1)->text(), program()) << c.row;
        EXPECT_EQ(text(d, 2)->text(), "/stored/folder/") << c.row;
        EXPECT_EQ(text(d, 3)->text(), "stored tip") << c.row;
        EXPECT_EQ(text(d, 4)->text(), "https://example.org/") << c.row;
        EXPECT_EQ(text(d, 5)->text(), "--stored") << c.row;
        EXPECT_EQ(d->selectedLaunchOption(), 2) << c.row;
        EXPECT_EQ(d->chosenIconPath(), ico) << c.row;
        EXPECT_TRUE(hasPicture(d->preview())) << c.row;
        EXPECT_EQ(shownIn(d, "Frame2"), c.targetRow) << c.row;
        EXPECT_EQ(shownIn(d, "Frame3"), c.shortcutRow) << c.row;
        // The working-folder box is only checked for kinds that show the target row.
        if (c.targetRow) {
            EXPECT_EQ(shownIn(d, "Text2"), c.workingRow) << c.row;
        }
        EXPECT_TRUE(shownIn(d, "Frame6"));
        // The kinds never offered keep their buttons hidden, even when one is selected.
        for (int i = 7; i < kKindCount; ++i)
            EXPECT_FALSE(shownIn(d, QString("Option1_%1").arg(i))) << c.row;
        // Cancel must leave both the file bytes and the in-memory flag exactly as stored, even for
        // the out-of-range flags.
        click(d, "Command2");
        QApplication::processEvents();
        EXPECT_EQ(iniBytes(), before) << c.row << ": opening and cancelling writes nothing";
        EXPECT_EQ(appItems[7].appFlag, c.flag) << c.row;
    }
}

TEST_F(AddiconTest, KindChangeEmptiesEverythingAndPresetsTheIcon) {
    storeSlot(4, kindApplication, program(), program(), 0);
    addicon* d = open(4);
    // The slot holds an application with a target and an icon, so this checks that switching kind
    // clears filled boxes and does not only start empty.
    chooseKind(d, 1); // folder
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(text(d, n)->text().isEmpty()) << n;
    // The folder kind presets icon number 4 of shell32.dll in the system folder. Its
    // working-folder box is both hidden and disabled.
    EXPECT_EQ(d->chosenIconPath(), getSystemFolder() + "/shell32.dll");
    EXPECT_EQ(d->chosenIconNum(), 4);
    EXPECT_TRUE(hasPicture(d->preview()));
    EXPECT_EQ(child<QLabel>(d, "Label2_0")->text(), "登録するフォルダ");
    EXPECT_FALSE(shownIn(d, "Text2"));
    EXPECT_FALSE(child<QLineEdit>(d, "Text2")->isEnabled());

    // Back to the slot's own kind: still empty, no icon.
    chooseKind(d, 0);
    EXPECT_TRUE(text(d, 1)->text().isEmpty());
    EXPECT_TRUE(d->chosenIconPath().isEmpty());
    EXPECT_FALSE(hasPicture(d->preview()));
    EXPECT_TRUE(child<QLineEdit>(d, "Text2")->isEnabled());

    // Each remaining kind with a preset takes icon number 0 of an .ICO file beside the test
    // program, and none of them shows the target or shortcut rows.
    const struct {
        int index;
        const char* icon;
    } presets[] = {{3, "recycle.ICO"}, {4, "DEL.ICO"}, {5, "V_UP.ICO"}, {6, "V_DOWN.ICO"}};
    for (const auto& p : presets) {
        chooseKind(d, p.index);
        EXPECT_EQ(d->chosenIconPath(), QCoreApplication::applicationDirPath() + "/" + p.icon);
        EXPECT_EQ(d->chosenIconNum(), 0);
        EXPECT_TRUE(hasPicture(d->preview())) << p.icon;
        EXPECT_FALSE(shownIn(d, "Frame2"));
        EXPECT_FALSE(shownIn(d, "Frame3"));
    }
    EXPECT_EQ(child<QLabel>(d, "Label2_0")->text(), "登録するアプリケーション"); // left as it was
    EXPECT_EQ(child<QLabel>(d, "Label3")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
}

TEST_F(AddiconTest, EnterInTheTargetFillsFromItAndRegisterWritesTheTenKeys) {
    vopaki w;
    w.load();
    // The launcher's picture is copied before registering so one cell can be compared afterwards.
    const QImage faceBefore = w.face();
    addicon* d = open(5, &w);
    EXPECT_FALSE(w.isVisible());
    // Enter in the target box derives the other fields from the path. For tools/recorder, the
    // tooltip becomes the base name "recorder" and the working folder becomes tools/ with a
    // trailing slash.
    typeAndEnter(text(d, 1), program());
    EXPECT_EQ(text(d, 3)->text(), "recorder");
    EXPECT_EQ(text(d, 2)->text(), file("tools/"));
    EXPECT_EQ(d->chosenIconPath(), program()); // a program holds its icon
    EXPECT_EQ(d->chosenIconNum(), 0);
    EXPECT_TRUE(hasPicture(d->preview()));
    EXPECT_TRUE(d->isVisible()) << "Enter in the box must not press a button";
    QTest::keyClicks(text(d, 5), "--flag");
    QTest::keyClicks(text(d, 4), "https://example.org/");
    click(d, "Command1");

    EXPECT_TRUE(shown.isEmpty()) << shownTexts().join(", ").toStdString();
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(w.isVisible());
    // The exact list also fixes the key order. A program target gives appFlag=1 with the first
    // launch option, 0, and appiconFlag=0.
    EXPECT_EQ(section("item_5"),
              QStringList({"appPath=" + program(), "appIconPath=" + program(), "appToolTip=recorder",
                           "appFlag=1", "appiconFlag=0", "appiconNum=0", "appExecutionOption=0",
                           "appDefaultFolder=" + file("tools/"), "appHPAddress=https://example.org/",
                           "appCmdLineOption=--flag"}));
    EXPECT_FALSE(appItems[5].appIconHandle.image().isNull());
    // The grid shows the new icon at once (slot 5: left column, third row).
    const QRect cell(4, 4 + 68, 32, 32);
    EXPECT_NE(w.face().copy(cell), faceBefore.copy(cell));
    // Register never changes appiconFlag, and the slot starts the program.
    appItems[5].appiconFlag = 1;
    saveItem(5);
    // Reopening the slot and registering again must keep the appiconFlag of 1 that was just saved.
    addicon* again = open(5, &w);
    click(again, "Command1");
    EXPECT_TRUE(section("item_5").contains("appiconFlag=1"));
}

TEST_F(AddiconTest, RefusalsKeepTheDialogOpenAndWriteNothing) {
    writeBytes(file("Setup.EXE"), "MZ");
    writeBytes(file("link.lnk"), "L");
    writeBytes(file("app.desktop"), "[Desktop Entry]\nType=Application\nName=A\n");
    writeBytes(file("script.sh"), "#!/bin/sh\n");
    QFile::setPermissions(file("script.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The FIFO exists but is not a regular file. It must be refused with the same message as a
    // missing target.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file("fifo")).constData(), 0600), 0);
    QDir().mkpath(file("folder"));
    struct Case {
        const char* row;
        int kindIndex;
        QString target;
        const char* message;
    };
    // In each case the kind is chosen and the target typed, then Register is pressed. The
    // expectation is exactly one critical warning with only OK, the dialog still open with its
    // text unchanged, and slot 9 still empty.
    const Case cases[] = {
        {"empty application", 0, "", kIncomplete},
        {"missing application", 0, file("gone"), kTargetMissing},
        {"application FIFO", 0, file("fifo"), kTargetMissing},
        {"application folder", 0, file("folder"), kTargetMissing},
        {"application of 5000 characters", 0, "/" + QString(5000, u'x'), kTargetMissing},
        {"application with a newline", 0, file("no\nsuch"), kTargetMissing},
        {"empty folder", 1, "", kIncomplete},
        {"empty file", 2, "", kIncomplete},
        {"file .EXE in capitals", 2, file("Setup.EXE"), kNoExecutables},
        {"file program of this system", 2, file("script.sh"), kNoExecutables},
        {"file .lnk", 2, file("link.lnk"), kNoShortcuts},
        {"file .desktop", 2, file("app.desktop"), kNoShortcuts},
    };
    // The file is captured once, so all cases together must leave it byte for byte as it was.
    const QByteArray before = iniBytes();
    for (const Case& c : cases) {
        // Cleared per case so that a count of one refers to this case's message alone.
        shown.clear();
        addicon* d = open(9);
        chooseKind(d, c.kindIndex);
        text(d, 1)->setText(c.target);
        click(d, "Command1");
        ASSERT_EQ(shown.size(), 1) << c.row;
        EXPECT_EQ(shown[0].title, "警告") << c.row;
        EXPECT_EQ(shown[0].icon, QMessageBox::Critical) << c.row;
        EXPECT_EQ(shown[0].buttons, QMessageBox::Ok) << c.row;
        EXPECT_EQ(shown[0].text, QString::fromUtf8(c.message)) << c.row;
        EXPECT_TRUE(d->isVisible()) << c.row;
        EXPECT_EQ(text(d, 1)->text(), c.target) << c.row;
        EXPECT_EQ(appItems[9].appFlag, kindEmpty) << c.row;
        click(d, "Command2");
        QApplication::processEvents();
    }
    EXPECT_EQ(iniBytes(), before);
    // The application kind takes what the file kind refuses.
    addicon* d = open(9);
    text(d, 1)->setText(file("Setup.EXE"));
    shown.clear();
    click(d, "Command1");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(appItems[9].appPath, file("Setup.EXE"));
}

TEST_F(AddiconTest, FolderAndNoTargetKindsRegisterTheirPresetIcons) {
    addicon* d = open(2);
    chooseKind(d, 1);
    // The folder typed here does not exist on disk, yet registering shows no message and stores
    // the preset icon.
    text(d, 1)->setText(file("typed by hand"));
    click(d, "Command1");
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(appItems[2].appFlag, kindFolder);
    EXPECT_EQ(appItems[2].appIconPath, getSystemFolder() + "/shell32.dll");
    EXPECT_EQ(appItems[2].appiconNum, 4);
    // The stored icon handle must hold the same picture that extractIcon gives for icon 4 of that
    // file.
    EXPECT_EQ(appItems[2].appIconHandle.image(), extractIcon(getSystemFolder() + "/shell32.dll", 4).image());

    d = open(3);
    chooseKind(d, 3); // recycle bin
    // No target: changing the icon does nothing, no picker appears.
    ModalWatch picker("IconDlg", [](QDialog* p) { p->reject(); });
    click(d, "Command5");
    // A short wait gives a picker the chance to appear before the check.
    QTest::qWait(50);
    EXPECT_FALSE(picker.seen());
    click(d, "Command1");
    // The recycle bin is stored as appFlag=4 with its preset icon and every text key empty.
    EXPECT_EQ(
        section("item_3"),
        QStringList({"appPath=", "appIconPath=" + QCoreApplication::applicationDirPath() + "/recycle.ICO",
                     "appToolTip=", "appFlag=4", "appiconFlag=0", "appiconNum=0", "appExecutionOption=0",
                     "appDefaultFolder=", "appHPAddress=", "appCmdLineOption="}));
}

TEST_F(AddiconTest, BrowsingForTargetsByKind) {
    writeBytes(file("docs/notes.txt"), "text\n");
    writeBytes(file("docs/Setup.EXE"), "MZ");
    // Bytes of no recognised type, so no program is associated with this file.
    writeBytes(file("docs/data.unknownkind"), QByteArray("\x00\x01\x02\x03\xff", 5));
    addicon* d = open(6);

    // A scripted file dialog takes the next entry of answers, an empty list meaning cancel, and
    // records its title in asked.
    answers = {program()};
    click(d, "Command3");
    EXPECT_EQ(asked.last(), "vopakidock - ファイルの選択");
    EXPECT_EQ(text(d, 1)->text(), program());
    EXPECT_EQ(text(d, 3)->text(), "recorder");

    chooseKind(d, 1);
    answers = {"/"};
    click(d, "Command3");
    EXPECT_EQ(asked.last(), "vopakidock - フォルダの選択");
    EXPECT_EQ(text(d, 1)->text(), "/");
    EXPECT_EQ(text(d, 3)->text(), "/"); // the root has no last name
    // Choosing a folder also sets the folder preset icon, number 4.
    EXPECT_EQ(d->chosenIconNum(), 4);
    answers = {}; // cancelled: nothing changes
    click(d, "Command3");
    EXPECT_EQ(text(d, 1)->text(), "/");

    chooseKind(d, 2);
    answers = {file("docs/notes.txt")};
    click(d, "Command3");
    EXPECT_EQ(text(d, 1)->text(), file("docs/notes.txt"));
    EXPECT_EQ(text(d, 3)->text(), "notes");
    EXPECT_EQ(text(d, 2)->text(), file("docs/"));
    // A data file's icon is the program associated with it rather than the file itself.
    EXPECT_EQ(d->chosenIconPath(), findAssociatedProgram(file("docs/notes.txt")));
    EXPECT_TRUE(shown.isEmpty());

    answers = {file("docs/Setup.EXE")};
    click(d, "Command3");
    // A refused executable shows one message and leaves the previous target in the box.
    EXPECT_EQ(shownTexts(), QStringList({QString::fromUtf8(kNoExecutables)}));
    EXPECT_EQ(text(d, 1)->text(), file("docs/notes.txt")) << "a refused file leaves the box as it was";

    shown.clear();
    answers = {file("docs/data.unknownkind")};
    click(d, "Command3");
    // A file with no associated program also shows one message, but the target box is emptied
    // instead of kept.
    EXPECT_EQ(shownTexts(), QStringList({QString::fromUtf8(kNotAssociated)}));
    EXPECT_TRUE(text(d, 1)->text().isEmpty());

    chooseKind(d, 0);
    answers = {file("docs")};
    // Command6 browses for the working folder and puts the chosen folder into Text2 as given, with
    // no trailing slash added.
    click(d, "Command6");
    EXPECT_EQ(asked.last(), "フォルダの選択");
    EXPECT_EQ(text(d, 2)->text(), file("docs"));
}

// The real file dialog: "適応ファイル" lists programs (by their permission) and shortcuts, the next
// filter programs alone.
TEST_F(AddiconTest, ApplicationFileDialogListsProgramsAndShortcuts) {
    const QString folder = file("choose");
    writeBytes(folder + "/notes.txt", "text\n");
    writeBytes(folder + "/app.desktop", "[Desktop Entry]\n");
    writeBytes(folder + "/old.LNK", "L");
    QFile::copy(sandbox::recorderPath(), folder + "/prog");
    QDir().mkpath(folder + "/sub");
    // With the answerer cleared, Command3 opens the real QFileDialog instead of a scripted reply.
    module1::setTestDialogAnswerer({});
    addicon* d = open(11);
    text(d, 1)->setText(folder + "/notes.txt"); // an existing file: the dialog starts in its folder
    QMap<QString, QStringList> listed;
    // Runs once the file dialog is up. It reads the sorted names shown for the first filter, moves
    // to the next filter with the Down key, reads again, and cancels.
    ModalWatch watch("QFileDialog", [&](QDialog* dialog) {
        auto* view = dialog->findChild<QListView*>("listView");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_TRUE(view && types);
        auto names = [view] {
            QStringList found;
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                found << view->model()->index(r, 0, view->rootIndex()).data().toString();
            found.sort();
            return found;
        };
        // Polls every 20 ms for up to five seconds until the count matches. A slow folder read
        // then fails on the name comparison instead of hanging.
        auto settle = [&](int count) { // the folder is read in the background
            QDeadlineTimer deadline(5000);
            while (names().size() != count && !deadline.hasExpired())
                QTest::qWait(20);
        };
        // Four names: app.desktop, old.LNK, prog and sub. notes.txt is left out because it is
        // neither executable nor a shortcut.
        settle(4);
        listed[types->currentText()] = names();
        types->setFocus();
        QTest::keyClick(types, Qt::Key_Down);
        // Two names: prog and sub. The subfolder stays listed under both filters.
        settle(2);
        listed[types->currentText()] = names();
        dialog->reject();
    });
    click(d, "Command3");
    EXPECT_TRUE(watch.seen());
    EXPECT_EQ(listed.value("適応ファイル (プログラム;*.desktop;*.lnk)"),
              QStringList({"app.desktop", "old.LNK", "prog", "sub"}));
    EXPECT_EQ(listed.value("実行形式ファイル (プログラム)"), QStringList({"prog", "sub"}));
    EXPECT_EQ(text(d, 1)->text(), folder + "/notes.txt") << "cancelled: nothing changes";
}

TEST_F(AddiconTest, ShortcutButtonWritesADesktopEntryThatRunsTheTarget) {
    addicon* d = open(8);
    text(d, 1)->setText(program());
    // Without a tooltip the shortcut is refused with a message of no icon. No file named .desktop
    // may appear, which is the name an empty tooltip would give.
    click(d, "Command8");
    EXPECT_EQ(shownTexts(), QStringList({QString::fromUtf8(kTooltipNeeded)}));
    EXPECT_EQ(shown[0].icon, QMessageBox::NoIcon);
    const QString folder = getWindowsFolder();
    EXPECT_FALSE(QFile::exists(folder + "/.desktop"));

    shown.clear();
    text(d, 3)->setText("Rec Tool");
    text(d, 2)->setText(file("tools"));
    click(d, "Command8");
    EXPECT_TRUE(shown.isEmpty()) << shownTexts().join(", ").toStdString();
    // The entry's file name is the tooltip text, blank included, with .desktop added.
    const QString entry = folder + "/Rec Tool.desktop";
    ASSERT_TRUE(QFile::exists(entry));
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(entry).constData());
    ASSERT_NE(info, nullptr);
    EXPECT_STREQ(g_app_info_get_name(G_APP_INFO(info)), "Rec Tool");
    EXPECT_EQ(QString::fromUtf8(g_app_info_get_executable(G_APP_INFO(info))), program());
    // Launching through GIO must run the program in the working folder typed into Text2, which the
    // sandbox record confirms.
    ASSERT_TRUE(g_app_info_launch(G_APP_INFO(info), nullptr, nullptr, nullptr));
    g_object_unref(info);
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(QDir(records[0].cwd).canonicalPath(), QDir(file("tools")).canonicalPath());
    EXPECT_TRUE(d->isVisible()) << "nothing is registered by the shortcut button";
    EXPECT_EQ(appItems[8].appFlag, kindEmpty);

    shown.clear();
    click(d, "Command7");
    ASSERT_EQ(shown.size(), 1);
    // Command7 shows a single message of four lines.
    EXPECT_EQ(shown[0].text.count(u'\n'), 3);
    EXPECT_TRUE(shown[0].text.startsWith("パスの通っている"));
}

// A name that another entry of the menu holds is not taken over unasked: No writes ours beside it under
// a free file name, Yes replaces it whole, Cancel writes nothing. Our own entry is rewritten unasked.
TEST_F(AddiconTest, ShortcutButtonAsksBeforeReplacingAnotherEntry) {
    const QString folder = getWindowsFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString theirs = folder + "/Viewer.desktop";
    const QByteArray original = "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/usr/bin/viewer %f\n"
                                "MimeType=image/png;\nNoDisplay=true\n";
    writeBytes(theirs, original);
    // The answerer captures reply by reference, so each click gets the answer set just before it.
    QMessageBox::StandardButton reply = QMessageBox::Cancel;
    msgbox::setTestAnswerer([&](const msgbox::Shown& s) {
        shown.append(s);
        return reply;
    });
    addicon* d = open(9);
    text(d, 1)->setText(program());
    text(d, 3)->setText("Viewer");

    click(d, "Command8");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The question names both the existing file and the free name that No would use,
    // Viewer-2.desktop.
    EXPECT_TRUE(shown[0].text.contains("「Viewer.desktop」")) << shown[0].text.toStdString();
    EXPECT_TRUE(shown[0].text.contains("「Viewer-2.desktop」")) << shown[0].text.toStdString();
    const msgbox::ButtonTexts captions{{QMessageBox::Yes, "置き換える"},
                                       {QMessageBox::No, "別の名前で作成"},
                                       {QMessageBox::Cancel, "キャンセル"}};
    EXPECT_EQ(shown[0].buttonTexts, captions);
    EXPECT_EQ(readBytes(theirs), original);
    EXPECT_FALSE(QFile::exists(folder + "/Viewer-2.desktop"));

    shown.clear();
    reply = QMessageBox::No;
    click(d, "Command8");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(readBytes(theirs), original);
    // No leaves the other entry's bytes untouched and writes ours beside it, pointing at the
    // program.
    const ShortcutInfo beside = readShortcut(folder + "/Viewer-2.desktop");
    EXPECT_EQ(beside.TargetPath, program());

    shown.clear();
    reply = QMessageBox::Yes;
    click(d, "Command8");
    EXPECT_EQ(shown.size(), 1);
    // Yes replaces the file whole: the NoDisplay and MimeType keys of the original no longer
    // apply.
    GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(QFile::encodeName(theirs).constData());
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(QString::fromUtf8(g_app_info_get_executable(G_APP_INFO(info))), program());
    EXPECT_TRUE(g_app_info_should_show(G_APP_INFO(info))) << "it shows in the menu";
    const char* const* types = g_app_info_get_supported_types(G_APP_INFO(info));
    EXPECT_TRUE(!types || !*types) << "it handles no file types";
    g_object_unref(info);

    shown.clear();
    click(d, "Command8");
    EXPECT_TRUE(shown.isEmpty()) << "ours now: rewritten without a question";

    // An entry of a system folder is hidden by one of the same file name in the user's folder.
    const QByteArray dataDirs = qgetenv("XDG_DATA_DIRS");
    // The data dirs point at the temporary folder, so Editor.desktop under system/applications is
    // another program's entry. The old value is restored right after the click so it does not leak
    // into later tests.
    qputenv("XDG_DATA_DIRS", file("system").toUtf8());
    writeBytes(file("system/applications/Editor.desktop"),
               "[Desktop Entry]\nType=Application\nName=E\nExec=e\n");
    text(d, 3)->setText("Editor");
    shown.clear();
    reply = QMessageBox::Cancel;
    click(d, "Command8");
    if (dataDirs.isNull())
        qunsetenv("XDG_DATA_DIRS");
    else
        qputenv("XDG_DATA_DIRS", dataDirs);
    // The question is asked, and Cancel leaves no entry in the user's folder.
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(QFile::exists(folder + "/Editor.desktop"));
}

TEST_F(AddiconTest, ChangeIconGoesThroughThePicker) {
    addicon* d = open(10);
    text(d, 1)->setText(program());
    // Cancelled with no icon chosen yet: the target becomes the icon file, as the picker was given it.
    auto seen = std::make_unique<ModalWatch>("IconDlg", [](QDialog* p) {
        QTest::mouseClick(p->findChild<QPushButton*>("cancel"), Qt::LeftButton);
    });
    click(d, "Command5");
    EXPECT_TRUE(seen->seen());
    EXPECT_EQ(d->chosenIconPath(), program());
    EXPECT_EQ(d->chosenIconNum(), 0);

    // Another file typed into the picker's box, its icon taken.
    const QString stock = getSystemFolder() + "/shell32.dll";
    // Types the shell32.dll path into the picker and emits editingFinished so its icon list is
    // loaded. It then selects row 31 and presses OK.
    seen = std::make_unique<ModalWatch>("IconDlg", [stock](QDialog* p) {
        auto* path = p->findChild<QLineEdit*>("path");
        path->setText(stock);
        emit path->editingFinished();
        auto* icons = p->findChild<QListWidget*>("icons");
        icons->setCurrentRow(31);
        QTest::mouseClick(p->findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    click(d, "Command5");
    EXPECT_TRUE(seen->seen());
    EXPECT_EQ(d->chosenIconPath(), stock);
    EXPECT_EQ(d->chosenIconNum(), 31);
    // The top-left 32x32 of the preview is compared with the extracted icon converted to
    // premultiplied ARGB32, so both images are compared in one pixel format.
    EXPECT_EQ(d->preview().copy(0, 0, 32, 32),
              extractIcon(stock, 31).image().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

} // namespace
