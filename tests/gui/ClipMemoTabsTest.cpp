/*
 * Tests the clip memo tabs of the launcher: clicks on a tab, the tab menu, the edit dialog and the
 * size bound, each checked against the clipboard, the in-memory memos and the bytes of the
 * settings file. Every test starts from a settings file holding memos 1 and 4 and an emptied
 * clipboard, with a launcher built and opened together with its popup menus. The pointer position
 * is held in a fixture field the launcher reads and moves. Every message box is logged in shown
 * and answered with the answer field. Menu items are reached either by a real right click, read
 * from a zero-delay timer while the menu is up, or by choose, which sets currentClip and calls the
 * menu handler directly.
 */
#include "FormHelpers.h"
#include "dialogs/MessageBox.h"
#include "settings/ClipMemo.h"
#include "window/Clipboard.h"
#include "window/temppop.h"
#include "window/textinputfrm.h"
#include "window/vopaki.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

class ClipMemoTabsTest : public FormFixture {
protected:
    void SetUp() override {
        FormFixture::SetUp();
        writeIni("[clipmemo]\nmemo1=one\nmemo4=four\n");
        clipMemos.load();
        QGuiApplication::clipboard()->clear();
        // The answerer logs each box and returns answer, so a test sets answer before the action
        // that asks.
        msgbox::setTestAnswerer([this](const msgbox::Shown& s) {
            shown.append(s);
            return answer;
        });
        AppConfig.closeLimitTime = 100;
        w = std::make_unique<vopaki>();
        // The launcher reads and moves the cursor field instead of the real pointer, so tests
        // decide where it sees the pointer.
        w->setCursorFunctions([this] { return cursor; }, [this](QPoint p) { cursor = p; });
        w->load();
        menus = std::make_unique<temppop>(w.get());
        w->setTemppop(menus.get());
        w->openWindow();
    }
    // Visible edit dialogs are deleted first. The answerer is cleared so it no longer refers to
    // this fixture, and the menus are released before the launcher they were built on.
    void TearDown() override {
        for (textinputfrm* d : openDialogs())
            delete d;
        msgbox::setTestAnswerer({});
        menus.reset();
        w.reset();
        FormFixture::TearDown();
    }
    // The centre of tab i's rectangle in launcher coordinates, used for both clicks and hovering.
    QPointF tab(int i) const { return QRectF(w->layout().clipRects[i].rect()).center(); }
    void clickTab(int i, Qt::MouseButton button) {
        sendMouse(w.get(), QEvent::MouseButtonPress, tab(i), button, button);
        sendMouse(w.get(), QEvent::MouseButtonRelease, tab(i), button, Qt::NoButton);
    }
    // Chooses item `item` of the menu of tab i, as a user does: a right click on the tab, then the item.
    void choose(int i, int item) {
        // The menu handler acts on currentClip, so it is set as a right click on that tab would
        // set it.
        currentClip = i;
        menus->cmdClipsClick(item);
    }
    static QList<textinputfrm*> openDialogs() {
        // Only visible top-level text input windows count, so a dialog that is closed but not yet
        // deleted is left out.
        QList<textinputfrm*> found;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<textinputfrm*>(top); d && d->isVisible())
                found.append(d);
        return found;
    }
    static QString clipboardText() { return QGuiApplication::clipboard()->text(); }

    std::unique_ptr<vopaki> w;
    std::unique_ptr<temppop> menus;
    QPoint cursor{500, 500};
    QList<msgbox::Shown> shown;
    QMessageBox::StandardButton answer = QMessageBox::Yes;
};

} // namespace

TEST_F(ClipMemoTabsTest, ALeftClickPutsTheMemoOnTheClipboardAndWritesIt) {
    QGuiApplication::clipboard()->setText("before");
    clickTab(1, Qt::LeftButton);
    EXPECT_EQ(currentClip, 1);
    EXPECT_EQ(clipboardText(), "one");
    // An empty memo leaves an empty text, and is written with an empty value.
    clickTab(6, Qt::LeftButton);
    EXPECT_EQ(currentClip, 6);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasText());
    EXPECT_EQ(clipboardText(), "");
    EXPECT_EQ(iniBytes(), "[clipmemo]\nmemo1=one\nmemo4=four\nmemo6=\n");
    // The middle button only chooses the memo.
    clickTab(4, Qt::MiddleButton);
    EXPECT_EQ(currentClip, 4);
    EXPECT_EQ(clipboardText(), "");
    EXPECT_EQ(iniBytes(), "[clipmemo]\nmemo1=one\nmemo4=four\nmemo6=\n");
}

