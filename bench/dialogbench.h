#pragma once
// What the dialog benchmarks share: waiting for a window to be painted, the process's memory (in all and
// by mapping), and the baseline every dialog is timed against.
//
// The baseline of a dialog is a bare QDialog holding the same stock Qt widgets as it: a QLineEdit for
// each line edit of the dialog, a QPlainTextEdit for each text box, a plain QListWidget for each list
// or icon grid (as many items, icons of the same size laid out the same way), and labels and push
// buttons, in turn, for every other widget; each hidden where the dialog's is hidden; no code of ours.

#include "settings/INICont.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace dialogbench {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// The command line: --runs N, --smaps.
struct Options {
    int runs = 15;
    bool smaps = false;
};
inline Options options(int argc, char** argv, int runs) {
    Options o{runs, false};
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            o.runs = std::max(1, std::atoi(argv[i + 1]));
        o.smaps = o.smaps || std::strcmp(argv[i], "--smaps") == 0;
    }
    return o;
}

// The settings file of the benchmark, in its temporary folder, holding `contents`.
inline void useSettingsFile(const QTemporaryDir& dir, const QByteArray& contents) {
    const QString path = dir.filePath(QStringLiteral("bench.ini"));
    QFile ini(path);
    if (ini.open(QIODevice::WriteOnly))
        ini.write(contents);
    INICont::setIniFileNameOverride(path);
}

// A left click at `at` in the widget, as the window system delivers it.
inline void leftClick(QWidget* w, QPointF at) {
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A field of /proc/self/status in kB: VmRSS (all resident memory), RssAnon (the process's own),
// RssFile (pages of mapped files: libraries, fonts).
inline long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const auto length = qsizetype(std::strlen(field));
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field) && line.size() > length && line[length] == ':')
            return line.mid(length + 1).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

struct Memory {
    long rss = 0, anon = 0, file = 0;
};

// Lets the process settle (pending deletions, the X server's answers), then its memory.
inline Memory settledMemory() {
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
    return Memory{statusKb("VmRSS"), statusKb("RssAnon"), statusKb("RssFile")};
}

// Resident kB of each mapping of the process, summed by what is mapped (a file's path, "[heap]", or
// "[anonymous]" for mappings without a name), from /proc/self/smaps.
struct Resident {
    long rss = 0, anon = 0;
};
inline std::map<std::string, Resident> residentByMapping() {
    std::map<std::string, Resident> by;
    QFile f(QStringLiteral("/proc/self/smaps"));
    if (!f.open(QIODevice::ReadOnly))
        return by;
    std::string current;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty())
            continue;
        const char first = line[0];
        const bool header = (first >= '0' && first <= '9') || (first >= 'a' && first <= 'f');
        if (header && line.contains('-')) {
            // address perms offset device inode [name]
            const QList<QByteArray> parts = line.simplified().split(' ');
            current = parts.size() > 5 ? parts.mid(5).join(' ').toStdString() : std::string("[anonymous]");
            continue;
        }
        auto value = [&](const char* key) {
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
        };
        if (line.startsWith("Rss:"))
            by[current].rss += value("Rss:");
        else if (line.startsWith("Anonymous:"))
            by[current].anon += value("Anonymous:");
    }
    return by;
}

// Prints "smaps <+rss kB> <+anonymous kB> <mapping>" for every mapping whose resident size changed
// between the two, largest growth first.
inline void printResidentGrowth(const char* what, const std::map<std::string, Resident>& before,
                                const std::map<std::string, Resident>& after) {
    std::vector<std::pair<std::string, Resident>> grown;
    for (const auto& [name, now] : after) {
        const auto it = before.find(name);
        const Resident was = it == before.end() ? Resident{} : it->second;
        if (now.rss != was.rss || now.anon != was.anon)
            grown.push_back({name, Resident{now.rss - was.rss, now.anon - was.anon}});
    }
    for (const auto& [name, was] : before) {
        if (!after.count(name))
            grown.push_back({name, Resident{-was.rss, -was.anon}});
    }
    std::sort(grown.begin(), grown.end(),
              [](const auto& a, const auto& b) { return a.second.rss > b.second.rss; });
    long rss = 0, anon = 0;
    for (const auto& [name, d] : grown) {
        std::printf("smaps %s %+6ld kB %+6ld kB anonymous  %s\n", what, d.rss, d.anon, name.c_str());
        rss += d.rss;
        anon += d.anon;
    }
    std::printf("smaps %s %+6ld kB %+6ld kB anonymous  (all)\n", what, rss, anon);
}

