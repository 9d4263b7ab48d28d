/*
 * GUI tests for the vopaki icon grid and the mouse handling around it. They cover painting slots,
 * scrolling, hover and status texts, clicking to launch, dragging to swap slots, and the timer
 * that parks the window again. The fixture gives a grid of 28 slots that can scroll down to row 7,
 * and a pointer that it controls and whose moves it logs. Slots are filled straight in appItems
 * and the tests drive the window with synthetic mouse, wheel and enter events, or call timerTick
 * directly. Launches, menus and saved slots are checked through the sandbox's records, a signal
 * spy and the settings file.
 */
#include "FormHelpers.h"
#include "Sandbox.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "platform/KeyHook.h"
#include "settings/ClipMemo.h"
#include "window/Grid.h"
#include "window/vopaki.h"

#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

namespace {

// A 32 × 32 icon of one colour with a transparent top-left pixel, so a test can tell icon pixels
// from the skin showing through.
QImage solidIcon(QColor c) {
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(c);
    img.setPixel(0, 0, qRgba(0, 0, 0, 0)); // a transparent corner
    return img;
}

class VopakiGridTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        sandbox::clearRecords();
        // 28 icons and a last scroll row of 7 are the limits that the scroll and painting checks
        // below rely on.
        AppConfig.maxicon = 28;
        AppConfig.lastScrollRow = 7;
        AppConfig.closeLimitTime = 1000;
        w = std::make_unique<vopaki>();
        // The window reads the pointer from cursor and moves it by writing there, and each move is
        // logged so a test can check it.
        w->setCursorFunctions([this] { return cursor; },
                              [this](QPoint p) {
                                  cursor = p;
                                  cursorMoves.append(p);
                              });
        w->load();
    }
    void TearDown() override {
        w.reset();
        FormFixture::TearDown();
    }
    // Marks slot n as an application that runs the recorder with "--slot n", so a launch can be
    // traced back to its slot.
    void registerSlot(int n, QColor colour, const QString& tip) {
        appItems[n].appFlag = kindApplication;
        appItems[n].appPath = sandbox::recorderPath();
        appItems[n].appCmdLineOption = QString("--slot %1").arg(n);
        appItems[n].appToolTip = tip;
        appItems[n].appIconHandle = IconHandle(solidIcon(colour));
    }
    // Centre of a page cell in window pixels.
    static QPointF cellCentre(int pageSlot) {
        // Slots are numbered from 1 and laid out two per row in cells 34 px apart, starting 4 px
        // in; slot 3 gives column 0, row 1, centre (20, 54).
        const int c = (pageSlot - 1) % 2, r = (pageSlot - 1) / 2;
        return QPointF(4 + 34 * c + 16, 4 + 34 * r + 16);
    }
    void open() {
        w->openWindow();
        ASSERT_TRUE(w->windowOpen());
    }

    // Where a control lies on the window, plus an offset inside it.
    QPointF at(const ControlRect& r, QPointF offset = {3, 3}) const {
        // The rectangle's top-left plus an offset, which is 3 px into the control by default.
        return QPointF(r.left, r.top) + offset;
    }
    QPointF cmdAt(int i) const { return at(w->layout().cmdRects[i]); }
    QPointF barAt(QPointF offset) const { return at(w->layout().barRect, offset); }

    std::unique_ptr<vopaki> w;
    QPoint cursor{500, 500};
    QList<QPoint> cursorMoves;
};

TEST_F(VopakiGridTest, FacePaintsRegisteredSlotsOfThePage) {
    registerSlot(1, Qt::red, "one");
    registerSlot(4, Qt::blue, "four");
    registerSlot(16, Qt::green, "sixteen");
    // Slot 2 has an icon but no application kind, so it must stay unpainted.
    appItems[2].appIconHandle = IconHandle(solidIcon(Qt::yellow)); // an empty slot is never painted
    w->drawFace(0, 0);
    const QImage& f = w->face();
    EXPECT_EQ(f.pixel(20, 20), QColor(Qt::red).rgb());
    // The icon's transparent corner at (4, 4) must show the skin.
    EXPECT_EQ(f.pixel(4, 4), w->skin().pixel(4, 4)); // the icon's transparent corner shows the skin
    EXPECT_EQ(f.pixel(54, 54), QColor(Qt::blue).rgb());
    EXPECT_EQ(f.pixel(54, 20), w->skin().pixel(54, 20));

    // Scrolling one row down puts slot 16, in row 7, on the page's last visible row, at y = 4 + 34
    // × 6.
    w->movelist(true, 1); // rows 1 to 7: slot 16 comes onto the page's last row
    EXPECT_EQ(w->scrollRow(), 1);
    EXPECT_EQ(w->face().pixel(54, 4 + 34 * 6 + 10), QColor(Qt::green).rgb());
    EXPECT_EQ(w->face().pixel(54, 20), QColor(Qt::blue).rgb()); // slot 4 is now on the first row
}

