#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <array>

class QAction;
class QMenu;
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
    // Item 0 enabled when the clipboard holds text, item 3 when memo `memo` holds text.
    void prepareClipMenu(int memo);
    // Prepares the menu for the memo and pops it up at the point (screen coordinates).
    void popupClipMenu(int memo, QPoint globalPos);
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
    void buildSlotMenu();
    void buildSettingMenu();

    vopaki* m_launcher;
};
