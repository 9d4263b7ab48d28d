// logogen: draws the program's icon for the desktop's application menu.
//
//   logogen RESOURCES          write RESOURCES/appicon/vopakidock-N.png for each size, then check them
//   logogen --check RESOURCES  check them only
//
// The icon is drawn on a 64-unit grid at every size: the launcher's dark L-shaped panel with a
// two-column grid of coloured slots, coming out past the left edge of the picture, and an arrow that
// says it slides out.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

constexpr int kSizes[] = {16, 24, 32, 48, 64, 128, 256};

const QColor kPanelTop(0x5e, 0x5c, 0x64);
const QColor kPanelBottom(0x3d, 0x38, 0x46);
const QColor kRim(0x24, 0x1f, 0x31);
const QColor kSlots[] = {QColor(0x62, 0xa0, 0xea), QColor(0xff, 0xa3, 0x48), QColor(0x57, 0xe3, 0x89),
                         QColor(0xc0, 0x61, 0xcb), QColor(0xed, 0x33, 0x3b), QColor(0xf6, 0xd3, 0x2d)};
const QColor kArrow(0xf6, 0xf5, 0xf4);

QImage draw(int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    // The panel: a tall part with the slots and a strip along the bottom, as the window's outline.
    QPainterPath tall, strip;
    tall.addRoundedRect(QRectF(4, 4, 36, 56), 5, 5);
    strip.addRoundedRect(QRectF(4, 46, 56, 14), 5, 5);
    const QPainterPath panel = tall.united(strip);
    QLinearGradient g(0, 4, 0, 60);
    g.setColorAt(0, kPanelTop);
    g.setColorAt(1, kPanelBottom);
    p.setPen(QPen(kRim, size >= 32 ? 2.0 : 3.0));
    p.setBrush(g);
    p.drawPath(panel);

    // Two columns by three rows of slots.
    for (int i = 0; i < 6; ++i) {
        const QRectF cell(9 + 15 * (i % 2), 9 + 12 * (i / 2), 12, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(kSlots[i]);
        p.drawRoundedRect(cell, 2, 2);
    }

    // The arrow: out from the edge.
    QPainterPath arrow;
    arrow.moveTo(44, 18);
    arrow.lineTo(58, 28);
    arrow.lineTo(44, 38);
    arrow.closeSubpath();
    p.setPen(QPen(kRim, 2.0));
    p.setBrush(kArrow);
    p.drawPath(arrow);
    return img;
}

QString fileFor(const QString& resources, int size) {
    return QStringLiteral("%1/appicon/vopakidock-%2.png").arg(resources).arg(size);
}

bool check(const QString& resources) {
    bool ok = true;
    for (int size : kSizes) {
        const QImage img(fileFor(resources, size));
        if (img.size() != QSize(size, size) || !img.hasAlphaChannel()) {
            std::fprintf(stderr, "logogen: %s is missing or not %dx%d with transparency\n",
                         qPrintable(fileFor(resources, size)), size, size);
            ok = false;
        } else if (img.pixelColor(0, 0).alpha() != 0 || img.pixelColor(size / 4, size / 4).alpha() != 255) {
            std::fprintf(stderr, "logogen: %s is not the icon's picture\n",
                         qPrintable(fileFor(resources, size)));
            ok = false;
        }
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QStringLiteral("--check"))
        return check(args[1]) ? 0 : 1;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: logogen [--check] RESOURCES\n");
        return 2;
    }
    QDir().mkpath(args[0] + QStringLiteral("/appicon"));
    for (int size : kSizes) {
        if (!draw(size).save(fileFor(args[0], size))) {
            std::fprintf(stderr, "logogen: cannot write %s\n", qPrintable(fileFor(args[0], size)));
            return 1;
        }
    }
    return check(args[0]) ? 0 : 1;
}
