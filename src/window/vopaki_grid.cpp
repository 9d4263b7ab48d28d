// The launcher window's grid: painting the slots, the pointer over the window, presses, clicks and
// the exchange of two slots, scrolling by the list buttons and the wheel.
#include "items/AppItem.h"
#include "items/launchSlot.h"
#include "platform/KeyHook.h"
#include "services/mVolCtrl.h"
#include "settings/AppConfig.h"
#include "window/Grid.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

QString vopaki::hookText() {
    return winKeyHookActive ? QStringLiteral("Windowsキー監視中") : QString();
}

void vopaki::setStatus(const QString& text) {
    if (Label2()->text() != text)
        m_label2->setText(text);
}

QString vopaki::slotStatusText(int32_t slot) const {
    return slot >= 1 && slot <= kMaxSlots ? appItems[slot].appToolTip : QString();
}

void vopaki::paintHighlight(const ControlRect& r) {
    m_faceClean = false;
    QPainter p(&m_face);
    p.drawImage(QPoint(r.left, r.top), m_picture2, r.source());
}

void vopaki::drawFace(int flagButton, int flagbuttonNO) {
    {
        QPainter p(&m_face);
        const int32_t last = std::min<int32_t>(grid::lastVisibleSlot(m_scrollRow), AppConfig.maxicon);
        for (int32_t i = grid::firstVisibleSlot(m_scrollRow); i <= last; ++i) {
            if (m_painted) // the parked window at start-up shows no icons: they come after it is up
                resolveIcon(i);
            const AppItem& item = appItems[i];
            if (item.appFlag == kindEmpty || item.appIconHandle.image().isNull())
                continue;
            p.drawImage(grid::iconRect(grid::cellOf(i, m_scrollRow)), item.appIconHandle.image());
        }
    }
    if (flagButton == kHighlightCmd && flagbuttonNO != kCmdWebSearch && flagbuttonNO >= 0 &&
        flagbuttonNO < kCmdCount)
        paintHighlight(m_layout.cmdRects[flagbuttonNO]);
    if (flagButton == kHighlightClip && flagbuttonNO >= 0 && flagbuttonNO < kClipCount)
        paintHighlight(m_layout.clipRects[flagbuttonNO]);
    update();
}

void vopaki::checkIcon(int32_t slot) {
    clearFace();
    const grid::Cell cell = grid::cellOf(slot, m_scrollRow);
    if (cell.visible()) {
        m_faceClean = false;
        QPainter p(&m_face);
        p.drawImage(grid::iconRect(cell).topLeft(), m_picture2, QRect(0, 277, 32, 32));
    }
    drawFace(kHighlightNone, 0);
}

void vopaki::checkiconMoveType(int32_t oldNum, int32_t nowNum) {
    if (m_lastMovePair == std::pair{oldNum, nowNum})
        return;
    m_lastMovePair = {oldNum, nowNum};
    m_shape1[0]->move(grid::frameRect(grid::cellOf(oldNum, m_scrollRow)).topLeft());
    m_shape1[0]->show();
    m_shape1[1]->move(grid::frameRect(grid::cellOf(nowNum, m_scrollRow)).topLeft());
    m_shape1[1]->show();
}

void vopaki::hideDragFrames() {
    for (QWidget* f : m_shape1) {
        f->hide();
        f->move(-1000, f->y());
    }
    m_lastMovePair = {0, 0}; // the next drag shows its frames again, also over the same two slots
}

void vopaki::movelist(bool down, int32_t rows) {
    const int32_t next = grid::scrolled(m_scrollRow, down, rows, AppConfig.lastScrollRow);
    if (next == m_scrollRow)
        return;
    m_scrollRow = next;
    clearFace();
    drawFace(kHighlightNone, 0);
}

void vopaki::reloadSlots() {
    m_scrollRow = 0;
    clearFace();
    drawFace(0, 0);
    loadItems(AppConfig.maxicon);
    resolvePendingIcons(1);
}

void vopaki::gridPointerMoved(QPointF pos, Qt::MouseButtons buttons) {
    if (!m_windowOpen) {
        openWindow();
        setStatus(hookText());
        return;
    }
    const int page = grid::seekIconNo(pos.x(), pos.y());
    if (page == -1) {
        hideDragFrames();
        // Over no slot the face shows nothing highlighted: drawn again only when something is (a
        // pointer that moves over the empty parts costs nothing, nor does the hotkeys' pointer move).
        if (!m_faceClean) {
            clearFace();
            drawFace(kHighlightNone, 0);
        }
        setStatus(hookText());
        return;
    }
    const int32_t s = 2 * m_scrollRow + page;
    if (s == m_pressedSlot) {
        hideDragFrames();
    } else if (buttons == Qt::LeftButton && m_pressedSlot != -1) {
        setStatus(slotStatusText(s));
        checkiconMoveType(m_pressedSlot, s);
    }
    if (buttons == Qt::LeftButton || buttons == Qt::RightButton || buttons == Qt::MiddleButton)
        return;
    checkIcon(s);
    const int32_t kind = appItems[s].appFlag;
    if ((kind == kindVolumeUp || kind == kindVolumeDown || kind == kindVolumeMute) && masterVolumeReady())
        setStatus(volumeStatusText());
    else
        setStatus(slotStatusText(s));
}

void vopaki::enterEvent(QEnterEvent* e) {
    // The pointer reaching the sliver: a pointer resting there brings no further move events. An
    // enter the pointer has left already does not count: the window parking under a pointer at the
    // screen edge just before hiding moves the pointer off (Super+Q after Super+O) brings one.
    if (!m_windowOpen && frameGeometry().contains(m_cursorPos()))
        gridPointerMoved(e->position(), QApplication::mouseButtons());
    QWidget::enterEvent(e);
}

