// icongen: draws the icon files of the program folder and the bundled stock pictures.
//
//   icongen RESOURCES                 write RESOURCES/programfolder/*.ICO and RESOURCES/icons/*.png,
//                                     then check them
//   icongen --check RESOURCES         check them only
//   icongen --sheet FILE RESOURCES    also write an enlarged overview of everything read back
//
// Every picture is drawn on a 64-unit grid and rendered at each size, so the shapes stay the same and
// the main edges fall on whole pixels at 16, 32, 64 and 256. The .ICO files hold one icon in several
// sizes: 32-bit BMP images with their mask up to 64 pixels, PNG at 256, as Windows icons are made.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// GNOME palette.
const QColor kLight1(0xff, 0xff, 0xff);
const QColor kLight2(0xf6, 0xf5, 0xf4);
const QColor kLight3(0xde, 0xdd, 0xda);
const QColor kLight4(0xc0, 0xbf, 0xbc);
const QColor kLight5(0x9a, 0x99, 0x96);
const QColor kDark1(0x77, 0x76, 0x7b);
const QColor kDark2(0x5e, 0x5c, 0x64);
const QColor kDark3(0x3d, 0x38, 0x46);
const QColor kBlue1(0x99, 0xc1, 0xf1);
const QColor kBlue2(0x62, 0xa0, 0xea);
const QColor kBlue3(0x35, 0x84, 0xe4);
const QColor kBlue4(0x1c, 0x71, 0xd8);
const QColor kBlue5(0x1a, 0x5f, 0xb4);
const QColor kGreen3(0x33, 0xd1, 0x7a);
const QColor kGreen5(0x26, 0xa2, 0x69);
const QColor kRed1(0xf6, 0x61, 0x51);
const QColor kRed4(0xc0, 0x1c, 0x28);
const QColor kOrange2(0xff, 0xa3, 0x48);
const QColor kOrange4(0xe6, 0x61, 0x00);

// Drawing context: `px` is one device pixel in grid units, so lines never get thinner than a pixel.
struct Pen {
    // Grid units per device pixel: 4 at 16 pixels, 1 at 64 and 0.25 at 256.
    double px;
    // At 16 pixels, w(2) returns 4 units, which is one device pixel.
    double w(double units) const { return std::max(units, px); }
};

using Drawing = std::function<void(QPainter&, const Pen&)>;

// The painter is scaled so the 64-unit grid fills the square, and Pen gets the matching pixel
// size. The image starts fully transparent, is drawn in premultiplied form, and is returned as
// straight ARGB32. dibEntry copies those bytes directly.
QImage render(int size, const Drawing& draw) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    draw(p, Pen{64.0 / size});
    // Painting must end before the image is converted, so that every stroke is in the copy.
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A solid pen with round caps and joins; every outline and stroke in these drawings uses it.
QPen line(const QColor& color, double width) {
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A soft ground shadow: a radial gradient from black at alpha 60 to fully clear, drawn as a circle
// of radius rx and then flattened.
void shadow(QPainter& p, double cx, double cy, double rx, double ry) {
    QRadialGradient g(QPointF(cx, cy), rx);
    g.setColorAt(0, QColor(0, 0, 0, 60));
    g.setColorAt(1, QColor(0, 0, 0, 0));
    p.save();
    // The translate, scale, translate sequence flattens the circle around its own centre. For
    // example, rx 22 and ry 3.5 give an ellipse 44 wide and 7 high, still centred on (cx, cy).
    p.translate(cx, cy);
    p.scale(1, ry / rx);
    p.translate(-cx, -cy);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QPointF(cx, cy), rx, rx);
    p.restore();
}

// A round emblem in the lower right corner, cut free from what is under it.
void badge(QPainter& p, const Pen& pen, const QPointF& c, double r, const QColor& top, const QColor& bottom,
           const std::function<void(QPainter&)>& symbol) {
    p.save();
    // Clear mode erases whatever is already drawn under a disc 2.5 units wider than the badge (at
    // least one pixel wider). This leaves a transparent gap around the emblem.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(c, r + pen.w(2.5), r + pen.w(2.5));
    // Restoring the state brings back normal source-over, so the badge itself paints over the gap.
    p.restore();
    QLinearGradient g(c.x(), c.y() - r, c.x(), c.y() + r);
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(c, r, r);
    // The symbol draws last, with the painter as the badge left it: no pen and the gradient brush.
    // Each symbol therefore sets its own pen.
    symbol(p);
}

