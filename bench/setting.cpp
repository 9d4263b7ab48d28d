// The settings dialog on the screen, against a bare dialog shown the same way in the same process, and
// the memory it leaves behind:
//  - a left click on the launcher's settings button to the dialog exposed and painted, against a bare
//    QDialog with as many plain widgets shown;
//  - 閉じる to the settings applied and the launcher window shown (exposed) again;
//  - the process's resident memory (VmRSS) with the launcher idle, before the dialog was first opened,
//    after it was opened and closed once, and after every run.
// Each way is timed RUNS times, alternating which goes first, after one warm-up opening; medians.
//
//   bench_setting [--runs N]       (needs an X display: the figures are those of a real X server)
//
// Prints each run, then "RESULT <name> <value>" lines for bench/run.sh.

#include "dialogs/setting/setting.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "stats.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

long rssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Lets the process settle (pending deletions, the X server's answers), then its memory.
long settledRss() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return rssKb();
}

// Until the window is exposed: its first painting is done when the expose has been handled.
void waitPainted(QWidget* w) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// A dialog of `count` plain widgets (labels and buttons) in a grid.
QDialog* bareDialog(int count) {
    auto* d = new QDialog;
    auto* grid = new QGridLayout(d);
    for (int i = 0; i < count; ++i) {
        QWidget* w = i % 2 ? static_cast<QWidget*>(new QPushButton(QStringLiteral("ボタン %1").arg(i), d))
                           : new QLabel(QStringLiteral("ラベル %1").arg(i), d);
        grid->addWidget(w, i / 4, i % 4);
    }
    return d;
}

} // namespace

int main(int argc, char** argv) {
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("bench.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Setting]\nfirststartup=0\n[Command]\ncmdcnt=3\n0cmd=a\n0flag=0\n0path=/bin/true\n1cmd=b\n"
                  "1flag=0\n1path=/bin/true\n2cmd=c\n2flag=0\n2path=/bin/true\n");
    }
    INICont::setIniFileNameOverride(dir.filePath(QStringLiteral("bench.ini")));
    appconfig::loadSearchEngines(searchEngines);

    vopaki launcher;
    temppop menus(&launcher);
    menus.captionSearchMenu();
    launcher.setTemppop(&menus);
    launcher.load();
    waitPainted(&launcher);
    const long before = settledRss();

    const ControlRect& button = launcher.layout().cmdRects[4];
    const QPointF at(button.left + 3, button.top + 3);
    int widgets = 0;
    double closeMs = 0;
    auto opening = [&] {
        launcher.openWindow();
        const Clock::time_point t0 = Clock::now();
        QMouseEvent press(QEvent::MouseButtonPress, at, launcher.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&launcher, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, launcher.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&launcher, &release);
        settingForm* d = openSettingDialog();
        if (!d)
            return -1.0;
        waitPainted(d);
        const double t = ms(Clock::now() - t0);
        widgets = int(d->findChildren<QWidget*>().size());
        const Clock::time_point c0 = Clock::now();
        d->Command5_Click();
        waitPainted(&launcher);
        closeMs = ms(Clock::now() - c0);
        settledRss();
        return t;
    };
    auto bare = [&] {
        const Clock::time_point t0 = Clock::now();
        QDialog* d = bareDialog(widgets);
        d->show();
        waitPainted(d);
        const double t = ms(Clock::now() - t0);
        delete d;
        return t;
    };

    const double first = opening();
    const long afterOnce = settledRss();
    std::vector<double> open, close, bareOpen;
    for (int i = 0; i < runs; ++i) {
        if (i % 2 == 0) {
            open.push_back(opening());
            close.push_back(closeMs);
            bareOpen.push_back(bare());
        } else {
            bareOpen.push_back(bare());
            open.push_back(opening());
            close.push_back(closeMs);
        }
        std::printf("run %2d  settings %6.2f ms  bare %6.2f ms  close %6.2f ms\n", i + 1, open.back(),
                    bareOpen.back(), close.back());
    }
    const long afterAll = settledRss();

    std::printf("RESULT setting.runs %d\n", runs);
    std::printf("RESULT setting.open_ms %.3f\n", median(open));
    std::printf("RESULT setting.open_first_ms %.3f\n", first);
    std::printf("RESULT setting.widgets %d\n", widgets);
    std::printf("RESULT setting.bare_ms %.3f\n", median(bareOpen));
    std::printf("RESULT setting.close_ms %.3f\n", median(close));
    std::printf("RESULT setting.rss_before_kb %ld\n", before);
    std::printf("RESULT setting.rss_after_once_kb %ld\n", afterOnce);
    std::printf("RESULT setting.rss_after_all_kb %ld\n", afterAll);
    INICont::setIniFileNameOverride({});
    return 0;
}
