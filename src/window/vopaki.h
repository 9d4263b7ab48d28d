#pragma once

#include "window/Completion.h"
#include "window/ControlRect.h"
#include "window/DropRule.h"
#include "window/HideRule.h"
#include "window/Placement.h"

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QScreen;
class clsHotKey;
class temppop;

// The ClipMemo tab on which a mouse button was last released: the memo its menu and dialog act on.
extern int32_t currentClip;

// The launcher window: a frameless, skinned window that parks beyond the screen edge with a sliver
// left on screen, and slides out when the pointer reaches it.
class vopaki : public QWidget {
    Q_OBJECT
public:
    explicit vopaki(QWidget* parent = nullptr);
    ~vopaki() override;

    // Builds the window from the settings and shows it parked at the edge.
    void load();

    // Sliding out and hiding.
    void openWindow();
    void closeWindow();
    bool windowOpen() const { return m_windowOpen; }

    // The grid.
    // Draws the visible icons, and the highlight `flagButton` (a FaceHighlight) of control flagbuttonNO.
    void drawFace(int flagButton, int flagbuttonNO);
    // The face drawn afresh, so that a slot's new icon does not show over its old one.
    void redrawGrid() {
        clearFace();
        drawFace(kHighlightNone, 0);
    }
    void checkIcon(int32_t slot);
    void checkiconMoveType(int32_t oldNum, int32_t nowNum);
    void movelist(bool down, int32_t rows);
    int32_t scrollRow() const { return m_scrollRow; }
    int32_t pressedSlot() const { return m_pressedSlot; }

    // Position in twips (15 to a pixel).
    int leftTwips() const { return m_leftTw; }
    int topTwips() const { return m_topTw; }
    int widthTwips() const { return m_baseSize.width() * kTwipsPerPixel; }
    int heightTwips() const { return m_baseSize.height() * kTwipsPerPixel; }

    // What the window is made of, for those who draw on it and for tests.
    const QImage& face() const { return m_face; }
    const QImage& skin() const { return m_picture2; }
    const QImage& builtInSkin() const { return m_picture1; }
    const QRegion& shape() const { return m_shape; }
    const Layout& layout() const { return m_layout; }
    // The command box and the status line (made when first needed).
    QLineEdit* Text1();
    QLabel* Label2();
    QWidget* dragFrame(int i) const { return m_shape1[i]; }
    bool hidingTimerActive() const { return m_timer1.isActive(); }

    // Gives the window a skin picture, the outline of that picture joined with the base shape, and the
    // colours of AppConfig, and draws its face again. Start-up and the skin editor both use it.
    void applySkin(const QImage& skin);

    // The panel the desktop reserves on the screen the window is on, as a taskbar record.
    TaskbarPos taskbar() const;

    // One tick of the hiding timer (the timer calls it every 50 ms while the window is out).
    void timerTick();
    // Where the pointer is and how it is moved; replaced in tests.
    void setCursorFunctions(std::function<QPoint()> get, std::function<void(QPoint)> set);

    // The status-line text while the pointer is on nothing in particular.
    static QString hookText();
    void setStatusText(const QString& text) { setStatus(text); }

    // Runs what was typed: through the desktop, else as a named command.
    void doCommand(QString& cmd);
    // Searches the web for the words with the current engine.
    void doSearch(QString& str);
    // Files dropped on a slot (list order), as a drop on it does them: registered, opened with the
    // slot's program, copied, moved or deleted.
    void dropFiles(int32_t slot, const QStringList& files);
    // A drag is over the window, or a drop's work (its questions, progress and messages) is going on.
    bool dropHolds() const { return m_dragOver || m_dropBusy; }
    // The pop-up menus.
    void setTemppop(temppop* menus) { m_temppop = menus; }
    temppop* menus() const { return m_temppop; }
    // The slot count changed: the grid from its first row, every slot read again.
    void reloadSlots();
    const CompletionState& completion() const { return m_completion; }