// ---- waste basket ----

void lid(QPainter& p, const Pen& pen) {
    // The handle is drawn first as an outline only. The filled lid plate drawn after it covers the
    // handle's lower edge, between y 13 and 14.5.
    p.setBrush(Qt::NoBrush);
    p.setPen(line(kDark1, pen.w(3)));
    p.drawRoundedRect(QRectF(25, 6.5, 14, 8), 3, 3);
    QLinearGradient g(0, 12, 0, 20);
    g.setColorAt(0, kLight3);
    g.setColorAt(1, kLight4);
    p.setBrush(g);
    p.setPen(line(kDark1, pen.w(2)));
    p.drawRoundedRect(QRectF(9, 13, 46, 7), 3, 3);
}

// The sheet is drawn in its own frame, centred on `at` and turned by `angle` degrees. save and
// restore keep the rotation from reaching later drawing.
void paper(QPainter& p, const Pen& pen, const QPointF& at, double angle) {
    p.save();
    p.translate(at);
    p.rotate(angle);
    p.setPen(line(kLight5, pen.w(1.5)));
    p.setBrush(kLight1);
    p.drawRect(QRectF(-9, -10, 18, 22));
    p.setPen(line(kBlue2, pen.w(2)));
    for (double y : {-5.0, 0.0})
        p.drawLine(QPointF(-5, y), QPointF(5, y));
    p.restore();
}

void wasteBasket(QPainter& p, const Pen& pen, bool full) {
    shadow(p, 32, 59, 22, 3.5);
    // The papers come before the body, so the body's top at y 20 hides their lower parts.
    if (full) {
        paper(p, pen, QPointF(23, 13), -18);
        paper(p, pen, QPointF(41, 12), 14);
        paper(p, pen, QPointF(32, 10), -2);
    }
    QPainterPath body;
    // The body tapers from 40 units wide at the top (x 12 to 52) down to rounded corners at y 59.
    body.moveTo(12, 20);
    body.lineTo(52, 20);
    body.lineTo(48.4, 55);
    body.quadTo(48, 59, 44, 59);
    body.lineTo(20, 59);
    body.quadTo(16, 59, 15.6, 55);
    body.closeSubpath();
    QLinearGradient g(12, 0, 52, 0);
    g.setColorAt(0, kLight4);
    g.setColorAt(0.3, kLight2);
    g.setColorAt(1, kLight4);
    p.setBrush(g);
    p.setPen(line(kDark1, pen.w(2)));
    p.drawPath(body);
    p.setPen(line(kLight5, pen.w(3)));
    for (double x : {24.0, 32.0, 40.0})
        p.drawLine(QPointF(32 + (x - 32) * 0.96, 26), QPointF(32 + (x - 32) * 0.84, 53));
    if (full) {
        // No lid: the heap shows above the rim.
        QLinearGradient rim(0, 17, 0, 22);
        rim.setColorAt(0, kLight3);
        rim.setColorAt(1, kLight4);
        p.setBrush(rim);
        p.setPen(line(kDark1, pen.w(2)));
        p.drawRoundedRect(QRectF(9, 16, 46, 6), 3, 3);
    } else {
        lid(p, pen);
    }
}

// Emblems grow at the smallest size, where they would otherwise be a few blurred pixels.
double badgeRadius(const Pen& pen) {
    // pen.px reaches 4 only at 16 pixels or smaller (64 / 16), so only there does the badge radius
    // grow from 14 to 18.
    return pen.px >= 4 ? 18 : 14;
}

void reallyDelete(QPainter& p, const Pen& pen) {
    wasteBasket(p, pen, false);
    const double r = badgeRadius(pen);
    // The centre sits r in from x and y 62, so the badge ends 2 units short of the corner. For
    // example, r 14 puts the centre at (48, 48).
    const QPointF c(62 - r, 62 - r);
    // Each arm of the cross reaches 0.4 r from the centre along both diagonals.
    const double arm = r * 0.4;
    badge(p, pen, c, r, kRed1, kRed4, [&](QPainter& q) {
        q.setPen(line(kLight1, pen.w(4.5)));
        q.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
        q.drawLine(c + QPointF(arm, -arm), c + QPointF(-arm, arm));
    });
}