TEST_F(ClipMemoTabsTest, MenuItemsFollowTheClipboardAndTheMemo) {
    // Each factory returns a new QMimeData because the clipboard takes ownership of whatever it is
    // given.
    auto files = [] {
        auto* d = new QMimeData;
        d->setUrls({QUrl::fromLocalFile("/tmp/a.txt"), QUrl::fromLocalFile("/tmp/b.txt")});
        d->setText("/tmp/a.txt\n/tmp/b.txt"); // file managers offer the names as text too
        return d;
    };
    auto picture = [] {
        auto* d = new QMimeData;
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::red);
        d->setImageData(img);
        return d;
    };
    auto link = [] {
        auto* d = new QMimeData;
        d->setUrls({QUrl("https://example.org/")});
        return d;
    };
    auto text = [](const QString& t) {
        return [t] {
            auto* d = new QMimeData;
            d->setText(t);
            return d;
        };
    };
    const struct {
        const char* name;
        std::function<QMimeData*()> clipboard;
        int memo;
        bool item0, item3;
    } cases[] = {
        {"text, empty memo", text("hello"), 0, true, false},
        {"text, filled memo", text("hello"), 1, true, true},
        {"empty text, filled memo", text(""), 4, false, true},
        {"nothing, empty memo", nullptr, 2, false, false},
        {"files only", files, 1, false, true},
        {"a picture only", picture, 1, false, true},
        {"a web address", link, 0, true, false},
    };
    for (const auto& c : cases) {
        if (c.clipboard)
            QGuiApplication::clipboard()->setMimeData(c.clipboard());
        else
            QGuiApplication::clipboard()->clear();
        // The real right click: the menu comes up at the pointer; its states are read while it is up.
        bool shownUp = false, item0 = !c.item0, item3 = !c.item3, item1 = false, item2 = false;
        // The zero-delay timer fires inside the menu's own event loop once the menu is up. It
        // reads the item states and closes the menu, letting the right click return.
        QTimer::singleShot(0, menus->cmdClip, [&] {
            shownUp = menus->cmdClip->isVisible();
            item0 = menus->cmdClips[0]->isEnabled();
            item1 = menus->cmdClips[1]->isEnabled();
            item2 = menus->cmdClips[2]->isEnabled();
            item3 = menus->cmdClips[3]->isEnabled();
            menus->cmdClip->close();
        });
        const QByteArray before = iniBytes();
        clickTab(c.memo, Qt::RightButton);
        EXPECT_TRUE(shownUp) << c.name;
        EXPECT_EQ(currentClip, c.memo) << c.name;
        EXPECT_EQ(item0, c.item0) << c.name;
        EXPECT_TRUE(item1 && item2) << c.name;
        EXPECT_EQ(item3, c.item3) << c.name;
        EXPECT_EQ(iniBytes(), before) << c.name << ": a menu closed without a choice writes nothing";
    }
    EXPECT_EQ(menus->cmdClips[0]->text(), "クリップボードから登録");
    EXPECT_EQ(menus->cmdClips[1]->text(), "クリップメモの内容を編集");
    EXPECT_EQ(menus->cmdClips[2]->text(), "クリップボードへ転送 (左クリックと同様)");
    EXPECT_EQ(menus->cmdClips[3]->text(), "クリップメモ削除");
}

