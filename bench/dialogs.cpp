// The registration dialog and the icon picker on the screen, against bare dialogs shown the same way in
// the same process, and the memory they leave behind:
//  - a click on an empty slot of the launcher window to the registration dialog exposed and painted,
//    against a bare QDialog with as many plain widgets shown;
//  - the icon picker opened on the stock library and on an .ico file of 64 pictures to its grid
//    exposed and painted, against a bare modal QDialog with as many plain widgets;
//  - the process's resident memory with the launcher window idle, before the dialogs were first
//    opened, after each was opened and closed once, and after every run: all of it (VmRSS), its own
//    (RssAnon) and the pages of mapped files (RssFile: libraries, fonts).
// Each kind is timed RUNS times, the ways alternating, after one warm-up of each; medians.
//
//   bench_dialogs [--runs N]       (needs an X display: the figures are those of a real X server)
//
// Prints each run, then "RESULT <name> <value>" lines for bench/run.sh.

#include "dialogs/IconDlg.h"
#include "dialogs/addicon.h"
#include "items/IconLoader.h"
#include "items/Module1.h"
#include "settings/INICont.h"
#include "stats.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// A field of /proc/self/status in kB: VmRSS (all resident memory), RssAnon (the process's own),
// RssFile (pages of mapped files: libraries, fonts).
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field) && line.size() > qsizetype(std::strlen(field)) &&
            line[std::strlen(field)] == ':')
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

struct Memory {
    long rss = 0, anon = 0, file = 0;
};

// Lets the process settle (pending deletions, the X server's answers), then its memory.
Memory settledMemory() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return Memory{statusKb("VmRSS"), statusKb("RssAnon"), statusKb("RssFile")};
}

// Until the window is exposed: its first painting is done when the expose has been handled.
void waitPainted(QWidget* w) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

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

int widgetCount(QWidget* w) {
    return int(w->findChildren<QWidget*>().size());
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
    int runs = 15;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    }
    QApplication app(argc, argv);
    QTemporaryDir dir;
    {
        QFile ini(dir.filePath(QStringLiteral("bench.ini")));
        ini.open(QIODevice::WriteOnly);
        ini.write("[Setting]\nfirststartup=0\n");
    }
    INICont::setIniFileNameOverride(dir.filePath(QStringLiteral("bench.ini")));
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

    // A click on slot 1 (empty) of the launcher, as the window system delivers it.
    auto clickSlot1 = [&] {
        const QPointF at(20, 20);
        QMouseEvent press(QEvent::MouseButtonPress, at, launcher.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&launcher, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, launcher.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&launcher, &release);
    };
    int registrationWidgets = 0, pickerWidgets = 0;
    auto registration = [&] {
        const Clock::time_point t0 = Clock::now();
        clickSlot1();
        addicon* d = openRegistrationDialog();
        if (!d)
            return -1.0;
        waitPainted(d);
        const double t = ms(Clock::now() - t0);
        registrationWidgets = widgetCount(d);
        d->Command2_Click();
        settledMemory();
        return t;
    };
    auto bareRegistration = [&] {
        const Clock::time_point t0 = Clock::now();
        QDialog* d = bareDialog(registrationWidgets);
        d->show();
        waitPainted(d);
        const double t = ms(Clock::now() - t0);
        delete d;
        return t;
    };
    auto picker = [&](const QString& file) {
        return timeModal([&] {
            QString path = file;
            int32_t index = 0;
            QTimer::singleShot(0, [&] {
                if (QWidget* w = QApplication::activeModalWidget())
                    pickerWidgets = widgetCount(w);
            });
            IconDlg::pickIcon(nullptr, path, index);
        });
    };
    auto barePicker = [&] {
        return timeModal([&] {
            std::unique_ptr<QDialog> d(bareDialog(pickerWidgets));
            d->exec();
        });
    };

    // The first opening of each, then what it leaves behind.
    const double firstRegistration = registration();
    const double firstStock = picker(stock);
    const double firstIco = picker(ico);
    const Memory afterOnce = settledMemory();

    std::vector<double> reg, bareReg, pStock, pIco, bareP;
    for (int i = 0; i < runs; ++i) {
        const bool dialogFirst = i % 2 == 0;
        if (dialogFirst) {
            reg.push_back(registration());
            bareReg.push_back(bareRegistration());
        } else {
            bareReg.push_back(bareRegistration());
            reg.push_back(registration());
        }
        pStock.push_back(picker(stock));
        bareP.push_back(barePicker());
        pIco.push_back(picker(ico));
        std::printf("run %2d  registration %6.2f ms  bare %6.2f ms  picker stock %6.2f ms  .ico %6.2f ms  "
                    "bare %6.2f ms\n",
                    i + 1, reg.back(), bareReg.back(), pStock.back(), pIco.back(), bareP.back());
    }
    const Memory afterAll = settledMemory();

    std::printf("RESULT dialogs.runs %d\n", runs);
    std::printf("RESULT dialogs.registration_ms %.3f\n", median(reg));
    std::printf("RESULT dialogs.registration_first_ms %.3f\n", firstRegistration);
    std::printf("RESULT dialogs.registration_widgets %d\n", registrationWidgets);
    std::printf("RESULT dialogs.bare_registration_ms %.3f\n", median(bareReg));
    std::printf("RESULT dialogs.picker_stock_ms %.3f\n", median(pStock));
    std::printf("RESULT dialogs.picker_stock_first_ms %.3f\n", firstStock);
    std::printf("RESULT dialogs.picker_stock_icons %d\n", iconCount(stock));
    std::printf("RESULT dialogs.picker_ico_ms %.3f\n", median(pIco));
    std::printf("RESULT dialogs.picker_ico_first_ms %.3f\n", firstIco);
    std::printf("RESULT dialogs.picker_ico_icons %d\n", iconCount(ico));
    std::printf("RESULT dialogs.picker_widgets %d\n", pickerWidgets);
    std::printf("RESULT dialogs.bare_picker_ms %.3f\n", median(bareP));
    const std::pair<const char*, Memory> memories[] = {
        {"before", before}, {"after_once", afterOnce}, {"after_all", afterAll}};
    for (const auto& [name, m] : memories) {
        std::printf("RESULT dialogs.rss_%s_kb %ld\n", name, m.rss);
        std::printf("RESULT dialogs.anon_%s_kb %ld\n", name, m.anon);
        std::printf("RESULT dialogs.file_%s_kb %ld\n", name, m.file);
    }
    INICont::setIniFileNameOverride({});
    return 0;
}