// ---- loudspeaker ----

void speaker(QPainter& p, const Pen& pen, int waves, bool louder) {
    // The cone and horn are merged into one path and filled with a vertical dark gradient. A thin,
    // translucent white line along the horn's upper edge then adds a highlight.
    shadow(p, 20, 58, 16, 3);
    QPainterPath cone;
    cone.addRoundedRect(QRectF(4, 23, 12, 18), 2.5, 2.5);
    QPainterPath horn;
    horn.moveTo(14, 23);
    horn.lineTo(28, 11);
    horn.quadTo(31, 9, 31, 13);
    horn.lineTo(31, 51);
    horn.quadTo(31, 55, 28, 53);
    horn.lineTo(14, 41);
    horn.closeSubpath();
    QLinearGradient g(0, 10, 0, 54);
    g.setColorAt(0, kDark1);
    g.setColorAt(1, kDark3);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(cone.united(horn));
    p.setPen(line(QColor(255, 255, 255, 70), pen.w(1.5)));
    p.drawLine(QPointF(17, 25), QPointF(28, 15.5));

    const double radii[] = {9, 17, 25};
    for (int i = 0; i < 3; ++i) {
        QColor color = kBlue3;
        // Arcs from index `waves` onward fade to alpha 55. For example, waves 1 keeps only the
        // innermost arc solid.
        if (i >= waves)
            color.setAlpha(55);
        p.setPen(line(color, pen.w(4)));
        p.setBrush(Qt::NoBrush);
        const double r = radii[i];
        // Qt measures these angles in sixteenths of a degree, so the arc runs from -40° through
        // 80°, which opens to the right around (30, 32).
        p.drawArc(QRectF(30 - r, 32 - r, 2 * r, 2 * r), -40 * 16, 80 * 16);
    }
    // This badge is 2 units smaller than the delete badge: radius 12, or 16 at 16 pixels.
    const double r = badgeRadius(pen) - 2;
    const QPointF c(62 - r, 62 - r);
    const double arm = r * 0.5;
    // louder selects green and adds the vertical bar, making a plus; otherwise the badge is an
    // orange minus.
    badge(p, pen, c, r, louder ? kGreen3 : kOrange2, louder ? kGreen5 : kOrange4, [&](QPainter& q) {
        q.setPen(line(kLight1, pen.w(4)));
        q.drawLine(c + QPointF(-arm, 0), c + QPointF(arm, 0));
        if (louder)
            q.drawLine(c + QPointF(0, -arm), c + QPointF(0, arm));
    });
}

// ---- stock pictures ----

void document(QPainter& p, const Pen& pen, bool text) {
    // The page outline cuts the top-right corner from (40, 6) to (52, 18). The fold triangle is
    // then filled over that cut with the same outline pen.
    shadow(p, 33, 59, 21, 3);
    QPainterPath page;
    page.moveTo(13, 6);
    page.lineTo(40, 6);
    page.lineTo(52, 18);
    page.lineTo(52, 57);
    page.lineTo(13, 57);
    page.closeSubpath();
    QLinearGradient g(0, 6, 0, 57);
    g.setColorAt(0, kLight1);
    g.setColorAt(1, kLight2);
    p.setBrush(g);
    p.setPen(line(kLight5, pen.w(2)));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(40, 6);
    fold.lineTo(40, 18);
    fold.lineTo(52, 18);
    fold.closeSubpath();
    p.setBrush(kLight3);
    p.drawPath(fold);
    if (text) {
        p.setPen(line(kLight5, pen.w(2.5)));
        // Five lines, 8 units apart from y 16 to y 48. Each ends at its own x, giving a ragged
        // right edge.
        const double ends[] = {34, 45, 45, 45, 38};
        for (int i = 0; i < 5; ++i)
            p.drawLine(QPointF(19, 16 + 8 * i), QPointF(ends[i], 16 + 8 * i));
    }
}

