#pragma once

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

    // The slot menu: a right press on any slot, acting on currentSlot.
    QMenu* cmdApp = nullptr;
    std::array<QAction*, 4> cmdApps{};
    void cmdAppsClick(int i);

    // The settings button's menu: a right release on it.
    QMenu* cmdRightSetting = nullptr;
    std::array<QAction*, 3> cmdRightSettings{};
    void cmdRightSettingsClick(int i);

private:
    void buildSlotMenu();
    void buildSettingMenu();

    vopaki* m_launcher;
};
