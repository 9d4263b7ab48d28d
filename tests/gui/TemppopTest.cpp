/*
 * Tests the launcher's popup menus and what their items do. The slot menu pops on a right press
 * over a grid cell and offers register or change, delete, home page and target. The settings
 * button's menu pops on a right release and opens the program folder and its guide pages. SetUp
 * loads a launcher with a fixed cursor, builds the menus from it and attaches them. Boxes are
 * recorded and answered with the answer field, and things opened are observed through the
 * sandbox's records.
 */
#include "window/temppop.h"
#include "DialogHelpers.h"
#include "FormHelpers.h"
#include "Sandbox.h"
#include "dialogs/MessageBox.h"
#include "dialogs/addicon.h"
#include "window/Grid.h"
#include "window/vopaki.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

QImage solidIcon(QColor c) {
    // A 32x32 opaque red image, used as a slot's icon so the face's pixels show whether the icon
    // is drawn.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(c);
    return img;
}

// What a record's one argument names: a path, or a file: address of one.
QString openedPath(const sandbox::Record& r) {
    // Any other argument count yields text such as "<2 arguments>", which matches no path and
    // makes the failure readable.
    if (r.args.size() != 1)
        return QStringLiteral("<%1 arguments>").arg(r.args.size());
    const QUrl url(r.args[0]);
    // A file: URL gives its local path; a plain path parses with no scheme, is not a local-file
    // URL, and is returned as it is.
    return url.isLocalFile() ? url.toLocalFile() : r.args[0];
}

class TemppopTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        sandbox::clearRecords();
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return answer;
        });
        // Both are set before load(), so the launcher is built with them.
        AppConfig.maxicon = 28;
        AppConfig.lastScrollRow = 7;
        w = std::make_unique<vopaki>();
        // A fixed cursor position and a setter that does nothing keep the tests independent of the
        // real pointer.
        w->setCursorFunctions([] { return QPoint(500, 500); }, [](QPoint) {});
        w->load();
        menus = std::make_unique<temppop>(w.get());
        // Attaching the menus lets the launcher's mouse handling pop them.
        w->setTemppop(menus.get());
    }
    void TearDown() override {
        // The menus were made from the launcher, so they are released before it.
        menus.reset();
        w.reset();
        msgbox::setTestAnswerer({});
        FormFixture::TearDown();
    }
    // Fills every field of the slot, then writes it to the settings file with saveItem.
    void registerSlot(int n, const QString& path) {
        AppItem& item = appItems[n];
        item.appFlag = kindApplication;
        item.appPath = path;
        item.appIconPath = QStringLiteral("/icons/x.png");
        item.appToolTip = QStringLiteral("登録 済み");
        item.appiconNum = 2;
        item.appiconFlag = 1;
        item.appHPAddress = QStringLiteral("https://example.org/ソフト?a=1");
        item.appIconHandle = IconHandle(solidIcon(Qt::red));
        saveItem(n);
    }
    static QPointF cellCentre(int pageSlot) {
        // Cells sit two to a row and 34 pixels apart from an offset of 4, with the centre 16
        // further in. Slot 5 gives column 0 and row 2, so the point is (20, 88).
        const int c = (pageSlot - 1) % 2, r = (pageSlot - 1) / 2;
        return QPointF(4 + 34 * c + 16, 4 + 34 * r + 16);
    }
    // The menu that pops up while `act` runs, with the captions of its items and whether each is
    // enabled; the menu is then closed without a choice.
    QStringList popupOf(const std::function<void()>& act, QMenu** which) {
        QStringList items;
        // Queued before act(), the timer fires while act() waits in the popup, which is then the
        // active popup widget.
        QTimer::singleShot(0, [&] {
            auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            *which = popup;
            if (!popup)
                return;
            for (QAction* a : popup->actions())
                items << a->text() + (a->isEnabled() ? "" : " (disabled)");
            // Closing without a choice lets act() return with no item triggered.
            popup->close();
        });
        act();
        return items;
    }

    std::unique_ptr<vopaki> w;
    std::unique_ptr<temppop> menus;
    QList<msgbox::Shown> shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