TEST_F(VopakiGridTest, ScrollButtonsAndTheirSteps) {
    // A press followed by a release on the same control; the release is the step that scrolls.
    auto release = [&](int cmd, Qt::MouseButton b, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        sendMouse(w.get(), QEvent::MouseButtonPress, cmdAt(cmd), b, b, mods);
        sendMouse(w.get(), QEvent::MouseButtonRelease, cmdAt(cmd), b, Qt::NoButton, mods);
    };
    // Down (Cmd 1) steps 3 rows with a plain click, 1 with Ctrl, and to the last row with
    // Ctrl+Shift, so the row goes 0, 3, 4, 7.
    release(1, Qt::LeftButton);
    EXPECT_EQ(w->scrollRow(), 3);
    release(1, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(w->scrollRow(), 4);
    release(1, Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(w->scrollRow(), 7);
    release(1, Qt::LeftButton);
    EXPECT_EQ(w->scrollRow(), 7); // the last row is shown already
    // On the up button (Cmd 2) the right button does nothing and the middle button steps 3 rows;
    // two left clicks go 4, 1, 0 and stop at the top.
    release(2, Qt::RightButton);
    EXPECT_EQ(w->scrollRow(), 7);
    release(2, Qt::MiddleButton);
    EXPECT_EQ(w->scrollRow(), 4);
    release(2, Qt::LeftButton);
    release(2, Qt::LeftButton);
    EXPECT_EQ(w->scrollRow(), 0);
}

TEST_F(VopakiGridTest, WheelNotches) {
    auto wheel = [&](int delta, Qt::KeyboardModifiers mods = Qt::NoModifier, Qt::MouseButtons buttons = {}) {
        QWheelEvent e({20, 20}, w->mapToGlobal(QPointF(20, 20)), {}, {0, delta}, buttons, mods,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.get(), &e);
    };
    w->movelist(true, 5);
    ASSERT_EQ(w->scrollRow(), 5);
    // A notch up scrolls 3 rows (5 to 2), a notch down with Ctrl 1 row, and a notch down with the
    // left button held 3 rows, so the row ends at 6.
    wheel(120);
    EXPECT_EQ(w->scrollRow(), 2);
    wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(w->scrollRow(), 3);
    wheel(-120, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(w->scrollRow(), 6);
    // These three wheel events are expected to leave the row at 6.
    wheel(240);
    wheel(120, Qt::ControlModifier | Qt::ShiftModifier);
    wheel(120, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(w->scrollRow(), 6);
    for (int i = 0; i < 3; ++i)
        wheel(40, Qt::ControlModifier); // a touchpad: three small steps make one notch
    EXPECT_EQ(w->scrollRow(), 5);
}

TEST_F(VopakiGridTest, HoverShowsTheHighlightAndTheTooltip) {
    registerSlot(3, Qt::red, "三番");
    open();
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(3));
    // The hover image is a 32 × 32 strip of the skin at y 277.
    const QImage hover = w->skin().copy(0, 277, 32, 32);
    EXPECT_EQ(w->Label2()->text(), "三番");
    // A registered slot keeps its icon under the pointer, and its tooltip goes to the status line.
    EXPECT_EQ(w->face().pixel(5, 39), QColor(Qt::red).rgb());
    // An empty slot still gets the hover image, and an empty status line.
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(6));
    EXPECT_EQ(w->Label2()->text(), "");
    ASSERT_NE(hover.pixel(10, 10), w->skin().pixel(48, 82)); // the hover image shows on the skin
    // Slot 6 is column 1, row 2, so its cell starts at (38, 72) and the hover image's pixel (10,
    // 10) lands at (48, 82).
    EXPECT_EQ(w->face().pixel(38 + 10, 72 + 10), hover.pixel(10, 10));
    EXPECT_EQ(w->face().pixel(4 + 10, 72 + 10), w->skin().pixel(14, 82)); // only one slot is highlighted
    // Off the grid: no hover, the hook text.
    sendMouse(w.get(), QEvent::MouseMove, {150, 100});
    EXPECT_EQ(w->face().pixel(48, 82), w->skin().pixel(48, 82));
    // The right button held: no hover image.
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(6), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(w->face().pixel(48, 82), w->skin().pixel(48, 82));
}

TEST_F(VopakiGridTest, StatusTextsOfTheControls) {
    open();
    clipMemos.setText(2, "memo two");
    AppConfig.useSearchEngine = 3;
    searchEngines[3].name = "google";
    const QList<QPair<QPointF, QString>> cases = {
        {cmdAt(0), "vopakidock の終了"},
        {cmdAt(1), "リストダウン"},
        {cmdAt(2), "リストアップ"},
        {cmdAt(3), "google"},
        {cmdAt(4), "設定画面を開く"},
        {cmdAt(5), "ファイルを指定して実行"},
        {at(w->layout().clipRects[2]), "memo two"},
    };
    for (const auto& [pos, text] : cases) {
        sendMouse(w.get(), QEvent::MouseMove, pos);
        EXPECT_EQ(w->Label2()->text(), text) << pos.x() << "," << pos.y();
    }
    // The close button shows its highlight from the strip; the search button never does.
    sendMouse(w.get(), QEvent::MouseMove, cmdAt(0));
    // The close control's hover image is an 11 × 11 piece of the strip at x 32, drawn at the
    // control's place.
    EXPECT_EQ(w->face().copy(73, 6, 11, 11),
              w->skin().copy(32, 277, 11, 11).convertToFormat(QImage::Format_RGB32));
    sendMouse(w.get(), QEvent::MouseMove, cmdAt(3));
    // Over the search control the face still equals the skin there, so it shows no highlight.
    EXPECT_EQ(w->face().copy(36, 258, 14, 14),
              w->skin().copy(36, 258, 14, 14).convertToFormat(QImage::Format_RGB32));
    // Over the text box the status line shows the current engine's name.
    sendMouse(w->Text1(), QEvent::MouseMove, {3, 3});
    EXPECT_EQ(w->Label2()->text(), "google");
    winKeyHookActive = true;
    // While winKeyHookActive is set, the status line shows the hook text instead.
    sendMouse(w->Label2(), QEvent::MouseMove, {3, 3});
    EXPECT_EQ(w->Label2()->text(), "Windowsキー監視中");
    winKeyHookActive = false;
}

TEST_F(VopakiGridTest, ClickLaunchesOnceAndOtherClicksDoNothing) {
    registerSlot(3, Qt::red, "three");
    open();
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(3), Qt::LeftButton, Qt::LeftButton);
    // A left press selects the slot at once; the launch waits for the release over the same slot.
    EXPECT_EQ(currentSlot, 3);
    EXPECT_EQ(w->pressedSlot(), 3);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(3), Qt::LeftButton);
    // The release clears the pressed slot again.
    EXPECT_EQ(w->pressedSlot(), -1);
    const auto records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].args, QStringList({"--slot", "3"}));

    sandbox::clearRecords();
    // Middle button; press off the grid then release over the slot; press then release off the grid.
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(3), Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(3), Qt::MiddleButton);
    sendMouse(w.get(), QEvent::MouseButtonPress, {150, 100}, Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(3), Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(3), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, {150, 100}, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(3), Qt::LeftButton);
    // The pause lets a launch started by mistake leave its record before the check.
    QThread::msleep(300); // a launch by mistake would have left its record by now
    EXPECT_TRUE(sandbox::records().isEmpty());

    QSignalSpy menu(w.get(), &vopaki::slotMenuRequested);
    // A right press asks for the slot's menu through the signal and selects that slot.
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(5), Qt::RightButton, Qt::RightButton);
    ASSERT_EQ(menu.size(), 1);
    EXPECT_EQ(menu[0][0].toInt(), 5);
    EXPECT_EQ(currentSlot, 5);
}

