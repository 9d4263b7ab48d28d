// The settings dialog on the screen, against a bare dialog shown the same way in the same process, and
// the memory it leaves behind:
//  - a left click on the launcher's settings button to the dialog exposed and painted, against a bare
//    QDialog of the same stock widgets shown (dialogbench.h);
//  - 閉じる to the settings applied and the launcher window shown (exposed) again;
//  - the process's resident memory with the launcher idle, before the dialog was first opened, after it
//    was opened and closed once, and after every run: all of it (VmRSS), its own (RssAnon) and the pages
//    of mapped files (RssFile).
// Each way is timed RUNS times, alternating which goes first, after one warm-up opening; medians.
//
//   bench_setting [--runs N] [--smaps]   (needs an X display: the figures are those of a real X server)
//
// --smaps also prints which mappings grew (resident kB, and anonymous kB within them) from before the
// first opening to after it.
//
// Prints each run, then "RESULT <name> <value>" lines for bench/run.sh.

#include "dialogs/setting/setting.h"
#include "dialogbench.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "stats.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace dialogbench;

int main(int argc, char** argv) {
    const auto [runs, smaps] = options(argc, argv, 15);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QTemporaryDir dir;
    useSettingsFile(
        dir, "[Setting]\nfirststartup=0\n[Command]\ncmdcnt=3\n0cmd=a\n0flag=0\n0path=/bin/true\n1cmd=b\n"
             "1flag=0\n1path=/bin/true\n2cmd=c\n2flag=0\n2path=/bin/true\n");
    appconfig::loadSearchEngines(searchEngines);

    vopaki launcher;
    temppop menus(&launcher);
    menus.captionSearchMenu();
    launcher.setTemppop(&menus);
    launcher.load();
    waitPainted(&launcher);
    const Memory before = settledMemory();
    const auto mappingsBefore = residentByMapping();
    if (smaps)
        printHeap("before");

    const ControlRect& button = launcher.layout().cmdRects[4];
    const QPointF at(button.left + 3, button.top + 3);
    StockWidgets widgets;
    double closeMs = 0;
    auto opening = [&] {
        launcher.openWindow();
        const Clock::time_point t0 = Clock::now();
        leftClick(&launcher, at);
        settingForm* d = openSettingDialog();
        if (!d)
            return -1.0;
        waitPainted(d);
        const double t = ms(Clock::now() - t0);
        widgets = stockWidgetsOf(d);
        const Clock::time_point c0 = Clock::now();
        d->Command5_Click();
        waitPainted(&launcher);
        closeMs = ms(Clock::now() - c0);
        settledMemory();
        return t;
    };
    auto bare = [&] { return timeStockDialog(widgets); };

    const double first = opening();
    const Memory afterOnce = settledMemory();
    if (smaps) {
        printResidentGrowth("once", mappingsBefore, residentByMapping());
        printHeap("once");
    }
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
    const Memory afterAll = settledMemory();

    std::printf("RESULT setting.runs %d\n", runs);
    std::printf("RESULT setting.open_ms %.3f\n", median(open));
    std::printf("RESULT setting.open_first_ms %.3f\n", first);
    std::printf("RESULT setting.widgets %d\n", widgets.total());
    std::printf("BASELINE setting %s\n", describe(widgets).c_str());
    std::printf("RESULT setting.bare_ms %.3f\n", median(bareOpen));
    std::printf("RESULT setting.close_ms %.3f\n", median(close));
    printMemories("setting", before, afterOnce, afterAll);
    INICont::setIniFileNameOverride({});
    return 0;
}
