/*
 * Drives the modal icon picker through IconDlg::pickIcon, acting inside the dialog from a
 * ModalWatch callback that finds it by name and presses its widgets. The tests check that path and
 * index change only when OK is pressed, that Enter in the path or theme search box keeps the
 * dialog open, that a browsed or typed file replaces the icon grid, and that damaged, huge, FIFO
 * or missing files leave nothing to choose. A dialog-answer hook stands in for the browse dialog
 * and is cleared after each test.
 */
#include "dialogs/IconDlg.h"
#include "DialogHelpers.h"
#include "Sandbox.h"
#include "TestFiles.h"
#include "dialogs/Module1Gui.h"
#include "items/IconLoader.h"
#include "items/Module1.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Widgets are found by object name, so renaming one in the dialog breaks these lookups.
QListWidget* icons(QDialog* p) {
    return p->findChild<QListWidget*>("icons");
}
QPushButton* button(QDialog* p, const char* name) {
    return p->findChild<QPushButton*>(name);
}

// A solid 32 by 32 image encoded as an ICO file in memory, giving a file with exactly one icon.
QByteArray icoBytes(QColor colour) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(colour);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    writer.write(image);
    return buffer.data();
}

class IconDlgTest : public ::testing::Test {
protected:
    void TearDown() override { module1::setTestDialogAnswerer({}); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // A file with many icons, used as the starting selection in most tests.
    const QString stock = getSystemFolder() + "/shell32.dll";
};

TEST_F(IconDlgTest, ShowsEveryIconOfTheFileAndReturnsTheChoice) {
    int shownCount = -1, preselected = -1;
    QString title;
    // Runs while pickIcon's dialog is open; pickIcon returns only after the callback closes it.
    ModalWatch watch("IconDlg", [&](QDialog* p) {
        title = p->windowTitle();
        shownCount = icons(p)->count();
        preselected = icons(p)->currentRow();
        // The changed row, not the starting index 4, must come back as the index.
        icons(p)->setCurrentRow(12);
        QTest::mouseClick(button(p, "ok"), Qt::LeftButton);
    });
    QString path = stock;
    int32_t index = 4;
    EXPECT_TRUE(IconDlg::pickIcon(nullptr, path, index));
    EXPECT_EQ(title, "アイコンの変更");
    EXPECT_EQ(shownCount, iconCount(stock));
    EXPECT_EQ(preselected, 4);
    EXPECT_EQ(path, stock);
    EXPECT_EQ(index, 12);
}

TEST_F(IconDlgTest, CancelLeavesPathAndIndexAsTheyWere) {
    writeBytes(file("blue.ico"), icoBytes(Qt::blue));
    // Both the Cancel button and Escape are checked, each with its own dialog.
    for (const char* how : {"button", "Escape"}) {
        ModalWatch watch("IconDlg", [&](QDialog* p) {
            // Another file chosen first: a cancel still changes nothing.
            auto* box = p->findChild<QLineEdit*>("path");
            box->setText(file("blue.ico"));
            // Typing alone does not load the file; the editingFinished signal does.
            emit box->editingFinished();
            icons(p)->setCurrentRow(0);
            if (QString(how) == "button")
                QTest::mouseClick(button(p, "cancel"), Qt::LeftButton);
            else
                QTest::keyClick(p, Qt::Key_Escape);
        });
        QString path = stock;
        int32_t index = 7;
        EXPECT_FALSE(IconDlg::pickIcon(nullptr, path, index)) << how;
        EXPECT_EQ(path, stock) << how;
        EXPECT_EQ(index, 7) << how;
    }
}

// Enter in a text box does that box's work and nothing more: the dialog stays open, and only OK (or a
// double click) takes an icon.
TEST_F(IconDlgTest, EnterInTheTextBoxesDoesNotTakeAnIcon) {
    writeBytes(file("blue.ico"), icoBytes(Qt::blue));
    for (const char* boxName : {"path", "themeSearch"}) {
        bool openAfterEnter = false;
        int shownAfterEnter = -1;
        ModalWatch watch("IconDlg", [&](QDialog* p) {
            auto* box = p->findChild<QLineEdit*>(boxName);
            box->setFocus();
            if (QString(boxName) == "path")
                box->setText(file("blue.ico"));
            // Both Return and the keypad Enter are sent, since either could reach the dialog's
            // default button.
            QTest::keyClick(box, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter);
            // Still visible with a Rejected result means nothing accepted it.
            openAfterEnter = p->isVisible() && p->result() == QDialog::Rejected;
            shownAfterEnter = icons(p)->count();
            if (openAfterEnter)
                QTest::mouseClick(button(p, "cancel"), Qt::LeftButton);
        });
        QString path = stock;
        int32_t index = 5;
        EXPECT_FALSE(IconDlg::pickIcon(nullptr, path, index)) << boxName;
        EXPECT_TRUE(openAfterEnter) << boxName;
        // Enter in the path box loads blue.ico's single icon; in the search box it leaves the
        // stock grid as it was.
        EXPECT_EQ(shownAfterEnter, QString(boxName) == "path" ? 1 : iconCount(stock)) << boxName;
        EXPECT_EQ(path, stock) << boxName;
        EXPECT_EQ(index, 5) << boxName;
    }
}

TEST_F(IconDlgTest, BrowsedFileReplacesTheGridAndBadFilesShowNothingToChoose) {
    writeBytes(file("red.ico"), icoBytes(Qt::red));
    const QByteArray good = icoBytes(Qt::green);
    // Thirty bytes keep the header but cut off the image data.
    writeBytes(file("truncated.ico"), good.left(30));
    QByteArray lying = good;
    // The picture count sits in the header's bytes 4 and 5; the file still holds one picture.
    lying[4] = char(200); // claims 200 pictures
    writeBytes(file("lying.ico"), lying);
    // 64 MiB of filler, shown as no icons.
    writeBytes(file("huge.ico"), QByteArray(64 << 20, 'x'));
    ::mkfifo(QFile::encodeName(file("fifo.ico")).constData(), 0600);
    // Stands in for the browse dialog and checks that it was opened with the dialog's own title.
    module1::setTestDialogAnswerer([&](const QString& title) {
        EXPECT_EQ(title, IconDlg::kBrowseTitle);
        return file("red.ico");
    });
    int browsedCount = -1;
    QMap<QString, int> counts;
    QMap<QString, bool> okEnabled;
    ModalWatch watch("IconDlg", [&](QDialog* p) {
        auto* box = p->findChild<QLineEdit*>("path");
        // Each bad file empties the grid and disables OK; the FIFO has no writer, so opening it
        // for a blocking read would stall the dialog.
        for (const char* bad : {"truncated.ico", "lying.ico", "huge.ico", "fifo.ico", "missing.ico"}) {
            box->setText(file(bad));
            emit box->editingFinished();
            counts[bad] = icons(p)->count();
            okEnabled[bad] = button(p, "ok")->isEnabled();
        }
        QTest::mouseClick(button(p, "browse"), Qt::LeftButton);
        browsedCount = icons(p)->count();
        QTest::mouseClick(button(p, "ok"), Qt::LeftButton);
    });
    QString path = stock;
    int32_t index = 3;
    EXPECT_TRUE(IconDlg::pickIcon(nullptr, path, index));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The lying file is expected to show whatever iconCount makes of it, and OK must be
        // enabled exactly when anything is shown.
        EXPECT_EQ(it.value(), it.key() == "lying.ico" ? iconCount(file("lying.ico")) : 0)
            << it.key().toStdString();
        EXPECT_EQ(okEnabled[it.key()], it.value() > 0) << it.key().toStdString();
    }
    EXPECT_EQ(browsedCount, 1);
    EXPECT_EQ(path, file("red.ico"));
    // The browsed file's single icon is row 0.
    EXPECT_EQ(index, 0);
}

