// The launcher window's sliding out and hiding, the drag bar, the buttons and the ClipMemo tabs.
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "platform/KeyHook.h"
#include "platform/X11Focus.h"
#include "settings/AppConfig.h"
#include "settings/ClipMemo.h"
#include "settings/INICont.h"
#include "settings/SettingKeys.h"
#include "window/Clipboard.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

void vopaki::setCursorFunctions(std::function<QPoint()> get, std::function<void(QPoint)> set) {
    m_cursorPos = std::move(get);
    m_setCursorPos = std::move(set);
}

void vopaki::openWindow() {
    const int screenLeft = launcherScreen()->geometry().left();
    moveTwips(openLeftTwips(AppConfig.vopakiStyle, taskbar(), widthTwips(), screenLeft), m_topTw);
    clearFace();
    drawFace(kHighlightNone, 0);
    const bool wasOpen = m_windowOpen;
    m_windowOpen = true;
    m_hideRule.reset();
    m_timer1.start();
    if (isVisible()) {
        // The window bypasses the window manager, so it must ask for the keyboard itself, and
        // remembers who had it to give it back on hiding.
        if (!wasOpen) {
            const uint32_t focus = x11focus::current();
            m_previousFocus = focus == winId() ? 0 : focus;
        }
        activateWindow();
        Text1()->setFocus(Qt::OtherFocusReason);
    }
}

void vopaki::closeWindow() {
    const bool wasOpen = m_windowOpen;
    m_windowOpen = false;
    m_timer1.stop();
    if (m_text1) {
        m_text1->clear();
        m_text1->clearFocus();
    }
    if (wasOpen && x11focus::current() == winId())
        x11focus::giveTo(m_previousFocus); // typing goes where it went before the window came out
    const TaskbarPos tb = taskbar();
    const QRect screen = launcherScreen()->geometry();
    moveTwips(closedLeftTwips(AppConfig.vopakiStyle, tb, widthTwips(), screen.left()), m_topTw);
    // Keep the pointer off the sliver, or it would bring the window straight back.
    const QPoint p = m_cursorPos();
    const QPoint to = pointerAfterClose(AppConfig.vopakiStyle, tb, p, screen);
    if (to != p)
        m_setCursorPos(to);
}

void vopaki::timerTick() {
    if (!m_windowOpen)
        return;
    const QRectF box(x(), y(), width(), height());
    const bool outside = HideRule::pointerOutside(m_cursorPos(), box, AppConfig.vopakiStyle);
    // A menu or message box of ours holds the window out, and so does a dialog that disabled it, and
    // files being dragged over it or dropped on it.
    const bool held = msgbox::isOpen() || QApplication::activePopupWidget() ||
                      QApplication::activeModalWidget() || !isEnabled() || dropHolds();
    if (m_hideRule.tick(outside, AppConfig.closeLimitTime, held)) {
        clearFace();
        drawFace(kHighlightNone, 0);
        closeWindow();
    }
}

void vopaki::barPressed(QPointF pos) {
    m_barDragging = true;
    m_oldx = qRound(pos.x());
    m_oldy = qRound(pos.y());
}

void vopaki::barMoved(QPointF pos) {
    if (!m_barDragging) {
        clearFace();
        drawFace(kHighlightNone, 0);
        return;
    }
    // Limits in pixels: the screen, less a panel at its top, bottom or left.
    const QRect screen = launcherScreen()->geometry();
    int bottom = screen.bottom() + 1, top = screen.top(), left = screen.left();
    const TaskbarPos tb = taskbar();
    if (tb.edge == TaskbarPos::Top && tb.bottom > tb.top)
        top = tb.bottom + 1;
    else if (tb.edge == TaskbarPos::Bottom)
        bottom = tb.top;
    else if (tb.edge == TaskbarPos::Left && tb.right > tb.left)
        left = tb.right + 2;

    // The window follows the pointer one to one.
    const int dx = (qRound(pos.x()) - m_oldx) * kTwipsPerPixel;
    const int dy = (qRound(pos.y()) - m_oldy) * kTwipsPerPixel;
    int newLeft = m_leftTw, newTop = m_topTw + dy;
    if (m_leftTw + dx < left * kTwipsPerPixel + 75) {
        newLeft = left * kTwipsPerPixel;
        AppConfig.vopakiStyle = 0;
    }
    if (m_topTw + dy < top * kTwipsPerPixel + 75)
        newTop = top * kTwipsPerPixel;
    else if (m_topTw + dy + heightTwips() > bottom * kTwipsPerPixel - 75)
        newTop = bottom * kTwipsPerPixel - heightTwips();
    moveTwips(newLeft, newTop);
}