// Prints "smaps <what> malloc: ..." with what the heap holds in blocks in use and in free ones.
inline void printHeap(const char* what) {
    const struct mallinfo2 m = mallinfo2();
    std::printf("smaps %s malloc: %zu kB in use, %zu kB free in the heap\n", what, m.uordblks / 1024,
                m.fordblks / 1024);
}

// Until the window is exposed: its first painting is done when the expose has been handled.
inline void waitPainted(QWidget* w) {
    const Clock::time_point limit = Clock::now() + std::chrono::seconds(5);
    while (!(w->windowHandle() && w->windowHandle()->isExposed()) && Clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// The stock widgets a dialog is made of, by kind (see the top of this file), each shown or hidden as in
// the dialog.
struct StockWidgets {
    enum class Kind { LineEdit, TextEdit, List, Plain };
    struct List {
        int items = 0;
        bool icons = false;
        QListView::ViewMode mode = QListView::ListMode;
        QListView::Movement movement = QListView::Static;
        QListView::Flow flow = QListView::TopToBottom;
        QListView::ResizeMode resize = QListView::Fixed;
        bool wrapping = false, uniform = false;
        QSize iconSize, gridSize, minimumSize;
    };
    struct Widget {
        Kind kind;
        bool hidden;
        List list; // for a list
    };
    std::vector<Widget> widgets;

    int total() const { return int(widgets.size()); }
    int count(Kind kind) const {
        return int(
            std::count_if(widgets.cbegin(), widgets.cend(), [&](const Widget& w) { return w.kind == kind; }));
    }
    int hidden() const {
        return int(std::count_if(widgets.cbegin(), widgets.cend(), [](const Widget& w) { return w.hidden; }));
    }
};

// Counts the widgets of `dialog`. A line edit, text box or list counts as one, whatever parts of its
// own it is built of (viewport, scroll bars); so does any other widget, whose children are counted too.
inline StockWidgets stockWidgetsOf(const QWidget* dialog) {
    StockWidgets s;
    std::vector<const QWidget*> pending{dialog};
    while (!pending.empty()) {
        const QWidget* parent = pending.back();
        pending.pop_back();
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow())
                continue;
            StockWidgets::Widget entry{StockWidgets::Kind::Plain, !w->isVisibleTo(dialog), {}};
            if (qobject_cast<QLineEdit*>(w)) {
                entry.kind = StockWidgets::Kind::LineEdit;
            } else if (qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)) {
                entry.kind = StockWidgets::Kind::TextEdit;
            } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
                entry.kind = StockWidgets::Kind::List;
                StockWidgets::List& l = entry.list;
                if (QAbstractItemModel* model = view->model()) {
                    l.items = model->rowCount(view->rootIndex());
                    l.icons = l.items > 0 &&
                              !model->index(0, 0, view->rootIndex()).data(Qt::DecorationRole).isNull();
                }
                if (auto* list = qobject_cast<QListView*>(view)) {
                    l.mode = list->viewMode();
                    l.movement = list->movement();
                    l.flow = list->flow();
                    l.resize = list->resizeMode();
                    l.wrapping = list->isWrapping();
                    l.uniform = list->uniformItemSizes();
                    l.gridSize = list->gridSize();
                }
                l.iconSize = view->iconSize();
                l.minimumSize = view->minimumSize();
            } else {
                pending.push_back(w);
            }
            s.widgets.push_back(entry);
        }
    }
    return s;
}

// "2 line edits, a list of 41 icons and 7 labels and buttons" (without the kinds there are none of),
// and how many of them are hidden.
inline std::string describe(const StockWidgets& s) {
    using Kind = StockWidgets::Kind;
    std::vector<std::string> parts;
    auto add = [&](int n, const char* one, const char* many) {
        if (n == 1)
            parts.push_back(one);
        else if (n > 1)
            parts.push_back(std::to_string(n) + " " + many);
    };
    add(s.count(Kind::LineEdit), "a line edit", "line edits");
    add(s.count(Kind::TextEdit), "a text box", "text boxes");
    for (const StockWidgets::Widget& w : s.widgets) {
        if (w.kind == Kind::List)
            parts.push_back("a list of " + std::to_string(w.list.items) +
                            (w.list.icons ? (w.list.items == 1 ? " icon" : " icons")
                                          : (w.list.items == 1 ? " row" : " rows")));
    }
    add(s.count(Kind::Plain), "a label", "labels and buttons");
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    if (const int hidden = s.hidden())
        text += "; " + std::to_string(hidden) + " of them hidden as in the dialog";
    return text;
}

