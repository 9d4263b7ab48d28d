/*
 * Hosts the launcher's hidden pop-up menus. It builds the search-engine menu here, with one
 * checkable item per engine, and the slot, settings and clip menus in their own files. Choosing an
 * engine stores the choice in the config and the settings file, then shows the engine's name on
 * the launcher.
 */
#include "window/temppop.h"

#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "settings/SettingKeys.h"
#include "window/vopaki.h"

#include <QActionGroup>
#include <QMenu>

temppop::temppop(vopaki* launcher) : QWidget(nullptr), m_launcher(launcher) {
    setObjectName(QStringLiteral("temppop"));
    setWindowTitle(QStringLiteral("temppop"));
    cmdWebSearch = new QMenu(this);
    cmdWebSearch->setObjectName(QStringLiteral("cmdWebSearch"));
    for (int i = 0; i < kSearchEngineCount; ++i) {
        cmdWebSearchs[i] = cmdWebSearch->addAction(QString());
        cmdWebSearchs[i]->setCheckable(true);
        connect(cmdWebSearchs[i], &QAction::triggered, this, [this, i] { cmdWebSearchsClick(i); });
    }
    const int32_t current = AppConfig.useSearchEngine;
    // A stored index outside 0 to kSearchEngineCount - 1 leaves every item unchecked.
    if (current >= 0 && current < kSearchEngineCount)
        cmdWebSearchs[current]->setChecked(true);
    buildSlotMenu();
    buildSettingMenu();
    makeClipMenu();
}

void temppop::captionSearchMenu() {
    for (int i = 0; i < kSearchEngineCount; ++i) {
        cmdWebSearchs[i]->setText(searchEngines[i].name);
        cmdWebSearchs[i]->setVisible(!searchEngines[i].name.isEmpty());
    }
}

void temppop::cmdWebSearchsClick(int i) {
    // The items belong to no QActionGroup, so the single check is kept by hand: every item is
    // cleared, then item i is set.
    for (QAction* a : cmdWebSearchs)
        a->setChecked(false);
    cmdWebSearchs[i]->setChecked(true);
    AppConfig.useSearchEngine = i;
    setting::write(setting::useSearchEngine, i);
    // The name stored in the file, which is empty until the settings dialog has written the names.
    m_launcher->setStatusText(getIniString(setting::section(), setting::searchEngineNameKey(i), QString()));
}