    // The hotkeys: registered at load under the names "1", "2", "3", ... by the count of calls.
    bool makeHotkey(int32_t lngVirtual, int32_t enumFlag);
    void mclsHotKey_HotKey(const QString& key, int32_t Mask, int32_t VertualKey);
    clsHotKey* hotKeys() const { return mclsHotKey.get(); }
    // What every end of the program runs (its quit button, closing the window, a shutdown signal).
    void unload();

signals:
    // The window is on the screen: what start-up left for later can be done now.
    void firstPainted();
    // A right press on a slot: its menu.
    void slotMenuRequested(int32_t slot);
    // The buttons whose dialogs and menus live elsewhere.
    void settingsRequested();
    void settingsMenuRequested(QPoint globalPos);

protected:
    void paintEvent(QPaintEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dragLeaveEvent(QDragLeaveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The screen the window docks on: the primary screen, whichever that is now.
    QScreen* launcherScreen() const;
    void moveTwips(int leftTw, int topTw);
    void applyColours();
    void createTextControls();
    void afterFirstPaint();
    void placeControls();
    void setTopMost(bool on);
    void watchScreens();
    void watchScreen(QScreen* s);
    void resolvePendingIcons(int32_t from);
    void displayChanged();
    void registerHotkeys();

    void clearFace();
    void paintHighlight(const ControlRect& r);
    void hideDragFrames();
    void setStatus(const QString& text);
    QString slotStatusText(int32_t slot) const;
    void gridPointerMoved(QPointF pos, Qt::MouseButtons buttons);
    void dragMovedTo(QPointF pos);
    bool registerDroppedFile(int32_t slot, const QString& path);
    void openWithSlot(int32_t slot, const QStringList& files);
    void refuseDrop(const QStringList& addresses);
    void exchangeSlots(int32_t from, int32_t to);
    bool commandBoxKey(QKeyEvent* e);
    bool commandBoxCommit(QInputMethodEvent* e);
    void applyBoxState(const BoxState& state);

    void cmdMoved(int index);
    void cmdReleased(int index, Qt::MouseButton button, Qt::KeyboardModifiers mods);
    void clipMoved(int index);
    void clipReleased(int index, Qt::MouseButton button);
    QString clipStatusText(int index);
    void barPressed(QPointF pos);
    void barMoved(QPointF pos); // positions relative to the bar
    void barReleased();

    bool m_windowOpen = false;
    int m_leftTw = 0, m_topTw = 0;
    QTimer m_timer1;
    HideRule m_hideRule;
    std::function<QPoint()> m_cursorPos;
    std::function<void(QPoint)> m_setCursorPos;

    int32_t m_scrollRow = 0;
    int32_t m_pressedSlot = -1;
    std::pair<int32_t, int32_t> m_lastMovePair{0, 0};
    int m_wheelRemainder = 0;
    CompletionState m_completion;
    temppop* m_temppop = nullptr;

    bool m_dragOver = false;
    drop::Dropped m_dragged; // what the drag over the window offers
    bool m_dropBusy = false;

    bool m_barDragging = false;
    int m_oldx = 0, m_oldy = 0;

    QSize m_baseSize;     // of the base shape (rootpic), the window's size
    QRegion m_baseRegion; // the base shape's outline
    QImage m_picture1;    // built-in skin
    QImage m_picture2;    // skin in use
    QImage m_face;        // what the window shows: the face of the skin and what is drawn over it
    // The face shows the skin and the icons only (no highlight, no hover).
    bool m_faceClean = false;
    QRegion m_shape;
    Layout m_layout;
    QTimer m_displayChange; // one move for the several signals of one change of the screens
    bool m_painted = false;
    uint32_t m_previousFocus = 0; // X window that had the keyboard before the window came out

    // The control that took the last press gets the moves and the release that follow it, wherever
    // they happen; a press elsewhere leaves them to the window (the grid).
    ControlHit m_pressedControl;
    std::array<QWidget*, 2> m_shape1{};
    QLineEdit* m_text1 = nullptr;
    QLabel* m_label2 = nullptr;

    std::unique_ptr<clsHotKey> mclsHotKey;
    int32_t m_hotkeyCount = 0;
    bool m_unloaded = false;
};
