// The registration dialog and the icon picker on the screen, against bare dialogs shown the same way in
// the same process, and the memory they leave behind:
//  - a click on an empty slot of the launcher window to the registration dialog exposed and painted,
//    against a bare QDialog of the same stock widgets shown (dialogbench.h);
//  - the icon picker opened on the stock library and on an .ico file of 64 pictures to its grid
//    exposed and painted, each against a bare modal QDialog of the same stock widgets as that picker;
//  - the process's resident memory with the launcher window idle, before the dialogs were first
//    opened, after each was opened and closed once, and after every run: all of it (VmRSS), its own
//    (RssAnon) and the pages of mapped files (RssFile: libraries, fonts).
// Each kind is timed RUNS times, the ways alternating, after one warm-up of each; medians.
//
//   bench_dialogs [--runs N] [--smaps]   (needs an X display: the figures are those of a real X server)
//
// --smaps also prints which mappings grew (resident kB, and anonymous kB within them) from before the
// first openings to after them.
//
// Prints each run, then "RESULT <name> <value>" lines for bench/run.sh.

#include "dialogbench.h"
#include "dialogs/IconDlg.h"
#include "dialogs/addicon.h"
#include "items/IconLoader.h"
#include "items/IconLoaderPrivate.h"
#include "items/Module1.h"
#include "settings/INICont.h"
#include "stats.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace dialogbench;

// An .ico file of 64 PNG pictures of several sizes.
QByteArray icoOf64() {
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    QList<QByteArray> pngs;
    QByteArray directory;
    for (int i = 0; i < 64; ++i) {
        const int s = sizes[i % 7];
        QImage image(s, s, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 5, 200, 220, 255 - i));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(image);
        pngs.append(buffer.data());
    }
    auto le16 = [](QByteArray& b, int v) { b.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    auto le32 = [&](QByteArray& b, int v) {
        le16(b, v & 0xffff);
        le16(b, (v >> 16) & 0xffff);
    };
    QByteArray file;
    le16(file, 0);
    le16(file, 1);
    le16(file, 64);
    int offset = 6 + 16 * 64;
    for (int i = 0; i < 64; ++i) {
        const int s = sizes[i % 7];
        file.append(char(s == 256 ? 0 : s)).append(char(s == 256 ? 0 : s)).append('\0').append('\0');
        le16(file, 1);
        le16(file, 32);
        le32(file, int(pngs[i].size()));
        le32(file, offset);
        offset += int(pngs[i].size());
    }
    for (const QByteArray& png : pngs)
        file.append(png);
    return file;
}

// Runs `open`, which shows a modal dialog, and returns the time until that dialog was painted; the
// dialog is then cancelled.
double timeModal(const std::function<void()>& open) {
    Clock::time_point painted{};
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->windowHandle() || !dialog->windowHandle()->isExposed())
            return;
        watch.stop();
        painted = Clock::now();
        dialog->reject();
    });
    watch.start();
    const Clock::time_point t0 = Clock::now();
    open();
    return ms(painted - t0);
}

} // namespace