TEST_F(ClipMemoTabsTest, RegisterFromTheClipboard) {
    // QChar(13), a carriage return, separates the two sentences of the question.
    const QString question =
        QString("既に登録された文字があります。") + QChar(13) + "上書きしてもよろしいですか？";
    const struct {
        const char* name;
        int memo;
        int16_t clipmemomsg;
        QMessageBox::StandardButton answer;
        bool asked;
        QString after;
    } cases[] = {
        {"an empty memo takes it without a question", 0, 0, QMessageBox::No, false, "二行の\nテキスト"},
        {"a filled memo asks; Yes replaces", 1, 0, QMessageBox::Yes, true, "二行の\nテキスト"},
        {"a filled memo asks; No keeps it", 4, 0, QMessageBox::No, true, "four"},
        {"clipmemomsg set: no question", 4, 1, QMessageBox::No, false, "二行の\nテキスト"},
    };
    for (const auto& c : cases) {
        writeIni("[clipmemo]\nmemo1=one\nmemo4=four\n");
        clipMemos.load();
        shown.clear();
        QGuiApplication::clipboard()->setText("二行の\nテキスト");
        // A nonzero clipmemomsg skips the question even when the memo is filled.
        AppConfig.clipmemomsg = c.clipmemomsg;
        answer = c.answer;
        choose(c.memo, 0);
        EXPECT_EQ(clipMemos[c.memo], c.after) << c.name;
        ASSERT_EQ(shown.size(), c.asked ? 1 : 0) << c.name;
        if (c.asked) {
            EXPECT_EQ(shown[0].text, question);
            EXPECT_EQ(shown[0].title, "vopakidock - 確認");
            EXPECT_EQ(shown[0].icon, QMessageBox::Question);
            EXPECT_EQ(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        }
        // Written either way, with line breaks kept (a fresh read of the file gives it back).
        ClipMemo fresh;
        fresh.load();
        EXPECT_EQ(fresh[c.memo], c.after) << c.name;
        EXPECT_TRUE(iniBytes().contains(QString("memo%1=").arg(c.memo).toUtf8())) << c.name;
    }
    writeIni("[clipmemo]\nmemo1=one\nmemo4=four\n");
    clipMemos.load();
    shown.clear();
    // The clipboard emptied after the menu came up: the memo stays as it was.
    QGuiApplication::clipboard()->clear();
    choose(1, 0);
    EXPECT_EQ(clipMemos[1], "one");
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ClipMemoTabsTest, SendAndDelete) {
    choose(4, 2);
    EXPECT_EQ(clipboardText(), "four");
    // Deletion refused: nothing changes, nothing is written.
    answer = QMessageBox::No;
    const QByteArray before = iniBytes();
    // Item 3 asks first. Answered No, the memo and the file are left unchanged.
    choose(1, 3);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "クリップメモ削除の確認");
    EXPECT_EQ(shown[0].text, "クリップメモを削除してもよろしいですか？");
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_EQ(clipMemos[1], "one");
    EXPECT_EQ(iniBytes(), before);
    // Confirmed: the key goes, and the tab then shows an empty status text.
    answer = QMessageBox::Yes;
    choose(1, 3);
    EXPECT_TRUE(clipMemos.isEmpty(1));
    // Confirmed deletion removes the key memo1 from the file entirely instead of writing it empty.
    EXPECT_EQ(iniBytes(), "[clipmemo]\nmemo4=four\n");
    sendMouse(w.get(), QEvent::MouseMove, tab(1));
    EXPECT_EQ(w->Label2()->text(), "");
}

TEST_F(ClipMemoTabsTest, HoverShowsTheFirstLineAndTheHighlight) {
    clipMemos.setText(2, "first line\nsecond line");
    const ControlRect& r = w->layout().clipRects[2];
    sendMouse(w.get(), QEvent::MouseMove, tab(2));
    EXPECT_EQ(w->Label2()->text(), "first line");
    // Moving off the tab restores the plain skin pixel at offset (3, 8). Hovering again shows the
    // pixel taken from the tab's source rectangle in the skin.
    sendMouse(w.get(), QEvent::MouseMove, {150, 100});
    EXPECT_EQ(w->face().pixel(r.left + 3, r.top + 8), w->skin().pixel(r.left + 3, r.top + 8));
    sendMouse(w.get(), QEvent::MouseMove, tab(2));
    // The two skin pixels must differ, or the highlight check after it would pass without proving
    // anything.
    ASSERT_NE(w->skin().pixel(r.left + 3, r.top + 8), w->skin().pixel(r.srcLeft + 3, r.srcTop + 8));
    EXPECT_EQ(w->face().pixel(r.left + 3, r.top + 8), w->skin().pixel(r.srcLeft + 3, r.srcTop + 8));
    // Control characters show as blanks.
    clipMemos.setText(5, QString("tab\there") + QChar(0) + "nul\x01");
    sendMouse(w.get(), QEvent::MouseMove, tab(5));
    EXPECT_EQ(w->Label2()->text(), "tab here nul ");
    // Too long for the line: shortened with an ellipsis (a memo of ten megabytes shows its start).
    clipMemos.setText(3, QString(10 << 20, u'長') + "\nnext");
    sendMouse(w.get(), QEvent::MouseMove, tab(3));
    const QString shownText = w->Label2()->text();
    EXPECT_TRUE(shownText.endsWith(QChar(0x2026))) << shownText.toStdString();
    EXPECT_TRUE(shownText.startsWith("長長"));
    EXPECT_LE(w->Label2()->fontMetrics().horizontalAdvance(shownText), w->Label2()->contentsRect().width());
}