// Eight teeth, one every 45 degrees. Each tooth is a rounded rectangle above the centre, rotated
// about c. The teeth are merged with the wheel, and the hole is subtracted so it shows as
// transparent.
void gear(QPainter& p, const QPointF& c, double r, const QColor& color) {
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45);
        QPainterPath tooth;
        // The teeth span from 1.18 r down to 0.68 r from the centre. Because the wheel's radius is
        // 0.85 r, every tooth overlaps the wheel and the union has no gaps.
        tooth.addRoundedRect(QRectF(-r * 0.22, -r * 1.18, r * 0.44, r * 0.5), r * 0.08, r * 0.08);
        teeth.addPath(t.map(tooth));
    }
    QPainterPath wheel;
    wheel.addEllipse(c, r * 0.85, r * 0.85);
    QPainterPath hole;
    hole.addEllipse(c, r * 0.35, r * 0.35);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(wheel.united(teeth).subtracted(hole));
}

void program(QPainter& p, const Pen& pen) {
    shadow(p, 32, 58, 24, 3);
    const QRectF frame(6, 9, 52, 46);
    QPainterPath window;
    window.addRoundedRect(frame, 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(kLight2);
    p.drawPath(window);
    QPainterPath title;
    title.addRect(QRectF(6, 9, 52, 11));
    QLinearGradient g(0, 9, 0, 20);
    g.setColorAt(0, kBlue2);
    g.setColorAt(1, kBlue3);
    p.setBrush(g);
    // Intersecting the title band with the rounded window makes its top corners follow the
    // window's rounding.
    p.drawPath(window.intersected(title));
    p.setBrush(Qt::NoBrush);
    p.setPen(line(kBlue5, pen.w(2)));
    // The outline is drawn after both fills so it stays on top of the title band.
    p.drawPath(window);
    p.setPen(Qt::NoPen);
    p.setBrush(kLight1);
    p.drawEllipse(QPointF(51, 14.5), 2, 2);
    gear(p, QPointF(32, 38), 11, kDark2);
}

// Drawing order is the back with its tab, then a white sheet, then the front, which covers the
// lower part of the sheet.
void folder(QPainter& p, const Pen& pen, bool open) {
    shadow(p, 32, 57, 27, 3);
    QPainterPath back;
    back.moveTo(8, 11);
    back.lineTo(23, 11);
    back.quadTo(26, 11, 28, 14);
    back.lineTo(29, 15);
    back.lineTo(54, 15);
    back.quadTo(58, 15, 58, 19);
    back.lineTo(58, 51);
    back.quadTo(58, 55, 54, 55);
    back.lineTo(10, 55);
    back.quadTo(6, 55, 6, 51);
    back.lineTo(6, 13);
    back.quadTo(6, 11, 8, 11);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue4);
    p.drawPath(back);
    p.setBrush(kLight1);
    p.setPen(line(kLight4, pen.w(1)));
    p.drawRect(QRectF(11, 19, 42, 14));

    QPainterPath front;
    // When open, the front is a slanted shape starting at y 27. When closed, it is a rounded
    // rectangle starting at y 23.
    if (open) {
        front.moveTo(12, 27);
        front.lineTo(60, 27);
        front.quadTo(63, 27, 62, 30);
        front.lineTo(56, 52);
        front.quadTo(55, 55, 52, 55);
        front.lineTo(8, 55);
        front.quadTo(5, 55, 5.5, 52);
        front.lineTo(9, 30);
        front.quadTo(9.5, 27, 12, 27);
    } else {
        front.addRoundedRect(QRectF(6, 23, 52, 32), 4, 4);
    }
    QLinearGradient g(0, 23, 0, 55);
    g.setColorAt(0, kBlue2);
    g.setColorAt(1, kBlue3);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPath(front);
    p.setPen(line(kBlue1, pen.w(1.5)));
    // The highlight sits 1.5 units below the top edge of whichever front was drawn.
    const double top = open ? 28.5 : 24.5;
    p.drawLine(QPointF(open ? 11 : 9, top), QPointF(open ? 60 : 55, top));
}

