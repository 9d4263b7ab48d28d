// Files dragged over the launcher's grid and dropped on it, in one process on the offscreen platform.
//
// Drag moves: a drag of one file travels to and fro over the grid, one move event per slot of a page and
// beside it, through the window's own drag handlers (the target marker and the status line follow the
// pointer). The baseline is the same path of ordinary pointer moves without a button (the hover image
// and the status line follow the pointer). Rounds of each alternate; the figure is the median time per
// move.
//
// A drop: one desktop entry dragged in over an empty slot and dropped there, from the drag coming in to
// the slot saved in the settings file and the grid repainted. The baseline is that slot filled by hand with
// the same fields and icon, saved and repainted.
//
//   bench_drop [--rounds N]
//
// Prints "RESULT <name> <value>" lines for bench/run.sh.

#include "items/AppItem.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "stats.h"
#include "window/vopaki.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Centres of the 14 cells of a page, then two points beside the grid.
std::vector<QPointF> path() {
    std::vector<QPointF> points;
    for (int s = 0; s < 14; ++s)
        points.emplace_back(4 + 34 * (s % 2) + 16, 4 + 34 * (s / 2) + 16);
    points.emplace_back(150, 20);
    points.emplace_back(150, 120);
    return points;
}

} // namespace

int main(int argc, char** argv) {
    int rounds = 200;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::atoi(argv[++i]);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    INICont::setIniFileNameOverride(dir.filePath("user.ini"));
    AppConfig.maxicon = 28;
    AppConfig.lastScrollRow = 7;
    AppConfig.closeLimitTime = 100000;
    // A page of registered slots with tooltips, as a user's grid would be.
    for (int n = 1; n <= 14; n += 2) {
        appItems[n].appFlag = kindApplication;
        appItems[n].appPath = QStringLiteral("/usr/bin/true");
        appItems[n].appToolTip = QStringLiteral("スロット %1").arg(n);
    }
    vopaki w;
    w.setCursorFunctions([] { return QPoint(40, 40); }, [](QPoint) {});
    w.load();
    w.show();
    w.openWindow();
    QApplication::processEvents();

    const std::vector<QPointF> points = path();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dir.filePath("a file.txt"))});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);

    auto dragRound = [&] {
        const auto t0 = Clock::now();
        for (const QPointF& p : points) {
            QDragMoveEvent e(p.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&w, &e);
        }
        return us(Clock::now() - t0) / double(points.size());
    };
    auto pointerRound = [&] {
        const auto t0 = Clock::now();
        for (const QPointF& p : points) {
            QMouseEvent e(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(&w, &e);
        }
        return us(Clock::now() - t0) / double(points.size());
    };
    for (int i = 0; i < 20; ++i) { // warm-up
        dragRound();
        pointerRound();
    }
    std::vector<double> drag, pointer;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2) {
            drag.push_back(dragRound());
            pointer.push_back(pointerRound());
        } else {
            pointer.push_back(pointerRound());
            drag.push_back(dragRound());
        }
        QApplication::processEvents(); // the paints the moves asked for
    }
    QDragLeaveEvent leave;
    QApplication::sendEvent(&w, &leave);

    // The drop of a desktop entry on the empty slot 2.
    const QString program = dir.filePath("tool");
    {
        QFile f(program);
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\n");
        f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    const QString entry = dir.filePath("tool.desktop");
    {
        QFile f(entry);
        f.open(QIODevice::WriteOnly);
        f.write("[Desktop Entry]\nType=Application\nName=Tool\nExec=" + QFile::encodeName(program) + " %F\n");
    }
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(entry)});
    const QPointF slot2(4 + 34 + 16, 4 + 16);
    std::vector<double> drops, byHand;
    const int dropRounds = std::max(rounds / 4, 5);
    for (int i = 0; i < dropRounds + 3; ++i) {
        appItems[2] = AppItem{};
        auto t0 = Clock::now();
        // As a real drag ends: it comes in over the slot, and is dropped there.
        QDragEnterEvent in(slot2.toPoint(), Qt::CopyAction, &dropped, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &in);
        QDropEvent e(slot2, Qt::CopyAction, &dropped, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &e);
        while (w.dropHolds())
            QApplication::processEvents();
        w.repaint();
        const double d = us(Clock::now() - t0);
        if (appItems[2].appPath != program) {
            std::fprintf(stderr, "bench_drop: the drop registered nothing\n");
            return 1;
        }
        AppItem filled = appItems[2];
        appItems[2] = AppItem{};
        t0 = Clock::now();
        appItems[2] = filled;
        saveItem(2);
        w.redrawGrid();
        w.repaint();
        const double h = us(Clock::now() - t0);
        if (i >= 3) { // warm-up
            drops.push_back(d);
            byHand.push_back(h);
        }
    }

    std::printf("RESULT drop.moves %zu\n", points.size() * size_t(rounds));
    std::printf("RESULT drop.drag_move_us %.3f\n", median(drag));
    std::printf("RESULT drop.pointer_move_us %.3f\n", median(pointer));
    std::printf("RESULT drop.drops %d\n", dropRounds);
    std::printf("RESULT drop.register_ms %.3f\n", median(drops) / 1000);
    std::printf("RESULT drop.by_hand_ms %.3f\n", median(byHand) / 1000);
    INICont::setIniFileNameOverride({});
    return 0;
}