TEST_F(ClipMemoTabsTest, TheEditDialog) {
    // Item 1 opens the edit dialog with the memo's text, and the launcher is disabled while it is
    // open.
    choose(4, 1);
    QList<textinputfrm*> dialogs = openDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    textinputfrm* d = dialogs[0];
    EXPECT_EQ(d->windowTitle(), "ClipMemo 編集");
    EXPECT_EQ(d->size(), QSize(383, 210));
    EXPECT_EQ(d->Command1->text(), "登録");
    EXPECT_EQ(d->Command2->text(), "キャンセル");
    EXPECT_EQ(d->Command1->geometry(), QRect(240, 176, 65, 33));
    EXPECT_EQ(d->Label1->text(),
              "Memoしておくテキストを入力してください。vopakidock の ClipMemo に登録します。");
    EXPECT_EQ(d->Label1->palette().color(QPalette::Window), d->palette().color(QPalette::ToolTipBase));
    EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(d->Text1->toPlainText(), "four");
    EXPECT_FALSE(w->isEnabled());

    // The launcher does not hide under the dialog, wherever the pointer goes.
    cursor = {900, 700};
    for (int i = 0; i < 10; ++i)
        w->timerTick();
    EXPECT_TRUE(w->windowOpen());

    // An empty text is refused, and the dialog stays open.
    d->Text1->clear();
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "登録文字を入力してください。");
    EXPECT_EQ(shown[0].title, "vopakidock");
    EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
    EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(clipMemos[4], "four");

    // Typed text, with a line break and blanks at its ends, is registered as it stands.
    d->Text1->setFocus();
    // A key event with key code 0 that carries the text delivers characters outside ASCII, which
    // keyClicks does not send.
    QKeyEvent japanese(QEvent::KeyPress, 0, Qt::NoModifier, " 新しい");
    QApplication::sendEvent(d->Text1, &japanese);
    QTest::keyClick(d->Text1, Qt::Key_Return);
    QTest::keyClicks(d->Text1, "memo ");
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    // The leading blank, the line break and the trailing blank are all kept.
    EXPECT_EQ(clipMemos[4], " 新しい\nmemo ");
    EXPECT_TRUE(openDialogs().isEmpty());
    EXPECT_TRUE(w->isEnabled());
    ClipMemo fresh;
    fresh.load();
    EXPECT_EQ(fresh[4], " 新しい\nmemo ");
}

TEST_F(ClipMemoTabsTest, CancelAndEscapeWriteNothing) {
    // Cancel button, Escape and a plain close must each close the dialog, enable the launcher
    // again and leave the memo and the file unchanged.
    for (const char* how : {"button", "Escape", "closed"}) {
        choose(1, 1);
        ASSERT_EQ(openDialogs().size(), 1) << how;
        textinputfrm* d = openDialogs()[0];
        const QByteArray before = iniBytes();
        QTest::keyClicks(d->Text1, "changed");
        if (QByteArray(how) == "button")
            QTest::mouseClick(d->Command2, Qt::LeftButton);
        else if (QByteArray(how) == "Escape")
            QTest::keyClick(d->Text1, Qt::Key_Escape);
        else
            d->close(); // as when another program closes the window
        EXPECT_TRUE(openDialogs().isEmpty()) << how;
        EXPECT_TRUE(w->isEnabled()) << how;
        EXPECT_EQ(clipMemos[1], "one") << how;
        EXPECT_EQ(iniBytes(), before) << how;
    }
}

