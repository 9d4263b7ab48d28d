// The baseline of the start-up benchmark: the least a Qt Widgets program can do to show a window like
// the launcher's. Same size, frameless, override-redirect, parked at the same place with three columns
// on screen, painted one dark colour. No settings, no skin, no lock.

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
public:
    BareWindow()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                               Qt::X11BypassWindowManagerHint | Qt::Tool) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0x20, 0x28, 0x30)); }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    BareWindow w;
    w.setWindowTitle(QStringLiteral("bare"));
    w.setFixedSize(180, 276);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    w.move(screen.left() - 180 + 3, screen.bottom() + 1 - 276);
    w.show();
    return app.exec();
}
