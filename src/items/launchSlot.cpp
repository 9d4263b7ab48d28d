#include "items/launchSlot.h"

#include "items/AppItem.h"
#include "items/ShellOpen.h"

#include <QFileInfo>

namespace {
std::function<void(int32_t)> g_emptySlotHandler;
std::function<void(const QString&)> g_statusHandler;
std::function<void(const QString&)> g_failureHandler;
std::function<QString(bool)> g_volumeHandler;

bool startApplication(const AppItem& item) {
    const QFileInfo info(item.appPath);
    if (item.appPath.endsWith(QStringLiteral(".desktop")) && info.isFile())
        return shell::launchDesktopFile(item.appPath);
    // A registered file that is not a program opens as a document would.
    if (info.isFile() && !info.isExecutable()) {
        QString path = item.appPath;
        int32_t show = 0;
        return shellOpen(path, show);
    }
    return shell::startProgram(item.appPath, shell::splitCommandLine(item.appCmdLineOption),
                               item.appDefaultFolder) == shell::StartResult::Started;
}
} // namespace

namespace launch {
void setEmptySlotHandler(std::function<void(int32_t)> handler) {
    g_emptySlotHandler = std::move(handler);
}
void setStatusHandler(std::function<void(const QString&)> handler) {
    g_statusHandler = std::move(handler);
}
void setFailureHandler(std::function<void(const QString&)> handler) {
    g_failureHandler = std::move(handler);
}
void setVolumeHandler(std::function<QString(bool up)> handler) {
    g_volumeHandler = std::move(handler);
}
} // namespace launch

void launchSlot(int32_t n) {
    if (n < 1 || n > kMaxSlots)
        return;
    AppItem& item = appItems[n];
    bool ok = true;
    switch (item.appFlag) {
    case kindEmpty:
        if (g_emptySlotHandler)
            g_emptySlotHandler(n);
        return;
    case kindApplication:
        ok = startApplication(item);
        break;
    case kindFolder:
        ok = QFileInfo(item.appPath).isDir() && shell::openWithDefaultApplication(item.appPath);
        break;
    case kindFile: {
        QString path = item.appPath;
        int32_t show = 0;
        ok = QFileInfo(path).exists() && shellOpen(path, show);
        break;
    }
    case kindVolumeUp:
    case kindVolumeDown: {
        // The volume, or why it could not be changed, goes to the status line only: the slot's tooltip
        // is the user's name for it and is saved with the slot.
        if (g_volumeHandler) {
            const QString text = g_volumeHandler(item.appFlag == kindVolumeUp);
            if (g_statusHandler)
                g_statusHandler(text);
        }
        return;
    }
    default: // recycle bin, delete, and the kinds never offered
        return;
    }
    // Nothing else tells the user that a target is gone, so say it.
    if (!ok && g_failureHandler)
        g_failureHandler(QString::fromUtf8(kTargetNotFound));
}
