/*
 * Drives the skin panel of the settings dialog the way a user does, with clicks on rows, buttons
 * and scroll bars. Each test writes the settings file, calls readSettings so AppConfig matches it,
 * and then opens the dialog. The panel lists bitmaps from the program folder and the user's skin
 * folder, previews the chosen skin inside an outline, and ties the colour bars to swatches and the
 * preview. Saving writes the file and updates a running launcher; damaged bitmaps are refused, and
 * closing with unsaved changes asks first. Message boxes are recorded and answered from a queue,
 * and whatever the program asks the desktop to open shows up in the sandbox's records.
 */
#include "dialogs/setting/SkinTab.h"
#include "BmpFiles.h"
#include "FormHelpers.h"
#include "Sandbox.h"
#include "TestFiles.h"
#include "dialogs/MessageBox.h"
#include "dialogs/setting/SkinPreview.h"
#include "dialogs/setting/setting.h"
#include "window/Skin.h"
#include "window/pictoform.h"
#include "window/vopaki.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <sys/stat.h>

namespace {

// Skins of the tests: white ground (the outline's transparent colour) filled with one colour, except
// for the top-left pixel, so that the outline is the whole face but that pixel; right of the tall
// part, where the base shape has nothing, the skin shows.
QImage solidSkin(QRgb colour, QSize size = {kFaceWidth, kSkinHeight}) {
    // RGB32 has no alpha, so pixel() returns 0xffRRGGBB, which compares equal to the qRgb values
    // the tests use.
    QImage skin(size, QImage::Format_RGB32);
    skin.fill(colour);
    skin.setPixel(0, 0, qRgb(255, 255, 255));
    return skin;
}

// ThePreviewShowsTheSkinCutToTheUnionOfBothOutlines asserts that the base shape lacks this point,
// so a mask or face contains it only when a skin widens the outline.
constexpr QPoint kRightOfTheTallPart(170, 20);

// What the desktop handed to its handler: a file address or a path.
QString localPath(const QString& arg) {
    return arg.startsWith("file:") ? QUrl(arg).toLocalFile() : arg;
}

// The skin files lie where the program looks for them: its own folder (that of this test program) and
// the user's skin folder (in the tests' private home). Names of the program folder carry a prefix, so
// that what a test leaves there is found and removed.
class SkinTabTest : public FormFixture {
protected:
    // Every name built by inProgram and inUser starts with this, so it also starts every listed
    // row except "Default", e.g. "skintest-blue.bmp".
    static constexpr const char* kPrefix = "skintest-";

