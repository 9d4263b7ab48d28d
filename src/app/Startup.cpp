#include "app/Startup.h"

#include "items/AppItem.h"
#include "settings/ClipMemo.h"
#include "settings/INICont.h"
#include "settings/ProfileFile.h"

int32_t versionStamp(int major, int minor, int revision) {
    // Wraps like the 32-bit sum it has always been.
    return static_cast<int32_t>(static_cast<uint32_t>(major) * 100000u +
                                static_cast<uint32_t>(minor) * 10000u + static_cast<uint32_t>(revision));
}

void writeVersionStamp() {
    putIniString(
        QStringLiteral("Version"), QStringLiteral("Version"),
        QString::number(versionStamp(VOPAKI_VERSION_MAJOR, VOPAKI_VERSION_MINOR, VOPAKI_VERSION_REVISION)));
}

FirstWindow chooseFirstWindow(bool firstStartup, int32_t ifopenlogo) {
    if (firstStartup)
        return FirstWindow::Welcome;
    if (ifopenlogo != 0)
        return FirstWindow::Splash;
    return FirstWindow::Launcher;
}

void loadStartupState() {
    // Start-up reads the file as it stands when it begins (one look at the file instead of one per
    // key), and its writes reach the file together when it is over.
    INICont::settingsFile().beginBatch();
    writeVersionStamp();
    appconfig::readGeneral(AppConfig);
    appconfig::loadCommandHistory(commandHistory);
    clipMemos.load();
    appconfig::readAppearance(AppConfig);
    appconfig::loadSearchEngines(searchEngines);
}

void finishStartup() {
    loadItems(AppConfig.maxicon);
    INICont::settingsFile().endBatch();
}