TEST_F(TemppopTest, RightPressOnAnySlotPopsTheSlotMenuWithAllItemsEnabled) {
    registerSlot(2, sandbox::recorderPath());
    // Slot 2 is registered and slot 5 empty; both must give the same menu with every item enabled.
    for (int slot : {2, 5}) { // registered and empty
        QMenu* popped = nullptr;
        const QStringList items = popupOf(
            [&] {
                sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(slot), Qt::RightButton,
                          Qt::RightButton);
            },
            &popped);
        EXPECT_EQ(popped, menus->cmdApp) << slot;
        EXPECT_EQ(items, (QStringList{"登録・変更", "登録削除", "このソフトのホームページへ", "ターゲット"}));
        EXPECT_EQ(currentSlot, slot);
        // The release ends the press, so the next round starts from no button held.
        sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(slot), Qt::RightButton, Qt::NoButton);
    }
}

TEST_F(TemppopTest, RegisterOrChangeOpensTheRegistrationDialogForTheSlot) {
    registerSlot(5, sandbox::recorderPath());
    w->show();
    // The launcher is visible and open before the item runs, so the test can see both change.
    w->openWindow();
    currentSlot = 5;
    menus->cmdApps[0]->trigger();
    addicon* dialog = openRegistrationDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->slot(), 5);
    EXPECT_EQ(dialog->selectedKind(), kindApplication) << "the slot's registration is shown";
    EXPECT_FALSE(w->isVisible()) << "the launcher is out of sight while the dialog is open";
    EXPECT_FALSE(w->windowOpen());
    // Command2 cancels the dialog; the launcher comes back and the slot keeps its registration.
    dialog->Command2_Click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return openRegistrationDialog() == nullptr; }));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(appItems[5].appPath, sandbox::recorderPath()) << "cancelled: nothing changed";
}

TEST_F(TemppopTest, DeleteAnsweredYesEmptiesTheSlotInMemoryAndFile) {
    writeIni("[Setting]\nfirststartup=0\n");
    registerSlot(3, sandbox::recorderPath());
    registerSlot(4, sandbox::recorderPath());
    w->redrawGrid();
    // The centre of slot 3's icon in row 0 of the grid, where the red icon shows before the
    // delete.
    const QPoint iconCentre = grid::iconRect(grid::cellOf(3, 0)).center();
    ASSERT_EQ(w->face().pixel(iconCentre), QColor(Qt::red).rgb());
    currentSlot = 3;
    menus->cmdApps[1]->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "登録削除の確認");
    EXPECT_EQ(shown[0].text, "登録を削除してもよろしいですか？");
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);

    const AppItem& item = appItems[3];
    // Yes resets the slot's fields to the empty ones: a " " path and icon path, icon number 1 and
    // no tooltip.
    EXPECT_EQ(item.appFlag, kindEmpty);
    EXPECT_EQ(item.appiconFlag, 0);
    EXPECT_EQ(item.appPath, " ");
    EXPECT_EQ(item.appIconPath, " ");
    EXPECT_EQ(item.appiconNum, 1);
    EXPECT_TRUE(item.appToolTip.isEmpty());
    EXPECT_NE(w->face().pixel(iconCentre), QColor(Qt::red).rgb()) << "the slot shows as empty at once";

    // The section line stays, without keys; the other slot is untouched.
    const QString text = QString::fromUtf8(iniBytes());
    const qsizetype at = text.indexOf("[item_3]");
    ASSERT_GE(at, 0);
    // The section line "[item_3]" is kept with no keys, so "[item_4]" follows it directly.
    EXPECT_TRUE(text.mid(at).startsWith("[item_3]\n[item_4]")) << text.toStdString();
    loadItem(3);
    EXPECT_EQ(appItems[3].appFlag, kindEmpty) << "a restart keeps it empty";
    loadItem(4);
    EXPECT_EQ(appItems[4].appFlag, kindApplication);
}

