// The skin tab of the settings dialog on a real X server:
//  - a click on a 180 × 309 bitmap in the tab's list to the preview painted with it, against a plain
//    QLabel on the same screen shown the same bitmap, read and decoded by QImageReader;
//  - a click on スキン設定を保存する to the launcher window re-shaped (the X server holds the new shape)
//    and painted with the new skin, against a bare window of the same size given the same outline
//    and picture.
// The launcher is kept on the screen while the dialog is open, so that its painting can be seen. Two
// bitmaps of different outlines take turns; each way is timed RUNS times, alternating which goes
// first; medians.
//
//   bench_skin [--runs N]       (needs an X display)
//
// Prints each run, then "RESULT <name> <value>" lines for bench/run.sh.

#include "window/Skin.h"
#include "dialogbench.h"
#include "dialogs/setting/SkinPreview.h"
#include "dialogs/setting/SkinTab.h"
#include "dialogs/setting/setting.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "stats.h"
#include "window/pictoform.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace dialogbench;

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Until the widget has been painted once more; what it painted has been flushed to the X server when
// the event loop returns from that pass, and the round trip makes sure the server has handled it.
void waitPainted(PaintCounter& counter, int before) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
    while (counter.count == before && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        free(xcb_get_input_focus_reply(x11->connection(), xcb_get_input_focus(x11->connection()), nullptr));
}

// A window like the launcher: the picture drawn whole, the outline on the X window.
class BareWindow : public QWidget {
public:
    BareWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QImage picture;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, picture); }
};

} // namespace

int main(int argc, char** argv) {
    const int runs = std::max(2, options(argc, argv, 30).runs); // alternating pairs
    QTemporaryDir dir;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    useSettingsFile(dir, "[Setting]\nfirststartup=0\n");

    vopaki launcher;
    launcher.load();

    // Two skins of 180 × 309 with different outlines: the built-in one, and the same with a block
    // right of the tall part.
    QDir().mkpath(userSkinFolder());
    const QImage builtIn = loadBuiltInSkin();
    QImage wider = builtIn.copy();
    {
        QPainter p(&wider);
        p.fillRect(120, 20, 56, 40, QColor(32, 128, 128));
    }
    const QString paths[2] = {userSkinFolder() + QStringLiteral("/a-skin.bmp"),
                              userSkinFolder() + QStringLiteral("/b-skin.bmp")};
    builtIn.save(paths[0], "BMP");
    wider.save(paths[1], "BMP");

    settingForm* d = openSetting(&launcher);
    d->Option3_Click(settingForm::Skin);
    auto* tab = static_cast<SkinTab*>(d->tab(settingForm::Skin));
    QListWidget* list = tab->List2();
    auto* save = tab->findChild<QPushButton*>(QStringLiteral("Command13"));
    launcher.setVisible(true);
    launcher.openWindow();
    PaintCounter previewPaints(tab->preview()->Picture7());
    PaintCounter launcherPaints(&launcher);
    {
        PaintCounter dialogPaints(d);
        waitPainted(dialogPaints, 0);
    }

    QLabel label;
    label.setWindowFlag(Qt::FramelessWindowHint);
    label.resize(builtIn.size());
    label.move(d->geometry().bottomLeft() + QPoint(0, 10));
    label.show();
    PaintCounter labelPaints(&label);
    waitPainted(labelPaints, 0);

    BareWindow bare;
    bare.resize(launcher.size());
    bare.move(launcher.pos() + QPoint(launcher.width() + 10, 0));
    bare.picture = builtIn;
    bare.show();
    PaintCounter barePaints(&bare);
    waitPainted(barePaints, 0);
    // The outline is taken over the window's size, as the launcher takes it.
    const QSize window = loadBaseShape().size();
    const QRegion outlines[2] = {pictureToRegion(loadBaseShape()).united(pictureToRegion(builtIn, window)),
                                 pictureToRegion(loadBaseShape()).united(pictureToRegion(wider, window))};

    int turn = 0;
    auto listClick = [&] {
        const int row = 1 + turn % 2;
        const QPoint at = list->visualItemRect(list->item(row)).center();
        const int before = previewPaints.count;
        const Clock::time_point t0 = Clock::now();
        leftClick(list->viewport(), at);
        waitPainted(previewPaints, before);
        return ms(Clock::now() - t0);
    };
    auto labelShow = [&] {
        const int before = labelPaints.count;
        const Clock::time_point t0 = Clock::now();
        QImageReader reader(paths[turn % 2]);
        label.setPixmap(QPixmap::fromImage(reader.read()));
        waitPainted(labelPaints, before);
        return ms(Clock::now() - t0);
    };
    auto saving = [&] {
        const int before = launcherPaints.count;
        const Clock::time_point t0 = Clock::now();
        leftClick(save, save->rect().center());
        waitPainted(launcherPaints, before);
        return ms(Clock::now() - t0);
    };
    auto bareShape = [&] {
        const int before = barePaints.count;
        const Clock::time_point t0 = Clock::now();
        bare.picture = QImageReader(paths[turn % 2]).read();
        bare.windowHandle()->setMask(
            pictureToRegion(loadBaseShape()).united(pictureToRegion(bare.picture, bare.size())));
        bare.update();
        waitPainted(barePaints, before);
        return ms(Clock::now() - t0);
    };

    listClick(); // warm-up
    saving();
    ++turn; // the first run chooses the other bitmap
    std::vector<double> clicks, labels, saves, bares;
    for (int i = 0; i < runs; ++i, ++turn) {
        if (i % 2 == 0) {
            clicks.push_back(listClick());
            labels.push_back(labelShow());
            saves.push_back(saving());
            bares.push_back(bareShape());
        } else {
            labels.push_back(labelShow());
            clicks.push_back(listClick());
            bares.push_back(bareShape());
            saves.push_back(saving());
        }
        std::printf("run %2d  list click %6.2f ms  label %6.2f ms  save %6.2f ms  bare %6.2f ms\n", i + 1,
                    clicks.back(), labels.back(), saves.back(), bares.back());
    }
    const bool shaped = launcher.windowHandle()->mask() == outlines[(turn - 1) % 2];
    std::printf("RESULT skin.runs %d\n", runs);
    std::printf("RESULT skin.list_click_ms %.3f\n", median(clicks));
    std::printf("RESULT skin.label_ms %.3f\n", median(labels));
    std::printf("RESULT skin.save_ms %.3f\n", median(saves));
    std::printf("RESULT skin.bare_shape_ms %.3f\n", median(bares));
    std::printf("RESULT skin.launcher_shaped %d\n", shaped ? 1 : 0);
    d->Command5_Click();
    INICont::setIniFileNameOverride({});
    return shaped ? 0 : 1;
}