// A drive housing split by a horizontal line, with three slots and a green light below it.
void drive(QPainter& p, const Pen& pen) {
    shadow(p, 32, 52, 27, 3);
    QLinearGradient g(0, 18, 0, 48);
    g.setColorAt(0, kLight2);
    g.setColorAt(1, kLight4);
    p.setBrush(g);
    p.setPen(line(kDark1, pen.w(2)));
    p.drawRoundedRect(QRectF(6, 18, 52, 30), 5, 5);
    p.setPen(line(kLight5, pen.w(1.5)));
    p.drawLine(QPointF(8, 36), QPointF(56, 36));
    p.setPen(line(kDark2, pen.w(2.5)));
    for (double x : {14.0, 20.0, 26.0})
        p.drawLine(QPointF(x, 40), QPointF(x, 44));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen3);
    p.drawEllipse(QPointF(49, 42), 2.5, 2.5);
}

void computer(QPainter& p, const Pen& pen) {
    shadow(p, 32, 59, 20, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kDark1);
    // The stand and foot are drawn before the screen's frame, which covers the stand's top between
    // y 44 and 46. The foot, drawn after the stand, covers the stand's bottom.
    p.drawRect(QRectF(27, 44, 10, 9));
    p.setBrush(kDark2);
    p.drawRoundedRect(QRectF(17, 52, 30, 5), 2, 2);
    p.setBrush(kDark3);
    p.drawRoundedRect(QRectF(5, 8, 54, 38), 4, 4);
    QLinearGradient g(0, 12, 0, 42);
    g.setColorAt(0, kBlue2);
    g.setColorAt(1, kBlue4);
    p.setBrush(g);
    p.drawRect(QRectF(9, 12, 46, 30));
    p.setPen(line(QColor(255, 255, 255, 80), pen.w(1.5)));
    p.drawLine(QPointF(11, 14), QPointF(53, 14));
}

// ---- files ----

struct IconFile {
    const char* name;
    // A drawing on the 64-unit grid, rendered once for each output size.
    Drawing draw;
};

// Sizes of the images in every .ICO, in entry order. check expects the read-back images in this
// same order. Only the 256 entry is stored as PNG.
const std::vector<int> kIcoSizes{16, 24, 32, 48, 64, 256};

// The .ICO files written to programfolder. recycle.ICO and DEL.ICO share the lidded basket, and
// DEL.ICO adds the red badge.
std::vector<IconFile> programFolderIcons() {
    return {
        {"recycle.ICO", [](QPainter& p, const Pen& pen) { wasteBasket(p, pen, false); }},
        {"DEL.ICO", [](QPainter& p, const Pen& pen) { reallyDelete(p, pen); }},
        {"V_UP.ICO", [](QPainter& p, const Pen& pen) { speaker(p, pen, 3, true); }},
        {"V_DOWN.ICO", [](QPainter& p, const Pen& pen) { speaker(p, pen, 1, false); }},
    };
}

// Pictures written to icons as one 32-pixel PNG each.
std::vector<IconFile> stockPictures() {
    return {
        {"document.png", [](QPainter& p, const Pen& pen) { document(p, pen, false); }},
        {"text.png", [](QPainter& p, const Pen& pen) { document(p, pen, true); }},
        {"program.png", [](QPainter& p, const Pen& pen) { program(p, pen); }},
        {"folder.png", [](QPainter& p, const Pen& pen) { folder(p, pen, false); }},
        {"folder-open.png", [](QPainter& p, const Pen& pen) { folder(p, pen, true); }},
        {"drive.png", [](QPainter& p, const Pen& pen) { drive(p, pen); }},
        {"computer.png", [](QPainter& p, const Pen& pen) { computer(p, pen); }},
        {"trash.png", [](QPainter& p, const Pen& pen) { wasteBasket(p, pen, false); }},
        {"trash-full.png", [](QPainter& p, const Pen& pen) { wasteBasket(p, pen, true); }},
    };
}

// Little-endian, low byte first, as ICO and BMP headers store their fields.
void put16(QByteArray& out, int v) {
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}
// Written as two little-endian halves, low half first.
void put32(QByteArray& out, quint32 v) {
    put16(out, int(v & 0xffff));
    put16(out, int(v >> 16));
}