TEST_F(VopakiGridTest, DragExchangesTwoSlotsAndSavesBoth) {
    registerSlot(3, Qt::red, "three");
    registerSlot(8, Qt::blue, "eight");
    appItems[8].appHPAddress = "https://eight.example";
    open();
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(3), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(8), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(w->dragFrame(0)->isVisible());
    EXPECT_TRUE(w->dragFrame(1)->isVisible());
    // The target's frame sits at slot 8's cell on the unscrolled page.
    EXPECT_EQ(w->dragFrame(1)->pos(), grid::frameRect(grid::cellOf(8, 0)).topLeft());
    EXPECT_EQ(w->Label2()->text(), "eight");
    sendMouse(w.get(), QEvent::MouseMove, cellCentre(3), Qt::NoButton, Qt::LeftButton);
    // Back over the source the first frame hides, while the drop still happens where the button is
    // released.
    EXPECT_FALSE(w->dragFrame(0)->isVisible()); // back over the source
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(8), Qt::LeftButton);

    // All the fields are exchanged, not only the icons: slot 3 gets slot 8's tooltip and address,
    // and slot 8 gets slot 3's options.
    EXPECT_EQ(appItems[3].appToolTip, "eight");
    EXPECT_EQ(appItems[3].appHPAddress, "https://eight.example");
    EXPECT_EQ(appItems[8].appCmdLineOption, "--slot 3");
    // Slot 3's cell at (20, 54) now shows blue and slot 8's at (54, 122) shows red.
    EXPECT_EQ(w->face().pixel(20, 54), QColor(Qt::blue).rgb());
    EXPECT_EQ(w->face().pixel(54, 122), QColor(Qt::red).rgb());
    EXPECT_FALSE(w->dragFrame(1)->isVisible());
    const QString ini = QString::fromUtf8(iniBytes());
    EXPECT_TRUE(ini.contains("[item_8]\nappPath=" + sandbox::recorderPath() + "\n"));
    EXPECT_TRUE(ini.contains("appToolTip=three\n"));
    EXPECT_TRUE(ini.contains("appCmdLineOption=--slot 8\n"));
    // Both slots are written to the settings file, target first; a drag never launches.
    EXPECT_LT(ini.indexOf("[item_8]"), ini.indexOf("[item_3]")); // the target is saved first
    EXPECT_TRUE(sandbox::records().isEmpty());
}