// A picture of `size`, as a list item's icon; the same few are used again, as a dialog's icons are.
inline QIcon plainIcon(QSize size, int n) {
    static std::map<std::pair<int, int>, std::vector<QIcon>> made;
    std::vector<QIcon>& icons = made[{size.width(), size.height()}];
    if (icons.empty()) {
        for (int i = 0; i < 8; ++i) {
            QPixmap p(size);
            p.fill(Qt::transparent);
            QPainter painter(&p);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(QColor::fromHsv(i * 45, 180, 220));
            painter.drawEllipse(QRectF(p.rect()).adjusted(1, 1, -1, -1));
            painter.end();
            icons.push_back(QIcon(p));
        }
    }
    return icons[size_t(n) % icons.size()];
}

// The baseline: a bare QDialog of the same stock widgets, in a grid of four columns (a list takes a row
// of its own); a list is set up as the dialog's is (view mode, sizes, layout of its items).
inline QDialog* stockDialog(const StockWidgets& s) {
    using Kind = StockWidgets::Kind;
    auto* d = new QDialog;
    auto* grid = new QGridLayout(d);
    int cell = 0, plain = 0;
    for (const StockWidgets::Widget& w : s.widgets) {
        QWidget* made = nullptr;
        switch (w.kind) {
        case Kind::LineEdit:
            made = new QLineEdit(QStringLiteral("行 %1").arg(cell), d);
            break;
        case Kind::TextEdit:
            made = new QPlainTextEdit(QStringLiteral("文 %1").arg(cell), d);
            break;
        case Kind::Plain:
            made = plain++ % 2
                       ? static_cast<QWidget*>(new QPushButton(QStringLiteral("ボタン %1").arg(cell), d))
                       : new QLabel(QStringLiteral("ラベル %1").arg(cell), d);
            break;
        case Kind::List: {
            const StockWidgets::List& l = w.list;
            auto* list = new QListWidget(d);
            list->setViewMode(l.mode);
            list->setMovement(l.movement);
            list->setFlow(l.flow);
            list->setResizeMode(l.resize);
            list->setWrapping(l.wrapping);
            list->setUniformItemSizes(l.uniform);
            if (l.iconSize.isValid())
                list->setIconSize(l.iconSize);
            if (l.gridSize.isValid())
                list->setGridSize(l.gridSize);
            list->setMinimumSize(l.minimumSize);
            for (int i = 0; i < l.items; ++i) {
                if (l.icons)
                    new QListWidgetItem(plainIcon(list->iconSize(), i), QString(), list);
                else
                    new QListWidgetItem(QStringLiteral("項目 %1").arg(i), list);
            }
            made = list;
            break;
        }
        }
        if (w.kind == Kind::List) {
            cell = (cell + 3) / 4 * 4;
            grid->addWidget(made, cell / 4, 0, 1, 4);
            cell += 4;
        } else {
            grid->addWidget(made, cell / 4, cell % 4);
            ++cell;
        }
        if (w.hidden)
            made->hide();
    }
    return d;
}

// The baseline shown (not modal) until it is painted, in ms.
inline double timeStockDialog(const StockWidgets& s) {
    const Clock::time_point t0 = Clock::now();
    QDialog* d = stockDialog(s);
    d->show();
    waitPainted(d);
    const double t = ms(Clock::now() - t0);
    delete d;
    return t;
}

// The RESULT lines of the memory before the first opening, after it and after every run.
inline void printMemories(const char* bench, const Memory& before, const Memory& afterOnce,
                          const Memory& afterAll) {
    const std::pair<const char*, Memory> memories[] = {
        {"before", before}, {"after_once", afterOnce}, {"after_all", afterAll}};
    for (const auto& [name, m] : memories) {
        std::printf("RESULT %s.rss_%s_kb %ld\n", bench, name, m.rss);
        std::printf("RESULT %s.anon_%s_kb %ld\n", bench, name, m.anon);
        std::printf("RESULT %s.file_%s_kb %ld\n", bench, name, m.file);
    }
}

} // namespace dialogbench
