#include "app/Main.h"

#include "app/CommandLine.h"
#include "app/InstanceLock.h"
#include "app/ShutdownSignals.h"
#include "app/Startup.h"
#include "dialogs/QtTexts.h"
#include "dialogs/lecture.h"
#include "dialogs/startup.h"
#include "platform/KeyHook.h"
#include "platform/X11DestroyWatch.h"
#include "services/mojMessage.h"
#include "settings/INICont.h"
#include "settings/ProfileFile.h"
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
    // The options are answered before anything needs a display.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const commandline::Parsed options = commandline::parse(args);
    const bool japanese =
        commandline::japaneseMessages(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    switch (options.action) {
    case commandline::Action::Version:
        std::fputs(commandline::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case commandline::Action::Help:
        std::fputs(commandline::usageText(japanese).toLocal8Bit().constData(), stdout);
        return 0;
    case commandline::Action::Error:
        std::fputs(commandline::errorText(options.badOption, japanese).toLocal8Bit().constData(), stderr);
        std::fputs(commandline::usageText(japanese).toLocal8Bit().constData(), stderr);
        return 2;
    case commandline::Action::Run:
        break;
    }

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
    qttexts::load();
    // The launcher is a tool window, which Qt does not count as a main window: left to itself, Qt
    // would end the program whenever a message box or dialog closed while no other window was up.
    // The program ends only through the launcher's own close (its quit button, the shutdown signals).
    QApplication::setQuitOnLastWindowClosed(false);

    InstanceLock lock;
    if (!lock.tryAcquire())
        return 0; // another launcher runs on this display: leave it alone
    // A write of the settings file cut short (killed, power lost) leaves its temporary file beside it.
    ProfileFile::removeLeftoverTemporaries(getIniFileName());

    loadStartupState();

    vopaki window;
    ShutdownSignals shutdownSignals;
    QObject::connect(&shutdownSignals, &ShutdownSignals::requested, &window, &QWidget::close);
    // A window of ours that another program destroys is closed as its user would close it: a box or
    // dialog as by Escape, the launcher as by its quit button.
    X11DestroyWatch destroyWatch([](quintptr id) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->internalWinId() == id)
                QMetaObject::invokeMethod(w, &QWidget::close, Qt::QueuedConnection);
    });
    app.installNativeEventFilter(&destroyWatch);
    // The hotkeys' presses and the launcher's X events reach its dispatcher through this filter.
    mojMessage messages;
    app.installNativeEventFilter(&messages);
    keyhook::load(QCoreApplication::applicationDirPath());
    temppop menus(&window);
    menus.captionSearchMenu();
    window.setTemppop(&menus);
    // The splash screen leads to the launcher; the welcome screen to the splash screen.
    const auto showSplash = [&window] {
        auto* splash = new startup;
        QObject::connect(splash, &startup::finished, &window, &vopaki::load);
        splash->show();
    };
    const FirstWindow first = chooseFirstWindow(AppConfig.firstStartup, AppConfig.ifopenlogo);
    if (first == FirstWindow::Launcher) {
        QObject::connect(&window, &vopaki::firstPainted, &finishStartup);
        window.load();
    } else {
        // The slots are read now, so that the launcher appears at once when the screens are done;
        // and "firststartup" = 0 reaches the file before any window shows, so that the welcome
        // screen comes only once even when this start is cut short.
        finishStartup();
        if (first == FirstWindow::Welcome) {
            auto* welcome = new lecture(menus.cmdApp);
            QObject::connect(welcome, &lecture::finished, welcome, showSplash);
            welcome->show();
        } else {
            showSplash();
        }
    }
    const int status = app.exec();
    // Ended before the window was first painted: what start-up wrote still reaches the file.
    INICont::settingsFile().endBatch();
    return status;
}