TEST_F(VopakiGridTest, DragOntoAnEmptySlotMovesAndFromAnEmptySlotDoesNothing) {
    registerSlot(1, Qt::red, "one");
    open();
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(2), Qt::LeftButton);
    EXPECT_EQ(appItems[2].appToolTip, "one");
    // Dropping on an empty slot moves the item, and the emptied source is saved with an empty
    // path.
    EXPECT_EQ(appItems[1].appFlag, kindEmpty);
    EXPECT_TRUE(iniBytes().contains("[item_1]\nappPath=\n"));

    // Slot 1 is now empty, so a drag from it must change nothing in memory or in the file.
    const QByteArray before = iniBytes();
    sendMouse(w.get(), QEvent::MouseButtonPress, cellCentre(1), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cellCentre(2), Qt::LeftButton);
    EXPECT_EQ(appItems[2].appToolTip, "one");
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(VopakiGridTest, HidesAfterTheDelayOutsideAndPushesThePointerOff) {
    open();
    EXPECT_TRUE(w->hidingTimerActive());
    EXPECT_EQ(w->x(), 0);
    cursor = QPoint(w->x() + 300, w->y() + 100); // right of the window
    // With closeLimitTime at 1000, 21 ticks with the pointer outside are not enough to close the
    // window.
    for (int i = 0; i < 21; ++i)
        w->timerTick();
    EXPECT_TRUE(w->windowOpen());
    // A tick with the pointer inside resets the count, so 21 more ticks outside still keep it open
    // and the 22nd parks it.
    cursor = QPoint(50, w->y() + 100); // back inside: the count starts again
    w->timerTick();
    cursor = QPoint(w->x() + 300, w->y() + 100);
    for (int i = 0; i < 21; ++i)
        w->timerTick();
    EXPECT_TRUE(w->windowOpen());
    w->timerTick();
    EXPECT_FALSE(w->windowOpen());
    EXPECT_FALSE(w->hidingTimerActive());
    EXPECT_EQ(w->x(), -177);

    // A message box of ours holds the window out.
    open();
    bool checked = false;
    // While our message box is up, even 50 ticks with the pointer outside must not close the
    // window.
    msgbox::setTestAnswerer([&](const msgbox::Shown&) {
        for (int i = 0; i < 50; ++i)
            w->timerTick();
        checked = w->windowOpen();
        return QMessageBox::Ok;
    });
    msgbox::warning(w.get(), "x");
    msgbox::setTestAnswerer({});
    EXPECT_TRUE(checked);

    // Closing with the pointer in the corner moves it off the sliver.
    cursor = QPoint(0, 0);
    cursorMoves.clear();
    w->closeWindow();
    // Columns 0–2 are what stays on screen when the window is parked, so a pointer at (0, 0) is
    // moved to x = 3 to stop it from reopening the window at once.
    EXPECT_EQ(cursorMoves, QList<QPoint>({QPoint(3, 0)}));
}

