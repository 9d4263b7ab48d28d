#pragma once

#include "window/Clipboard.h"

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QAction;
class QMenu;
class QTimer;
class vopaki;

// The launcher's pop-up menus. The form itself is never shown.
class temppop : public QWidget {
    Q_OBJECT
public:
    explicit temppop(vopaki* launcher);

    // Start-up: each engine's name as the caption of its item; items of engines without a name hidden.
    void captionSearchMenu();

    QMenu* cmdWebSearch = nullptr;
    std::array<QAction*, 12> cmdWebSearchs{};

    // Choosing engine i from the menu.
    void cmdWebSearchsClick(int i);

    // The ClipMemo menu of a tab (temppop_clip.cpp).
    QMenu* cmdClip = nullptr;
    std::array<QAction*, 4> cmdClips{};
    // Pops the menu of memo `memo` up at the point (screen coordinates): item 0 enabled when the
    // clipboard holds text, item 3 when the memo does. When another program holds the clipboard, its
    // answer is awaited for kClipMenuWaitMs at most, with the window answering meanwhile; a later answer
    // still enables item 0 in the open menu.
    void popupClipMenu(int memo, QPoint globalPos);
    static constexpr int kClipMenuWaitMs = 300;
    // Choosing item i for the memo currentClip.
    void cmdClipsClick(int i);

    // The slot menu: a right press on any slot, acting on currentSlot.
    QMenu* cmdApp = nullptr;
    std::array<QAction*, 4> cmdApps{};
    void cmdAppsClick(int i);

    // The settings button's menu: a right release on it.
    QMenu* cmdRightSetting = nullptr;
    std::array<QAction*, 3> cmdRightSettings{};
    void cmdRightSettingsClick(int i);

private:
    void makeClipMenu();
    void showClipMenu();
    void takeClipboard(int memo, const clipboard::Result& read);
    void buildSlotMenu();
    void buildSettingMenu();

    vopaki* m_launcher;
    // The menu waiting for the clipboard's answer, and which reading counts (a later right click asks
    // again; an earlier answer is then dropped).
    struct PendingClipMenu {
        int memo = -1;
        QPoint pos;
    };
    std::optional<PendingClipMenu> m_pendingClipMenu;
    quint64 m_clipRead = 0;
    // What the open menu's reading found, for its first item: asking the owner again could find it
    // still busy with the first answer (one that sends without end, or a long text we left half read).
    // Dropped when another program takes the clipboard.
    std::optional<clipboard::Result> m_clipMenuRead;
    QTimer* m_clipMenuWait = nullptr;
};
