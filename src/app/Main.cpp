#include "app/Main.h"

#include "app/InstanceLock.h"
#include "app/Startup.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <tuple>
#include <unistd.h>

namespace {

// While the application connects to the display, Qt's messages are held back: when the connection
// fails, the user gets one line of ours instead of the toolkit's report and an abort.
QtMessageHandler g_previousHandler = nullptr;
QList<std::tuple<QtMsgType, QString>> g_heldMessages;

void holdMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "vopakidock: cannot open the X display named by DISPLAY\n");
        std::fflush(stderr);
        ::_exit(1);
    }
    g_heldMessages.append({type, message});
}

void releaseMessages() {
    qInstallMessageHandler(g_previousHandler);
    for (const auto& [type, message] : std::as_const(g_heldMessages))
        qt_message_output(type, QMessageLogContext(), message);
    g_heldMessages.clear();
}

} // namespace

bool displayAvailable(const char* display, const char* platform, const char** reason) {
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        return true; // offscreen and the like need no X server
    if (!display || !*display) {
        *reason = "no X display (DISPLAY is not set); vopakidock runs on an X11 desktop";
        return false;
    }
    return true;
}

int Main(int argc, char** argv) {
    const char* reason = nullptr;
    if (!displayAvailable(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"), &reason)) {
        std::fprintf(stderr, "vopakidock: %s\n", reason);
        return 1;
    }

    g_previousHandler = qInstallMessageHandler(holdMessages);
    QApplication app(argc, argv);
    releaseMessages();
    QApplication::setApplicationName(QStringLiteral("vopakidock"));
    QApplication::setApplicationVersion(QStringLiteral(VOPAKI_VERSION_STRING));

    InstanceLock lock;
    if (!lock.tryAcquire())
        return 0; // another launcher runs on this display: leave it alone

    loadStartupState();

    vopaki window;
    temppop menus(&window);
    menus.captionSearchMenu();
    window.setTemppop(&menus);
    QObject::connect(&window, &vopaki::firstPainted, &finishStartup);
    switch (chooseFirstWindow(AppConfig.firstStartup, AppConfig.ifopenlogo)) {
    case FirstWindow::Welcome:
    case FirstWindow::Splash:
        // The welcome and splash screens lead to the launcher; until they exist it comes at once.
    case FirstWindow::Launcher:
        window.load();
        break;
    }
    return app.exec();
}