TEST_F(TemppopTest, DeleteAnsweredNoOrOnAnEmptySlotChangesNothing) {
    registerSlot(3, sandbox::recorderPath());
    const QByteArray before = iniBytes();
    answer = QMessageBox::No;
    currentSlot = 3;
    // Answered No, the registration stays in memory and the file is unchanged.
    menus->cmdApps[1]->trigger();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(appItems[3].appFlag, kindApplication);
    EXPECT_EQ(appItems[3].appPath, sandbox::recorderPath());
    EXPECT_EQ(appItems[3].appToolTip, "登録 済み");
    EXPECT_EQ(iniBytes(), before);

    shown.clear();
    // Slot 9 holds nothing, so the delete returns without showing a box.
    currentSlot = 9;
    menus->cmdApps[1]->trigger();
    EXPECT_TRUE(shown.isEmpty()) << "an empty slot is not asked about";
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(TemppopTest, TargetOpensTheFolderThatHoldsItInTheFileManager) {
    const QString folder = dir.filePath("ツール 置き場");
    QDir().mkpath(folder);
    // The registered path is a file inside a folder whose name has a space and non-ASCII letters;
    // the folder is what gets opened.
    registerSlot(5, folder + "/app.bin");
    currentSlot = 5;
    menus->cmdApps[3]->trigger();
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(QDir(openedPath(records[0])).canonicalPath(), QDir(folder).canonicalPath());

    // An empty slot, as the menu leaves it after a delete: nothing.
    sandbox::clearRecords();
    currentSlot = 6;
    // " " is the path a delete leaves behind; Target must open nothing for it.
    appItems[6].appPath = QStringLiteral(" ");
    menus->cmdApps[3]->trigger();
    // Nothing is expected, so the test waits a fixed 300 ms before checking that no record came.
    QTest::qWait(300);
    EXPECT_TRUE(sandbox::records().isEmpty());
}

TEST_F(TemppopTest, HomePageGoesThroughTheCommandBox) {
    registerSlot(7, sandbox::recorderPath());
    w->openWindow();
    currentSlot = 7;
    menus->cmdApps[2]->trigger();
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    // The home page address, with its non-ASCII path and query, reaches the opener intact.
    EXPECT_EQ(QUrl(records[0].args.value(0)), QUrl("https://example.org/ソフト?a=1"));
    EXPECT_FALSE(w->windowOpen()) << "what the command box opens hides the window";
}

TEST_F(TemppopTest, SettingsButtonRightReleasePopsItsMenuAndItsItemsOpenTheProgramsPages) {
    // The rectangle of the fifth command button; the press and release land 3 pixels inside its
    // top-left corner.
    const ControlRect& button = w->layout().cmdRects[4];
    const QPointF at(button.left + 3, button.top + 3);
    QMenu* popped = nullptr;
    const QStringList items = popupOf(
        [&] {
            sendMouse(w.get(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
            sendMouse(w.get(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
        },
        &popped);
    EXPECT_EQ(popped, menus->cmdRightSetting);
    EXPECT_EQ(items, (QStringList{"vopakidock のフォルダを開く", "vopakidock のHomePageを開く",
                                  "vopakidock HTML Help を開く"}));

    const QString folder = QCoreApplication::applicationDirPath();
    // The items open, in menu order, the program folder, the guide's index page and the help index
    // page, each relative to the program's folder.
    const QString expected[] = {folder, folder + "/guide/index.html", folder + "/guide/help/index.html"};
    for (int i = 0; i < 3; ++i) {
        sandbox::clearRecords();
        menus->cmdRightSettings[i]->trigger();
        const auto records = sandbox::waitForRecords(1);
        ASSERT_EQ(records.size(), 1) << i;
        EXPECT_EQ(QFileInfo(openedPath(records[0])).canonicalFilePath(),
                  QFileInfo(expected[i]).canonicalFilePath())
            << i;
        EXPECT_TRUE(QFileInfo(expected[i]).exists()) << "the guide lies beside the program";
    }
}

} // namespace