TEST_F(VopakiGridTest, PointerOnTheSliverSlidesTheWindowOut) {
    ASSERT_FALSE(w->windowOpen());
    w->Text1()->setText("old");
    QEnterEvent enter({179, 250}, {179, 250}, w->mapToGlobal(QPointF(179, 250)));
    // An enter that the pointer has already left (the window parked under it just before it was
    // moved off the edge) leaves the window parked.
    cursor = w->mapToGlobal(QPoint(182, 250));
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_FALSE(w->windowOpen());
    cursor = w->mapToGlobal(QPoint(179, 250));
    QApplication::sendEvent(w.get(), &enter);
    EXPECT_TRUE(w->windowOpen());
    EXPECT_EQ(w->x(), 0);
    EXPECT_TRUE(w->hidingTimerActive());
}

TEST_F(VopakiGridTest, AScreenChangeHidesTheWindowAtTheBottom) {
    QScreen* screen = w->screen();
    ASSERT_NE(screen, nullptr);
    open();
    // Dragging the bar 220 px up lifts the window off the bottom, so the later move back down can
    // be seen.
    sendMouse(w.get(), QEvent::MouseButtonPress, barAt({5, 20}), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseMove, barAt({5, -200}), Qt::NoButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, barAt({5, -200}), Qt::LeftButton);
    ASSERT_LT(w->y() + w->height(), screen->geometry().bottom());
    // Emitting the signal by hand stands for a change of screen; the window must close and park
    // with its bottom on the screen's bottom.
    emit screen->geometryChanged(screen->geometry()); // what the window system reports after a change
    // The window moves once the signals of the change have all come in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w->windowOpen(); }, 1000));
    EXPECT_EQ(w->x(), -177);
    EXPECT_EQ(w->y() + w->height(), screen->geometry().bottom() + 1);
}

TEST_F(VopakiGridTest, BarDragFollowsThePointerAndStoresTheTop) {
    open();
    const int top = w->topTwips();
    sendMouse(w.get(), QEvent::MouseButtonPress, barAt({5, 20}), Qt::LeftButton, Qt::LeftButton);
    // The window moves under the pointer; the positions the window sees are its own.
    sendMouse(w.get(), QEvent::MouseMove, barAt({5, 0}), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(w->topTwips(), top - 20 * 15);
    sendMouse(w.get(), QEvent::MouseMove, barAt({5, -100000}), Qt::NoButton, Qt::LeftButton);
    // A far-off move is held at the screen's top, 0 twips.
    EXPECT_EQ(w->topTwips(), 0);
    sendMouse(w.get(), QEvent::MouseButtonRelease, barAt({5, 20}), Qt::LeftButton);
    EXPECT_EQ(getIniInt("Setting", "Top", -1), 0);
    // A release writes the top even when nothing moved.
    putIniString("Setting", "top", std::nullopt);
    sendMouse(w.get(), QEvent::MouseButtonPress, barAt({5, 20}), Qt::LeftButton, Qt::LeftButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, barAt({5, 20}), Qt::LeftButton);
    EXPECT_EQ(getIniInt("Setting", "Top", -1), 0);
}

TEST_F(VopakiGridTest, RunAFileAndTheQuitButton) {
    QString asked;
    module1::setTestDialogAnswerer([&](const QString& title) {
        asked = title;
        return sandbox::recorderPath();
    });
    open();
    // The middle button on Cmd 5 asks for a file with the dialog, and the chosen program runs and
    // closes the window.
    sendMouse(w.get(), QEvent::MouseButtonPress, cmdAt(5), Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cmdAt(5), Qt::MiddleButton);
    module1::setTestDialogAnswerer({});
    EXPECT_EQ(asked, "vopakidock - ファイルを開く");
    EXPECT_EQ(sandbox::waitForRecords(1).size(), 1); // the chosen program ran, once
    EXPECT_FALSE(w->windowOpen());

    // The right button on the close control leaves the window visible; the middle button hides it.
    sendMouse(w.get(), QEvent::MouseButtonPress, cmdAt(0), Qt::RightButton, Qt::RightButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cmdAt(0), Qt::RightButton);
    EXPECT_TRUE(w->isVisible());
    sendMouse(w.get(), QEvent::MouseButtonPress, cmdAt(0), Qt::MiddleButton, Qt::MiddleButton);
    sendMouse(w.get(), QEvent::MouseButtonRelease, cmdAt(0), Qt::MiddleButton);
    EXPECT_FALSE(w->isVisible());
}

} // namespace