void vopaki::mouseMoveEvent(QMouseEvent* e) {
    const ControlHit hit = m_pressedControl.kind != ControlHit::None
                               ? m_pressedControl
                               : controlAt(m_layout, e->position().toPoint());
    switch (hit.kind) {
    case ControlHit::Cmd:
        cmdMoved(hit.index);
        break;
    case ControlHit::Bar:
        barMoved(e->position() - m_layout.barRect.rect().topLeft());
        break;
    case ControlHit::Clip:
        clipMoved(hit.index);
        break;
    case ControlHit::None:
        gridPointerMoved(e->position(), e->buttons());
        break;
    }
}

void vopaki::mousePressEvent(QMouseEvent* e) {
    m_pressedControl = controlAt(m_layout, e->position().toPoint());
    if (m_pressedControl.kind == ControlHit::Bar)
        barPressed(e->position() - m_layout.barRect.rect().topLeft());
    if (m_pressedControl.kind != ControlHit::None)
        return;
    const int page = grid::seekIconNo(e->position().x(), e->position().y());
    if (page == -1)
        return;
    currentSlot = 2 * m_scrollRow + page;
    if (e->button() == Qt::RightButton)
        emit slotMenuRequested(currentSlot);
    else if (e->button() == Qt::LeftButton)
        m_pressedSlot = currentSlot;
}

void vopaki::mouseReleaseEvent(QMouseEvent* e) {
    const ControlHit control = m_pressedControl;
    if (!(e->buttons() & ~e->button())) // the last button up ends the press
        m_pressedControl = {};
    if (control.kind == ControlHit::Cmd) {
        cmdReleased(control.index, e->button(), e->modifiers());
        return;
    }
    if (control.kind == ControlHit::Bar) {
        barReleased();
        return;
    }
    if (control.kind == ControlHit::Clip) {
        clipReleased(control.index, e->button());
        return;
    }
    const int32_t pressed = m_pressedSlot;
    m_pressedSlot = -1;
    const int page = grid::seekIconNo(e->position().x(), e->position().y());
    if (e->button() == Qt::MiddleButton || page == -1)
        return;
    if (pressed == -1) {
        hideDragFrames();
        return;
    }
    const int32_t target = 2 * m_scrollRow + page;
    if (target == pressed) {
        launchSlot(currentSlot);
        hideDragFrames();
        return;
    }
    if (appItems[pressed].appFlag == kindEmpty) {
        hideDragFrames();
        QApplication::beep();
        return;
    }
    exchangeSlots(pressed, target);
    hideDragFrames();
}

void vopaki::exchangeSlots(int32_t from, int32_t to) {
    if (from < 1 || to < 1 || from > AppConfig.maxicon || to > AppConfig.maxicon)
        return;
    std::swap(appItems[from], appItems[to]);
    clearFace();
    drawFace(kHighlightNone, 0);
    saveItem(to);
    saveItem(from);
}

void vopaki::wheelEvent(QWheelEvent* e) {
    // Some desktops report a wheel turned with Alt as a sideways one.
    const int delta = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
    int notch = 0;
    if (std::abs(delta) >= 120) {
        m_wheelRemainder = 0;
        notch = delta; // only a single notch counts; two at once do nothing
    } else if (delta != 0) {
        // A touchpad's small steps add up to a notch before they count.
        if ((m_wheelRemainder > 0) != (delta > 0))
            m_wheelRemainder = 0;
        m_wheelRemainder += delta;
        if (std::abs(m_wheelRemainder) >= 120) {
            notch = m_wheelRemainder > 0 ? 120 : -120;
            m_wheelRemainder -= notch;
        }
    }
    e->accept();
    if (notch == 0)
        return;
    const Qt::MouseButtons buttons = e->buttons();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const grid::WheelAction a = grid::wheelAction(
        notch, buttons & Qt::LeftButton, mods & Qt::ControlModifier, mods & Qt::ShiftModifier,
        (buttons & ~Qt::MouseButtons(Qt::LeftButton)) != Qt::NoButton, AppConfig.moveValue);
    if (a.kind == grid::WheelAction::Scroll) {
        movelist(a.down, a.rows);
    } else if (a.kind == grid::WheelAction::Volume && AppConfig.volumewheelcnt == 1) {
        // A step that worked says nothing; one that could not be made says why nothing happened.
        if (!(a.down ? volumeDown() : volumeUp()))
            setStatus(volumeUnavailableText());
    }
}

bool vopaki::eventFilter(QObject* watched, QEvent* e) {
    if (watched == m_text1 && e->type() == QEvent::KeyPress)
        return commandBoxKey(static_cast<QKeyEvent*>(e));
    if (watched == m_text1 && e->type() == QEvent::InputMethod)
        return commandBoxCommit(static_cast<QInputMethodEvent*>(e));
    if (e->type() == QEvent::MouseMove || e->type() == QEvent::Enter) {
        if (watched == m_label2) {
            clearFace();
            drawFace(kHighlightNone, 0);
            setStatus(hookText());
        } else if (watched == m_text1) {
            clearFace();
            drawFace(kHighlightNone, 0);
            const int32_t engine = AppConfig.useSearchEngine;
            setStatus(engine >= 0 && engine < kSearchEngineCount ? searchEngines[engine].name : QString());
        }
    }
    return QWidget::eventFilter(watched, e);
}
