// The settings button's menu: the program's folder, its home page and its help.
#include "window/ProgramPages.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QCoreApplication>
#include <QMenu>

void temppop::buildSettingMenu() {
    cmdRightSetting = new QMenu(this);
    cmdRightSetting->setObjectName(QStringLiteral("cmdRightSetting"));
    const char* const captions[] = {"vopakidock のフォルダを開く", "vopakidock のHomePageを開く",
                                    "vopakidock HTML Help を開く"};
    for (int i = 0; i < 3; ++i) {
        cmdRightSettings[i] = cmdRightSetting->addAction(QString::fromUtf8(captions[i]));
        connect(cmdRightSettings[i], &QAction::triggered, this, [this, i] { cmdRightSettingsClick(i); });
    }
    // The launcher emits the point, in screen coordinates, where the right release on the settings
    // button happened; exec blocks until the menu closes.
    connect(m_launcher, &vopaki::settingsMenuRequested, this,
            [this](QPoint globalPos) { cmdRightSetting->exec(globalPos); });
}

void temppop::cmdRightSettingsClick(int i) {
    // Each address is built from the executable's folder, and every choice goes through the
    // launcher's doCommand, just as a slot's home page does.
    const QString folder = QCoreApplication::applicationDirPath();
    QString address;
    switch (i) {
    case 0:
        address = folder + u'/';
        break;
    case 1:
        address = pages::homePage(folder);
        break;
    case 2:
        address = pages::help(folder);
        break;
    // An index other than 0, 1 or 2 runs nothing.
    default:
        return;
    }
    m_launcher->doCommand(address);
}
