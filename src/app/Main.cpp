#include "app/Main.h"

#include "app/InstanceLock.h"
#include "app/Startup.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <xcb/xcb.h>

bool displayAvailable(const char* display, const char* platform, const char** reason) {
    if (platform && *platform && std::strncmp(platform, "xcb", 3) != 0)
        return true; // offscreen and the like need no X server
    if (!display || !*display) {
        *reason = "no X display (DISPLAY is not set); vopakidock runs on an X11 desktop";
        return false;
    }
    xcb_connection_t* c = xcb_connect(display, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    if (!ok)
        *reason = "cannot open the X display named by DISPLAY";
    return ok;
}

int Main(int argc, char** argv) {
    const char* reason = nullptr;
    if (!displayAvailable(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"), &reason)) {
        std::fprintf(stderr, "vopakidock: %s\n", reason);
        return 1;
    }

    QApplication app(argc, argv);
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