void vopaki::barReleased() {
    m_barDragging = false;
    setting::write(setting::top, m_topTw);
}

void vopaki::cmdMoved(int index) {
    static const char* const texts[] = {"vopakidock の終了", "リストダウン",          "リストアップ", nullptr,
                                        "設定画面を開く",    "ファイルを指定して実行"};
    clearFace();
    drawFace(kHighlightCmd, index);
    if (index == kCmdWebSearch) {
        const int32_t engine = AppConfig.useSearchEngine;
        setStatus(engine >= 0 && engine < kSearchEngineCount ? searchEngines[engine].name : QString());
    } else {
        setStatus(QString::fromUtf8(texts[index]));
    }
}

void vopaki::clipMoved(int index) {
    clearFace();
    drawFace(kHighlightClip, index);
    setStatus(clipStatusText(index));
}

QString vopaki::clipStatusText(int index) {
    // The first line, as much of it as the status line holds. Only its start is measured: a memo may
    // be megabytes long.
    const QString& memo = clipMemos[index];
    constexpr qsizetype kLongest = 1024;
    qsizetype end = std::min(memo.size(), kLongest);
    for (qsizetype i = 0; i < end; ++i) {
        if (memo[i] == u'\n' || memo[i] == u'\r') {
            end = i;
            break;
        }
    }
    QString line = memo.left(end);
    for (QChar& ch : line)
        if (ch.category() == QChar::Other_Control)
            ch = u' ';
    return Label2()->fontMetrics().elidedText(line, Qt::ElideRight, m_label2->contentsRect().width());
}

void vopaki::clipReleased(int index, Qt::MouseButton button) {
    currentClip = index;
    if (button == Qt::LeftButton) {
        clipboard::setText(clipMemos[index]);
        clipMemos.write(index);
    } else if (button == Qt::RightButton && m_temppop) {
        m_temppop->popupClipMenu(index, QCursor::pos());
    }
}

void vopaki::cmdReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    if (button == Qt::RightButton) {
        if (index == kCmdWebSearch && m_temppop)
            m_temppop->cmdWebSearch->exec(QCursor::pos());
        else if (index == kCmdSettings)
            emit settingsMenuRequested(QCursor::pos());
        return;
    }
    if (button == Qt::MiddleButton && (index == kCmdWebSearch || index == kCmdSettings))
        return;
    const int32_t rows =
        (mods & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier
            ? 1
            : AppConfig.moveValue;
    switch (index) {
    case kCmdClose:
        keyhook::ResetHook();
        close();
        break;
    case kCmdScrollDown:
        movelist(true, rows);
        break;
    case kCmdScrollUp:
        movelist(false, rows);
        break;
    case kCmdWebSearch:
        if (!Text1()->text().isEmpty()) {
            QString words = Text1()->text();
            doSearch(words);
        }
        break;
    case kCmdSettings:
        // The settings dialog hides the launcher while it is open and shows it again when it closes;
        // the button itself leaves the window alone, so that it can never stay hidden.
        emit settingsRequested();
        break;
    case kCmdRunFile: {
        QString path = chooseFileToOpen(
            this, QStringLiteral("すべてのファイル (*.*)") + QChar(0) + QStringLiteral("*.*") + QChar(0),
            QString(), QStringLiteral("vopakidock - ファイルを開く"));
        if (!path.isEmpty())
            doCommand(path);
        break;
    }
    }
}