// A memo takes at most 64 KB of UTF-8: from the clipboard through the menu, chosen with the
// pointer, and through the edit dialog. More is refused with a message that gives the bound, and the
// memo and the file stay as they were.
TEST_F(ClipMemoTabsTest, AMemoTakesAtMost64KB) {
    const qint64 max = ClipMemo::kMaxBytes;
    const struct {
        const char* name;
        QString text;
        bool taken;
    } cases[] = {
        {"exactly the bound", QString(max, u'a'), true},
        {"a byte more", QString(max + 1, u'a'), false},
        {"fewer characters, more bytes", QString(max / 3 + 1, u'あ'), false},
        {"a megabyte", QString(1024 * 1024, u'b'), false},
        {"fifty megabytes", QString(50 * 1024 * 1024, u'b'), false},
    };
    for (const auto& c : cases) {
        writeIni("[clipmemo]\nmemo1=one\nmemo4=four\n");
        clipMemos.load();
        shown.clear();
        QGuiApplication::clipboard()->setText(c.text);
        bool item0 = false;
        // The timer clicks item 0 at its centre inside the real menu, so the choice goes through
        // the menu itself.
        QTimer::singleShot(0, menus->cmdClip, [&] {
            item0 = menus->cmdClips[0]->isEnabled();
            QTest::mouseClick(menus->cmdClip, Qt::LeftButton, {},
                              menus->cmdClip->actionGeometry(menus->cmdClips[0]).center());
        });
        clickTab(0, Qt::RightButton);
        EXPECT_TRUE(item0) << c.name << ": the clipboard holds text, too much or not";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !menus->cmdClip->isVisible(); })) << c.name;
        if (c.taken) {
            EXPECT_TRUE(shown.isEmpty()) << c.name;
            EXPECT_EQ(clipMemos[0], c.text) << c.name;
            // An accepted memo makes the file larger than the bound.
            EXPECT_GT(iniBytes().size(), max) << c.name;
            continue;
        }
        ASSERT_EQ(shown.size(), 1) << c.name;
        EXPECT_EQ(shown[0].title, "vopakidock");
        EXPECT_EQ(shown[0].icon, QMessageBox::Warning);
        EXPECT_EQ(shown[0].buttons, QMessageBox::Ok);
        // The byte count is grouped in the Japanese style, so a byte more appears as 65,537.
        const QString size = QLocale(QLocale::Japanese).toString(c.text.toUtf8().size());
        EXPECT_TRUE(shown[0].text.contains("登録できるのは 64 KB（65,536 バイト）までです。"))
            << shown[0].text.toStdString();
        // From 10 Mi characters up, the message gives an approximate size instead of the exact
        // byte count; only the fifty-megabyte case takes that branch.
        EXPECT_TRUE(c.text.size() >= 10 * 1024 * 1024
                        ? shown[0].text.contains("このテキスト: 約 50 MB 以上")
                        : shown[0].text.contains("このテキスト: " + size + " バイト以上"))
            << c.name << ": " << shown[0].text.toStdString();
        EXPECT_TRUE(clipMemos.isEmpty(0)) << c.name;
        // The refused text never reaches the file, which stays under 1000 bytes.
        EXPECT_LT(iniBytes().size(), 1000) << c.name;
    }

    // The edit dialog refuses the same, and stays open.
    choose(4, 1);
    ASSERT_EQ(openDialogs().size(), 1);
    textinputfrm* d = openDialogs()[0];
    shown.clear();
    // The dialog refuses one byte over the bound with the same message text and stays open. It
    // then accepts exactly the bound with no further message, so shown stays at one.
    d->Text1->setPlainText(QString(max + 1, u'c'));
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, ClipMemo::tooLargeMessage(max + 1));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(clipMemos[4], "four");
    d->Text1->setPlainText(QString(max, u'c'));
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(clipMemos[4], QString(max, u'c'));
}