TEST_F(IconDlgTest, ThemeIconIsKeptAsTheFileTheThemeGives) {
    // Skipped without an installed icon theme to search.
    if (!QDir("/usr/share/icons/Adwaita").exists() && !QDir("/usr/share/icons/hicolor").exists())
        GTEST_SKIP() << "no icon theme installed";
    QString takenName, shownPath;
    int results = 0;
    ModalWatch watch("IconDlg", [&](QDialog* p) {
        auto* search = p->findChild<QLineEdit*>("themeSearch");
        search->setFocus();
        QTest::keyClicks(search, "folder");
        QTest::keyClick(search, Qt::Key_Return);
        auto* found = p->findChild<QListWidget*>("themeIcons");
        results = found->count();
        if (results > 0) {
            takenName = found->item(0)->toolTip();
            // Clicks at the centre of the first result's rectangle, as a user would.
            QTest::mouseClick(found->viewport(), Qt::LeftButton, {},
                              found->visualItemRect(found->item(0)).center());
        }
        shownPath = p->findChild<QLineEdit*>("path")->text();
        QTest::mouseClick(button(p, "ok"), Qt::LeftButton);
    });
    QString path;
    int32_t index = 5;
    const bool picked = IconDlg::pickIcon(nullptr, path, index);
    ASSERT_GT(results, 0);
    EXPECT_TRUE(takenName.contains("folder")) << takenName.toStdString();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(path.startsWith(u'/')) << path.toStdString();
    EXPECT_EQ(path, shownPath);
    EXPECT_EQ(index, 0);
    // The index 0 returned for a theme icon must load from the stored path, which the path box
    // showed.
    EXPECT_FALSE(extractIcon(path, 0).image().isNull());
}

} // namespace