int main(int argc, char** argv) {
    const auto [runs, smaps] = options(argc, argv, 15);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    useSettingsFile(dir, "[Setting]\nfirststartup=0\n");
    const QString ico = dir.filePath(QStringLiteral("64.ico"));
    {
        QFile f(ico);
        f.open(QIODevice::WriteOnly);
        f.write(icoOf64());
    }
    const QString stock = stockIconLibrary();

    vopaki launcher;
    launcher.load();
    waitPainted(&launcher);
    const Memory before = settledMemory();
    const auto mappingsBefore = residentByMapping();
    if (smaps)
        printHeap("before");

    StockWidgets registrationWidgets, pickerWidgets;
    auto registration = [&] {
        const Clock::time_point t0 = Clock::now();
        leftClick(&launcher, QPointF(20, 20)); // slot 1, empty
        addicon* d = openRegistrationDialog();
        if (!d)
            return -1.0;
        waitPainted(d);
        const double t = ms(Clock::now() - t0);
        registrationWidgets = stockWidgetsOf(d);
        d->Command2_Click();
        settledMemory();
        return t;
    };
    auto bareRegistration = [&] { return timeStockDialog(registrationWidgets); };
    auto picker = [&](const QString& file) {
        return timeModal([&] {
            QString path = file;
            int32_t index = 0;
            QTimer::singleShot(0, [&] {
                if (QWidget* w = QApplication::activeModalWidget())
                    pickerWidgets = stockWidgetsOf(w);
            });
            IconDlg::pickIcon(nullptr, path, index);
        });
    };
    StockWidgets stockPickerWidgets, icoPickerWidgets;
    auto barePicker = [&](const StockWidgets& widgets) {
        return timeModal([&] {
            std::unique_ptr<QDialog> d(stockDialog(widgets));
            d->exec();
        });
    };

    // The first opening of each, then what it leaves behind.
    const double firstRegistration = registration();
    const double firstStock = picker(stock);
    stockPickerWidgets = pickerWidgets;
    const double firstIco = picker(ico);
    icoPickerWidgets = pickerWidgets;
    const Memory afterOnce = settledMemory();
    if (smaps) {
        printResidentGrowth("once", mappingsBefore, residentByMapping());
        printHeap("once");
    }

    std::vector<double> reg, bareReg, pStock, bareStock, pIco, bareIco;
    for (int i = 0; i < runs; ++i) {
        // Each dialog and its baseline one after the other, which goes first alternating.
        auto pair = [&](std::vector<double>& mine, const std::function<double()>& dialog,
                        std::vector<double>& bare, const std::function<double()>& baseline) {
            if (i % 2 == 0) {
                mine.push_back(dialog());
                bare.push_back(baseline());
            } else {
                bare.push_back(baseline());
                mine.push_back(dialog());
            }
        };
        pair(reg, registration, bareReg, bareRegistration);
        pair(
            pStock, [&] { return picker(stock); }, bareStock, [&] { return barePicker(stockPickerWidgets); });
        pair(
            pIco, [&] { return picker(ico); }, bareIco, [&] { return barePicker(icoPickerWidgets); });
        std::printf("run %2d  registration %6.2f ms  bare %6.2f ms  picker stock %6.2f ms  bare %6.2f ms  "
                    ".ico %6.2f ms  bare %6.2f ms\n",
                    i + 1, reg.back(), bareReg.back(), pStock.back(), bareStock.back(), pIco.back(),
                    bareIco.back());
    }
    const Memory afterAll = settledMemory();

    // What giving back the theme's folder listings costs later: the stock library's names looked up in
    // the theme with the listings kept, then right after they were given back (they are read again).
    auto lookUpStockNames = [] {
        const Clock::time_point t0 = Clock::now();
        for (int i = 0; i < icons::stockIconCount(); ++i) {
            for (const QString& name : icons::stockIconNames(i))
                icons::IconTheme::system().findFile(name);
        }
        return ms(Clock::now() - t0);
    };
    lookUpStockNames();
    const double lookupKept = lookUpStockNames();
    icons::IconTheme::system().forgetFolderListings();
    const double lookupAgain = lookUpStockNames();

    std::printf("RESULT dialogs.runs %d\n", runs);
    std::printf("RESULT dialogs.registration_ms %.3f\n", median(reg));
    std::printf("RESULT dialogs.registration_first_ms %.3f\n", firstRegistration);
    std::printf("RESULT dialogs.registration_widgets %d\n", registrationWidgets.total());
    std::printf("BASELINE dialogs.registration %s\n", describe(registrationWidgets).c_str());
    std::printf("RESULT dialogs.bare_registration_ms %.3f\n", median(bareReg));
    std::printf("RESULT dialogs.picker_stock_ms %.3f\n", median(pStock));
    std::printf("RESULT dialogs.picker_stock_first_ms %.3f\n", firstStock);
    std::printf("RESULT dialogs.picker_stock_icons %d\n", iconCount(stock));
    std::printf("RESULT dialogs.picker_ico_ms %.3f\n", median(pIco));
    std::printf("RESULT dialogs.picker_ico_first_ms %.3f\n", firstIco);
    std::printf("RESULT dialogs.picker_ico_icons %d\n", iconCount(ico));
    std::printf("RESULT dialogs.picker_widgets %d\n", stockPickerWidgets.total());
    std::printf("BASELINE dialogs.picker_stock %s\n", describe(stockPickerWidgets).c_str());
    std::printf("BASELINE dialogs.picker_ico %s\n", describe(icoPickerWidgets).c_str());
    std::printf("RESULT dialogs.bare_picker_stock_ms %.3f\n", median(bareStock));
    std::printf("RESULT dialogs.bare_picker_ico_ms %.3f\n", median(bareIco));
    std::printf("RESULT dialogs.theme_lookup_kept_ms %.3f\n", lookupKept);
    std::printf("RESULT dialogs.theme_lookup_reread_ms %.3f\n", lookupAgain);
    printMemories("dialogs", before, afterOnce, afterAll);
    INICont::setIniFileNameOverride({});
    return 0;
}
