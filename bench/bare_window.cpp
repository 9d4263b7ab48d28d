// The baseline of the X-client benchmarks: the least a Qt Widgets program can do to show a window like
// the launcher's. Same size, frameless, override-redirect, parked at the same place with three columns
// on screen, painted one dark colour. No settings, no skin, no lock.
//
//   bench_bare_window            stays parked (start-up and idle memory)
//   bench_bare_window --slide    also slides out like the launcher: the pointer entering the window
//                                moves it to x = 0 and repaints it (update()); the pointer leaving it
//                                parks it again at once (the launcher waits for its hiding timer)

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include <cstring>

namespace {

class BareWindow : public QWidget {
public:
    explicit BareWindow(bool slide)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::X11BypassWindowManagerHint | Qt::Tool),
          m_slide(slide) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void park() {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        move(screen.left() - 180 + 3, screen.bottom() + 1 - 276);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x20, 0x28, 0x30)); }

    void enterEvent(QEnterEvent* e) override {
        if (m_slide && x() < 0) {
            move(QGuiApplication::primaryScreen()->geometry().left(), y());
            update();
        }
        QWidget::enterEvent(e);
    }

    void leaveEvent(QEvent* e) override {
        if (m_slide && x() >= 0)
            park();
        QWidget::leaveEvent(e);
    }

private:
    bool m_slide;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool slide = argc > 1 && std::strcmp(argv[1], "--slide") == 0;
    BareWindow w(slide);
    w.setWindowTitle(QStringLiteral("bare"));
    w.setFixedSize(180, 276);
    w.park();
    w.show();
    return app.exec();
}