    void SetUp() override {
        FormFixture::SetUp();
        // Files left by a run that stopped partway are removed before the test too, so row counts
        // such as the nine rows asserted for damaged bitmaps come out right.
        removeFixtures();
        // Each box is recorded, then answered with the oldest queued answer, or Ok when the queue
        // is empty. A test therefore queues its answers before the click that shows the box.
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
        });
        // Clearing here keeps an earlier test's records from satisfying waitForRecords.
        sandbox::clearRecords();
    }
    void TearDown() override {
        // A dialog left open, for example after a failed assertion, is deleted here. processEvents
        // then runs any queued events while the recording answerer is still installed.
        if (settingForm* d = openSettingDialog())
            delete d;
        QApplication::processEvents();
        msgbox::setTestAnswerer({});
        removeFixtures();
        FormFixture::TearDown();
    }
    void removeFixtures() {
        QDir program(programFolder());
        // QDir::System also lists FIFOs, so the pipes made by the tests are found and removed.
        for (const QString& name :
             program.entryList({QString(kPrefix) + "*"}, QDir::AllEntries | QDir::System)) {
            // remove() fails on folders such as the "folder.bmp" directory, and those are removed
            // recursively instead.
            if (!program.remove(name))
                QDir(program.filePath(name)).removeRecursively();
        }
        // The whole user skin folder goes, so each test starts without it; the Edit test relies on
        // that.
        QDir(userSkinFolder()).removeRecursively();
    }
    static QString programFolder() { return QCoreApplication::applicationDirPath(); }
    // For example, inProgram("blue.bmp") gives "<program folder>/skintest-blue.bmp".
    static QString inProgram(const QString& name) { return programFolder() + "/" + kPrefix + name; }
    static QString inUser(const QString& name) { return userSkinFolder() + "/" + kPrefix + name; }
    // The parent folder is made first because the user skin folder is absent at the start of a
    // test. The path is returned so a call can both write the file and name it.
    static QString save(const QImage& skin, const QString& path) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        EXPECT_TRUE(skin.save(path, "BMP")) << path.toStdString();
        return path;
    }

    void readSettings() {
        // Resetting to defaults before reading keeps keys missing from the file from keeping
        // values from an earlier case.
        AppConfig = AppConfigRecord{};
        appconfig::readGeneral(AppConfig);
        appconfig::readAppearance(AppConfig);
    }
    // The Skin tab button is clicked at (6, 8), inside the button, so the skin panel is in front.
    // With skinInFront false, the dialog keeps whichever panel it opens on.
    settingForm* open(vopaki* launcher = nullptr, bool skinInFront = true) {
        settingForm* d = openSetting(launcher);
        EXPECT_NE(d, nullptr);
        if (d && skinInFront)
            QTest::mouseClick(d->tabButton(settingForm::Skin), Qt::LeftButton, {}, QPoint(6, 8));
        return d;
    }
    // Takes the panel at index settingForm::Skin as a SkinTab.
    static SkinTab* skinTab(settingForm* d) { return static_cast<SkinTab*>(d->tab(settingForm::Skin)); }
    // Gives the row texts from top to bottom, as the list shows them.
    static QStringList rows(SkinTab* t) {
        QStringList texts;
        for (int i = 0; i < t->List2()->count(); ++i)
            texts << t->List2()->item(i)->text();
        return texts;
    }
    static void choose(SkinTab* t, const QString& text) {
        const auto found = t->List2()->findItems(text, Qt::MatchExactly);
        // The text must match exactly one row. An ASSERT in a void helper returns only from the
        // helper, so the calling test carries on after the failure.
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // A click on the row, as a user makes it.
        const QRect r = t->List2()->visualItemRect(found[0]);
        // Clicking the row's centre on the viewport sends the choice through the list's own mouse
        // handling, as a user's click would.
        QTest::mouseClick(t->List2()->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void click(QWidget* parent, const char* name) {
        // Buttons are found by object name, such as "Command13", in the given widget or its
        // children.
        auto* b = parent->findChild<QAbstractButton*>(name);
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QStringList messages() const {
        // Each entry reads "title: text"; damaged() is built in the same form.
        QStringList texts;
        for (const msgbox::Shown& s : shown)
            texts << s.title + ": " + s.text;
        return texts;
    }
    // The entry that messages() should hold after a damaged bitmap is refused.
    static QString damaged() { return QString("警告: ") + SkinTab::kDamaged; }

    // Every box shown since it was last cleared, in order.
    QList<msgbox::Shown> shown;
    // Answers queued for the next boxes; they are consumed first in, first out.
    QList<QMessageBox::StandardButton> answers;
};

TEST_F(SkinTabTest, TheListHoldsDefaultAndTheBitmapsOfBothFoldersAndChoosesTheSavedSkin) {
    const QString blue = save(solidSkin(qRgb(0, 0, 255)), inProgram("blue.bmp"));
    save(solidSkin(qRgb(0, 255, 0)), inProgram("Green.BMP"));
    // Of the files made here, only names ending in ".bmp" or ".BMP" that are plain files are
    // listed. The text file, the folder named "folder.bmp" and the pipe named "pipe.bmp" stay out.
    writeBytes(inProgram("notes.txt"), "not a skin");
    QDir().mkpath(inProgram("folder.bmp"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(inProgram("pipe.bmp")).constData(), 0600), 0);
    const QString red = save(solidSkin(qRgb(255, 0, 0)), inUser("red.bmp"));
    const QString tiny = save(solidSkin(qRgb(9, 9, 9), {1, 1}), inUser("a-tiny.bmp"));
    // This folder is neither the program folder nor the user folder, so its bitmap is listed only
    // when it is the saved skin.
    QTemporaryDir elsewhere;
    const QString other = save(solidSkin(qRgb(255, 255, 0)), elsewhere.filePath("other.bmp"));
    const QImage builtIn = loadBuiltInSkin();
    // Rows from both folders are merged and sorted without regard to case. "skintest-Green.BMP"
    // therefore comes after "skintest-blue.bmp", although 'G' is lower than 'a' in ASCII.
    const QStringList listed = {"Default", "skintest-a-tiny.bmp", "skintest-blue.bmp", "skintest-Green.BMP",
                                "skintest-red.bmp"};

    const struct {
        const char* name;
        QString skinfile;
        int row;
        QImage preview;
    } cases[] = {
        {"the default", "default", 0, builtIn},
        {"what saving Default writes", "Default", 0, builtIn},
        {"a missing file", programFolder() + "/skintest-gone.bmp", 0, builtIn},
        {"a file of the program folder", blue, 2, readSkinFile(blue)},
        {"a file of the user's folder", red, 4, readSkinFile(red)},
        {"a 1 x 1 bitmap", tiny, 1, readSkinFile(tiny)},
    };
    for (const auto& c : cases) {
        writeIni(("[Setting]\nskinfile=" + c.skinfile + "\n").toUtf8());
        readSettings();
        settingForm* d = open();
        SkinTab* t = skinTab(d);
        EXPECT_EQ(rows(t), listed) << c.name;
        EXPECT_EQ(t->List2()->currentRow(), c.row) << c.name;
        EXPECT_FALSE(c.preview.isNull()) << c.name;
        EXPECT_EQ(t->preview()->skin(), c.preview) << c.name;
        // Row 0 is reached from three different saved values, so only the file rows are compared
        // with their paths.
        if (c.row > 0) {
            EXPECT_EQ(t->chosenSkin(), c.skinfile) << c.name;
        }
        // Nothing changed, so closing asks nothing; processEvents lets the dialog go before the
        // next case opens one.
        d->Command5_Click();
        QApplication::processEvents();
    }
    // No case shows a box, not even the missing file, which falls back to Default without a word.
    EXPECT_TRUE(shown.isEmpty()) << messages().join('\n').toStdString();

    // A saved skin that lies elsewhere is offered at the end, so that the list shows what is in use.
    writeIni(("[Setting]\nskinfile=" + other + "\n").toUtf8());
    readSettings();
    settingForm* d = open();
    // The outside bitmap is listed under its bare file name, after every folder row.
    EXPECT_EQ(rows(skinTab(d)), listed + QStringList{"other.bmp"});
    EXPECT_EQ(skinTab(d)->chosenSkin(), other);
    // (50, 50) is inside the face, away from the white top-left pixel, so it shows the yellow of
    // that skin.
    EXPECT_EQ(skinTab(d)->preview()->skin().pixel(50, 50), qRgb(255, 255, 0));

    // 一覧更新 finds a file added since, and chooses the saved skin again.
    save(solidSkin(qRgb(1, 2, 3)), inUser("b-new.bmp"));
    // The user's click on red is not saved. Command9 then reloads the list and selects the saved
    // skin again instead of the clicked row.
    choose(skinTab(d), "skintest-red.bmp");
    click(d, "Command9");
    // "skintest-b-new.bmp" sorts between a-tiny and blue, so it appears third.
    EXPECT_EQ(rows(skinTab(d)).mid(0, 3),
              QStringList({"Default", "skintest-a-tiny.bmp", "skintest-b-new.bmp"}));
    EXPECT_EQ(skinTab(d)->chosenSkin(), other);
}

TEST_F(SkinTabTest, ThePreviewShowsTheSkinCutToTheUnionOfBothOutlines) {
    const QString path = save(solidSkin(qRgb(0, 0, 255)), inProgram("blue.bmp"));
    readSettings();
    settingForm* d = open();
    SkinTab* t = skinTab(d);
    QWidget* picture7 = t->preview()->Picture7();
    const QImage shape = loadBaseShape();
    // The preview picture is exactly the base shape's size, so intersecting with its rectangle
    // clips any part of a skin's outline beyond it.
    EXPECT_EQ(picture7->size(), shape.size());
    const QRegion base = pictureToRegion(shape);
    EXPECT_FALSE(base.contains(kRightOfTheTallPart));

    const struct {
        const char* name;
        const char* row;
        QImage skin;
    } cases[] = {{"built-in skin", "Default", loadBuiltInSkin()},
                 {"a bitmap", "skintest-blue.bmp", readSkinFile(path)}};
    for (const auto& c : cases) {
        choose(t, c.row);
        // The skin's outline leaves out its top-left pixel and covers the point right of the tall
        // part. The union therefore gains that point but, as asserted after the loop, still lacks
        // (0, 0).
        const QRegion expected = base.united(pictureToRegion(c.skin)).intersected(picture7->rect());
        EXPECT_EQ(picture7->mask(), expected) << c.name;
        // What is painted: the skin inside the outline, the desktop's colour outside it.
        const QImage shot = t->preview()->grab().toImage();
        // Outside the mask, the panel's window colour shows through.
        const QColor ground = t->preview()->palette().color(QPalette::Window);
        // Each probe point is checked against whichever side of the expected region it falls on.
        for (const QPoint p : {QPoint(0, 0), QPoint(40, 100), kRightOfTheTallPart, QPoint(179, 275)}) {
            const QColor seen = shot.pixelColor(p);
            if (expected.contains(p))
                EXPECT_EQ(seen, QColor(c.skin.pixel(p))) << c.name << " at " << p.x() << "," << p.y();
            else
                EXPECT_EQ(seen, ground) << c.name << " at " << p.x() << "," << p.y();
        }
    }
    // These checks see the last case, the bitmap, which is the one that widens the outline.
    EXPECT_TRUE(picture7->mask().contains(kRightOfTheTallPart)) << "the bitmap widens the outline";
    EXPECT_FALSE(picture7->mask().contains(QPoint(0, 0)));
}

TEST_F(SkinTabTest, EveryKindOfBarChangeShowsInTheSwatchesAndThePreview) {
    // The settings give distinct values to the three groups: status words (1, 2, 3), text box (40,
    // 255, 255) and text words (7, 8, 9).
    writeIni("[Setting]\nstatuswordscolorr=1\nstatuswordscolorg=2\nstatuswordscolorb=3\n"
             "textboxcolorr=40\ntextboxcolorg=255\ntextboxcolorb=255\n"
             "textboxwordscolorr=7\ntextboxwordscolorg=8\ntextboxwordscolorb=9\n");
    readSettings();
    settingForm* d = open();
    SkinTab* t = skinTab(d);
    // Swatch 0 is status words, 1 is text box and 2 is text words. The bars come three to a group
    // in the same order, so bar 3 is the text box's red.
    auto swatch = [&](int g) { return t->Picture5(g)->palette().color(QPalette::Window); };
    auto textBox = [&] { return t->preview()->Text4()->palette().color(QPalette::Base); };
    EXPECT_EQ(swatch(0), QColor(1, 2, 3));
    EXPECT_EQ(swatch(1), QColor(40, 255, 255));
    EXPECT_EQ(swatch(2), QColor(7, 8, 9));
    EXPECT_EQ(t->preview()->Label12()->palette().color(QPalette::WindowText), QColor(1, 2, 3));
    EXPECT_EQ(textBox(), QColor(40, 255, 255));
    EXPECT_EQ(t->preview()->Text4()->palette().color(QPalette::Text), QColor(7, 8, 9));

    // The "Text Box" red bar (index 3) moved each way a user can move it.
    QScrollBar* red = t->HScroll2(3);
    const struct {
        const char* how;
        std::function<void()> move;
    } ways[] = {
        {"an arrow", [&] { red->triggerAction(QAbstractSlider::SliderSingleStepSub); }},
        {"a click on the track", [&] { red->triggerAction(QAbstractSlider::SliderPageStepSub); }},
        {"a key", [&] { QTest::keyClick(red, Qt::Key_Left); }},
        {"the thumb dragged",
         [&] {
             // While the slider is held down, a position change counts as a drag, as with the
             // mouse; releasing it ends the drag with the value at 0.
             red->setSliderDown(true);
             red->setSliderPosition(0);
             red->setSliderDown(false);
         }},
    };
    for (const auto& w : ways) {
        const int before = red->value();
        w.move();
        // Each way must really move the bar, so the drag, which comes last, also starts from a
        // value above 0.
        EXPECT_NE(red->value(), before) << w.how;
        // The swatch and the preview's text box follow the bar's new value, whichever way it was
        // moved.
        EXPECT_EQ(swatch(1), QColor(red->value(), 255, 255)) << w.how;
        EXPECT_EQ(textBox(), QColor(red->value(), 255, 255)) << w.how;
    }
    EXPECT_EQ(textBox(), QColor(0, 255, 255)) << "cyan";
    EXPECT_EQ(swatch(0), QColor(1, 2, 3)) << "the other groups keep their colours";
    // Moving bars changes only the dialog; AppConfig keeps the value read at the start until
    // Command13 saves.
    EXPECT_EQ(AppConfig.textboxcolor.r, 40) << "nothing is saved before its button";
}

TEST_F(SkinTabTest, SavingWritesTheTenKeysInOrderAndReshapesAndRecoloursTheRunningLauncher) {
    writeIni("[Setting]\nfirststartup=0\n");
    readSettings();
    const QString path = save(solidSkin(qRgb(0, 0, 255)), inUser("blue.bmp"));
    // A launcher loaded with the built-in skin; before is its outline, which lacks the point right
    // of the tall part.
    vopaki w;
    w.load();
    const QRegion before = w.shape();
    ASSERT_FALSE(before.contains(kRightOfTheTallPart));
    // The launcher is handed to the dialog, so saving applies the new skin and colours to it.
    settingForm* d = open(&w);
    SkinTab* t = skinTab(d);
    choose(t, "skintest-blue.bmp");
    // Bars 0–8 take 10 to 90. Status words get (10, 20, 30), text box (40, 50, 60) and text words
    // (70, 80, 90).
    const int values[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90}; // status words, text box, text words
    for (int i = 0; i < 9; ++i)
        t->HScroll2(i)->setValue(values[i]);
    click(t, "Command13");

    // The existing firststartup key stays first. The ten keys follow in an order unlike the bars':
    // skinfile, then text box, text words and status words.
    const QByteArray expected = "[Setting]\nfirststartup=0\nskinfile=" + path.toUtf8() +
                                "\ntextboxcolorr=40\ntextboxcolorg=50\ntextboxcolorb=60\n"
                                "textboxwordscolorr=70\ntextboxwordscolorg=80\ntextboxwordscolorb=90\n"
                                "statuswordscolorr=10\nstatuswordscolorg=20\nstatuswordscolorb=30\n";
    EXPECT_EQ(iniBytes(), expected);
    EXPECT_EQ(AppConfig.skinfile, path);
    EXPECT_EQ(AppConfig.textboxcolor.color(), QColor(40, 50, 60));

    // The running window, hidden while the dialog is open, has the skin, the outline and the colours.
    const QImage skin = readSkinFile(path);
    EXPECT_EQ(w.skin(), skin);
    // With the wider outline, the face shows the blue skin at a point the base shape alone leaves
    // out.
    EXPECT_EQ(w.face().pixel(kRightOfTheTallPart), qRgb(0, 0, 255));
    // (Of the skin, the part the window's size shows.)
    const QRegion shape =
        pictureToRegion(loadBaseShape()).united(pictureToRegion(skin, loadBaseShape().size()));
    EXPECT_EQ(w.shape(), shape);
    // The native window's mask matches the shape, so the reshaping reaches the window itself and
    // not only the widget.
    EXPECT_EQ(w.windowHandle()->mask(), shape);
    EXPECT_EQ(w.Text1()->palette().color(QPalette::Base), QColor(40, 50, 60));
    EXPECT_EQ(w.Text1()->palette().color(QPalette::Text), QColor(70, 80, 90));
    EXPECT_EQ(w.Label2()->palette().color(QPalette::WindowText), QColor(10, 20, 30));

    // Saved, closing asks nothing; the next start takes the saved skin from the user's folder.
    d->Command5_Click();
    EXPECT_TRUE(shown.isEmpty()) << messages().join('\n').toStdString();
    readSettings();
    // A fresh launcher built from the re-read settings finds the saved path in the user folder and
    // gets the same skin and outline.
    vopaki again;
    again.load();
    EXPECT_EQ(again.skin(), skin);
    EXPECT_EQ(again.shape(), shape);

    // "Default" saved: the built-in skin and outline come back.
    d = open(&w);
    choose(skinTab(d), "Default");
    click(skinTab(d), "Command13");
    // The row text "Default" is what gets written as the skinfile value.
    EXPECT_EQ(getIniString("Setting", "skinfile", {}), "Default");
    EXPECT_EQ(w.skin(), w.builtInSkin());
    EXPECT_EQ(w.shape(), before);
    EXPECT_EQ(w.windowHandle()->mask(), before);
    d->Command5_Click();
    EXPECT_TRUE(shown.isEmpty()) << messages().join('\n').toStdString();
}

TEST_F(SkinTabTest, ADamagedBitmapIsRefusedWithTheMessageAndDefaultIsChosen) {
    const QString good = save(solidSkin(qRgb(0, 0, 255)), inProgram("a-good.bmp"));
    const QByteArray goodBytes = readBytes(good);
    const struct {
        const char* name;
        QByteArray bytes;
    } files[] = {
        {"truncated", goodBytes.left(goodBytes.size() / 3)},
        {"text", "これは絵ではありません\n"},
        {"zero", bmp::file(0, 0, 24, bmp::Rgb, {}, {})},
        {"huge", bmp::claiming(10000, 10000)},
    };
    for (const auto& f : files)
        writeBytes(inProgram(QString(f.name) + ".bmp"), f.bytes);
    // Listed as plain files; by the time they are clicked, gone or no longer plain files.
    for (const char* name : {"deleted", "fifo", "folder"})
        writeBytes(inProgram(QString(name) + ".bmp"), goodBytes);
    readSettings();
    settingForm* d = open();
    SkinTab* t = skinTab(d);
    // Default plus a-good, the four damaged files and the three changed later make 9 rows.
    ASSERT_EQ(t->List2()->count(), 9);
    QFile::remove(inProgram("deleted.bmp"));
    QFile::remove(inProgram("fifo.bmp"));
    // The pipe and the folder replace files that were already listed, so the stale rows now point
    // at things that are not plain files.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inProgram("fifo.bmp")).constData(), 0600), 0);
    QFile::remove(inProgram("folder.bmp"));
    QDir().mkpath(inProgram("folder.bmp"));

    // None of the refusals below may change the settings file.
    const QByteArray before = iniBytes();
    for (const char* name : {"truncated", "text", "zero", "huge", "deleted", "fifo", "folder"}) {
        // Starting each round from the good bitmap shows that the refusal resets the preview,
        // rather than leaving an earlier Default in place.
        choose(t, "skintest-a-good.bmp");
        ASSERT_EQ(t->preview()->skin().pixel(50, 50), qRgb(0, 0, 255));
        // Only the boxes from this click are compared.
        shown.clear();
        choose(t, QString("skintest-%1.bmp").arg(name));
        EXPECT_EQ(messages(), QStringList{damaged()}) << name;
        if (!shown.isEmpty()) {
            EXPECT_EQ(shown[0].icon, QMessageBox::Critical) << name;
        }
        EXPECT_EQ(t->List2()->currentRow(), 0) << name;
        EXPECT_EQ(t->preview()->skin(), loadBuiltInSkin()) << name;
    }
    EXPECT_EQ(iniBytes(), before);

    // A bitmap damaged after it was chosen is refused when saving, and nothing is written.
    choose(t, "skintest-a-good.bmp");
    // The file is cut to 100 bytes after it was chosen, so only the check made when saving can
    // catch it.
    writeBytes(good, goodBytes.left(100));
    shown.clear();
    click(t, "Command13");
    EXPECT_EQ(messages(), QStringList{damaged()});
    EXPECT_EQ(iniBytes(), before);
    // The refused save leaves AppConfig at the value read at the start.
    EXPECT_EQ(AppConfig.skinfile, "default");
    // The choice is still pending, so closing asks; Yes lets the dialog close.
    answers << QMessageBox::Yes; // the choice was not saved: closing asks
    d->Command5_Click();
}

TEST_F(SkinTabTest, ClosingWithUnsavedSkinChangesAsksWhicheverPanelIsInFront) {
    save(solidSkin(qRgb(0, 0, 255)), inProgram("blue.bmp"));
    const QString text = "スキンファイル または vopakidockのデザインが変更されていますが、\n"
                         "変更後のスキン設定が保存されていません。\n\n"
                         "保存しないで終了すると変更が無効になりますが、よろしいですか？";
    const struct {
        const char* name;
        std::function<void(SkinTab*)> change;
        bool asks;
    } cases[] = {
        {"nothing changed", [](SkinTab*) {}, false},
        {"a colour", [](SkinTab* t) { t->HScroll2(4)->triggerAction(QAbstractSlider::SliderSingleStepSub); },
         true},
        {"the skin", [](SkinTab* t) { choose(t, "skintest-blue.bmp"); }, true},
        {"both",
         [](SkinTab* t) {
             choose(t, "skintest-blue.bmp");
             t->HScroll2(0)->setValue(0);
         },
         true},
        {"a colour moved and moved back",
         [](SkinTab* t) {
             // The move and the move back count as no change, so the check compares the end state
             // with the starting values, not whether a bar was touched.
             t->HScroll2(8)->setValue(100);
             t->HScroll2(8)->setValue(0);
         },
         false},
        {"changed, then saved",
         [](SkinTab* t) {
             // Saving makes the changed values the new starting point, so closing asks nothing.
             choose(t, "skintest-blue.bmp");
             click(t, "Command13");
         },
         false},
    };
    for (const auto& c : cases) {
        // The question must come whichever panel is in front when the dialog closes.
        for (const int panel : {int(settingForm::Skin), int(settingForm::General)}) {
            const QString what = QString("%1, panel %2 in front").arg(c.name).arg(panel);
            // The saved skin is a missing file, so the dialog starts on Default and choosing blue
            // counts as a change.
            writeIni("[Setting]\nskinfile=" + (programFolder() + "/skintest-gone.bmp").toUtf8() + "\n");
            readSettings();
            settingForm* d = open();
            c.change(skinTab(d));
            QTest::mouseClick(d->tabButton(panel), Qt::LeftButton, {}, QPoint(6, 8));
            // These are captured before closing so that, after Yes, the test can show that nothing
            // unsaved was written.
            const QString skinfile = getIniString("Setting", "skinfile", {});
            const RgbSetting status = AppConfig.statuswordscolor;
            shown.clear();
            // The first question is answered No; the dialog must stay open.
            answers = {QMessageBox::No};
            // The guarded pointer becomes null once the dialog is deleted, which is how qWaitFor
            // sees that it closed.
            QPointer<settingForm> alive(d);
            // Command5_Click returns true when the dialog goes ahead and closes, so it returns
            // false exactly when the question is asked and answered No.
            EXPECT_EQ(d->Command5_Click(), !c.asks) << what.toStdString();
            if (!c.asks) {
                EXPECT_TRUE(shown.isEmpty()) << what.toStdString();
                EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
                continue;
            }
            ASSERT_EQ(shown.size(), 1) << what.toStdString();
            EXPECT_EQ(shown[0].title, "vopakidock - 確認");
            EXPECT_EQ(shown[0].text, text);
            EXPECT_EQ(shown[0].icon, QMessageBox::Question);
            EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_TRUE(d->isVisible()) << "No keeps the dialog open: " << what.toStdString();
            // The second close is answered Yes, which closes the dialog without saving.
            answers = {QMessageBox::Yes};
            EXPECT_TRUE(d->Command5_Click()) << what.toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }));
            // Yes drops the changes: the saved skin and colours stay.
            EXPECT_EQ(getIniString("Setting", "skinfile", {}), skinfile) << what.toStdString();
            EXPECT_EQ(AppConfig.statuswordscolor.color(), status.color()) << what.toStdString();
        }
    }
}