// A 32-bit DIB as an icon entry holds it: header with doubled height, colours bottom-up, then the
// one-bit mask (set where the picture is fully transparent), rows padded to four bytes.
QByteArray dibEntry(const QImage& image) {
    const int w = image.width(), h = image.height();
    // Bytes per mask row. For example, 16 or 32 pixels need 4 bytes and 48 pixels need 8.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out;
    // The header size of 40 identifies this as a BITMAPINFOHEADER.
    put32(out, 40);
    put32(out, quint32(w));
    // For example, a 16-pixel entry records a height of 32 here, covering colour and mask
    // together.
    put32(out, quint32(2 * h));
    put16(out, 1);
    // One plane, 32 bits per pixel, and compression 0 (uncompressed).
    put16(out, 32);
    put32(out, 0);
    // Image byte count. For example, 16 pixels gives 1024 colour bytes plus 64 mask bytes, 1088 in
    // all.
    put32(out, quint32(w * h * 4 + maskStride * h));
    // The last four header fields, resolution and palette counts, stay 0.
    for (int i = 0; i < 4; ++i)
        put32(out, 0);
    // Each pixel is written as blue, green, red, alpha, which assumes the straight ARGB32 that
    // render returns. 32-bit rows need no padding.
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(row[x])));
            out.append(char(qGreen(row[x])));
            out.append(char(qRed(row[x])));
            out.append(char(qAlpha(row[x])));
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray bits(maskStride, '\0');
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) == 0)
                bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(bits);
    }
    return out;
}

// Encodes the image as PNG into memory through a QBuffer. It serves both the 256 ICO entry and the
// stock PNG files.
QByteArray pngEntry(const QImage& image) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out;
}

// Every size is rendered first, so the directory can hold each image's byte length before any
// image data is written.
QByteArray icoFile(const Drawing& draw) {
    std::vector<QByteArray> images;
    for (int size : kIcoSizes) {
        const QImage image = render(size, draw);
        images.push_back(size >= 256 ? pngEntry(image) : dibEntry(image));
    }
    QByteArray out;
    // The 6-byte header: reserved 0, type 1 for an icon, then the image count.
    put16(out, 0);
    put16(out, 1);
    put16(out, int(images.size()));
    // The first image starts right after the header and the directory: 6 + 16 × 6 = 102 bytes.
    // Each later offset adds the previous image's length.
    quint32 offset = quint32(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        const int size = kIcoSizes[i];
        // 256 does not fit in a byte, so width and height are written as 0, which ICO readers take
        // as 256.
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        // Palette colour count 0 and reserved 0, then one plane and 32 bits per pixel.
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, quint32(images[i].size()));
        put32(out, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray& image : images)
        out.append(image);
    return out;
}

bool writeFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    // A short write counts as a failure, just like a file that cannot be opened.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size()) {
        std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// Everything as Qt reads it back: per file, the images in their order.
std::vector<std::pair<QString, std::vector<QImage>>> readBack(const QString& dir) {
    std::vector<std::pair<QString, std::vector<QImage>>> result;
    for (const IconFile& icon : programFolderIcons()) {
        // Qt's ico reader returns one image per directory entry. jumpToImage moves it to every
        // entry except the first, which the reader already points at. If the file is missing or
        // unreadable, the list ends up shorter than expected.
        QImageReader reader(dir + "/programfolder/" + icon.name, "ico");
        std::vector<QImage> images;
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (i > 0)
                reader.jumpToImage(i);
            images.push_back(reader.read());
        }
        result.emplace_back(icon.name, images);
    }
    for (const IconFile& icon : stockPictures())
        result.emplace_back(icon.name, std::vector<QImage>{QImage(dir + "/icons/" + icon.name)});
    return result;
}

// Reports every problem on stderr and returns 1 if there was any, 0 otherwise. .ICO files must
// hold one image per kIcoSizes entry in that order; stock pictures must hold one 32-pixel image.
int check(const QString& dir) {
    int failures = 0;
    auto fail = [&](const QString& what) {
        std::fprintf(stderr, "icongen: %s\n", qPrintable(what));
        ++failures;
    };
    for (const auto& [name, images] : readBack(dir)) {
        const bool ico = name.endsWith(".ICO");
        const size_t expected = ico ? kIcoSizes.size() : 1;
        if (images.size() != expected) {
            fail(QString("%1: %2 images, expected %3").arg(name).arg(images.size()).arg(expected));
            // With the wrong count, images cannot be matched to sizes by index, so this file's
            // pixels are skipped.
            continue;
        }
        for (size_t i = 0; i < images.size(); ++i) {
            const QImage& image = images[i];
            const int size = ico ? kIcoSizes[i] : 32;
            if (image.size() != QSize(size, size) || !image.hasAlphaChannel()) {
                fail(QString("%1: image %2 is not %3 x %3 with transparency").arg(name).arg(i).arg(size));
                continue;
            }
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            int opaque = 0, clear = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const int a = qAlpha(argb.pixel(x, y));
                    opaque += a == 255;
                    clear += a == 0;
                }
            // A shape on a clear ground means the top-left pixel is transparent, at least an
            // eighth of the pixels are fully opaque, and a tenth are fully clear. At 32 pixels
            // that is 128 and 102 pixels.
            if (qAlpha(argb.pixel(0, 0)) != 0 || opaque < size * size / 8 || clear < size * size / 10)
                fail(QString("%1: image %2 is not a shape on a clear ground").arg(name).arg(i));
        }
    }
    if (failures == 0)
        std::printf("icongen: %s checked\n", qPrintable(dir));
    return failures == 0 ? 0 : 1;
}

// Measures in a first pass and paints in a second, using the same rules: one row per file with
// 8-pixel gaps, and images enlarged fourfold except 256-pixel ones. For example, an .ICO row is
// 992 image pixels plus 56 gap pixels, 1048 wide and 256 high.
bool writeSheet(const QString& file, const QString& dir) {
    constexpr int kZoom = 4;
    constexpr int kGap = 8;
    const auto all = readBack(dir);
    int width = 0, height = kGap;
    for (const auto& [name, images] : all) {
        int w = kGap, h = 0;
        for (const QImage& image : images) {
            const int z = image.width() >= 256 ? 1 : kZoom;
            w += image.width() * z + kGap;
            h = std::max(h, image.height() * z);
        }
        width = std::max(width, w);
        height += h + kGap;
    }
    QImage sheet(width, height, QImage::Format_ARGB32);
    sheet.fill(QColor(0xfa, 0xfa, 0xfa));
    QPainter p(&sheet);
    int y = kGap;
    for (const auto& [name, images] : all) {
        int x = kGap, h = 0;
        for (const QImage& image : images) {
            const int z = image.width() >= 256 ? 1 : kZoom;
            // Nearest-neighbour scaling keeps each pixel as a sharp square block.
            p.drawImage(x, y, image.scaled(image.size() * z, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            x += image.width() * z + kGap;
            h = std::max(h, image.height() * z);
        }
        y += h + kGap;
    }
    p.end();
    return sheet.save(file);
}

int usage() {
    // Bad arguments exit with 2, separate from the 1 used for write and check failures.
    std::fprintf(stderr, "usage: icongen [--check] RESOURCES | icongen --sheet FILE RESOURCES\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--check")
        return check(args[1]);
    QString sheet;
    if (args.size() == 3 && args[0] == "--sheet") {
        sheet = args[1];
        // Only the resources directory is left, so the single-argument test below applies to
        // --sheet as well.
        args = args.mid(2);
    }
    // A leading "--" is rejected, so a misplaced option is never treated as the directory.
    if (args.size() != 1 || args[0].startsWith("--"))
        return usage();

    const QString dir = args[0];
    // Both output folders are created, with their parents, before any file is written.
    QDir().mkpath(dir + "/programfolder");
    QDir().mkpath(dir + "/icons");
    for (const IconFile& icon : programFolderIcons()) {
        // Writing stops at the first file that fails, with exit code 1.
        if (!writeFile(dir + "/programfolder/" + icon.name, icoFile(icon.draw)))
            return 1;
    }
    for (const IconFile& icon : stockPictures()) {
        // Stock pictures are rendered at 32 pixels only, the size check expects for them.
        if (!writeFile(dir + "/icons/" + icon.name, pngEntry(render(32, icon.draw))))
            return 1;
    }
    if (!sheet.isEmpty() && !writeSheet(sheet, dir))
        return 1;
    // The exit status comes from check, so every file just written is read back through Qt before
    // success is reported.
    return check(dir);
}