TEST_F(SkinTabTest, EditOpensTheBitmapInItsApplicationAndOpenFolderTheUserSkinFolder) {
    const QString path = save(solidSkin(qRgb(0, 0, 255)), inProgram("blue.bmp"));
    readSettings();
    vopaki w;
    w.load();
    settingForm* d = open(&w);
    SkinTab* t = skinTab(d);

    // Nothing is opened for "Default". The single record waited for below, with no clear in
    // between, shows that only the second click opened anything.
    click(t, "Command10"); // "Default": nothing
    choose(t, "skintest-blue.bmp");
    click(t, "Command10");
    QList<sandbox::Record> records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1) << "画像編集 opened one thing";
    // The recorded argument may be a file: URL or a path; localPath brings both forms to a path.
    EXPECT_EQ(localPath(records[0].args.value(0)), path);

    // removeFixtures deleted the folder, so this click also tests that Command12 creates it.
    ASSERT_FALSE(QFileInfo::exists(userSkinFolder()));
    sandbox::clearRecords();
    click(t, "Command12");
    EXPECT_TRUE(QFileInfo(userSkinFolder()).isDir()) << "made when missing";
    records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    // Both sides go through canonicalPath, so a trailing slash or a symlink in the path does not
    // cause a mismatch.
    EXPECT_EQ(QDir(localPath(records[0].args.value(0))).canonicalPath(),
              QDir(userSkinFolder()).canonicalPath());
    EXPECT_TRUE(shown.isEmpty()) << messages().join('\n').toStdString();
}

} // namespace
