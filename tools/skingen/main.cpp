// skingen: draws the built-in skin and the window outline.
//
//   skingen OUTDIR            write OUTDIR/skin.png and OUTDIR/shape.png, then check them
//   skingen --check DIR       check DIR/skin.png and DIR/shape.png only
//   skingen --zoom N OUTDIR   the same, plus N-times enlarged copies (skin_xN.png, shape_xN.png)
//
// Layout of skin.png (180 x 309, white = transparent):
//   rows   0..275  the face: an L-shaped panel, the same outline as shape.png
//   row    276     unused
//   rows 277..308  highlight images, pasted over the face while the pointer is on a control
//
// Every pixel of the face inside the outline is kept off pure white, every pixel
// outside it is pure white, so the skin's own outline equals shape.png.

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QString>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <vector>

namespace {

constexpr int kWidth = 180;
constexpr int kFaceHeight = 276;
constexpr int kSkinHeight = 309;
constexpr int kStripTop = 277;

// Face rectangles of the controls.
constexpr int kCellOrigin = 4;
constexpr int kCellPitch = 34;
constexpr int kCellSize = 32;
constexpr int kColumns = 2;
constexpr int kRows = 7;
const QRect kClose(73, 6, 11, 11);
const QRect kDragBar(73, 19, 11, 40);
constexpr int kTabCount = 8;
QRect tabRect(int i) {
    return QRect(74, 66 + 20 * i, 7, 16);
}
const QRect kScrollDown(4, 242, 14, 14);
const QRect kScrollUp(20, 242, 14, 14);
const QRect kStatus(36, 242, 140, 14);
const QRect kSettings(4, 258, 14, 14);
const QRect kRun(20, 258, 14, 14);
const QRect kSearch(36, 258, 14, 14);
const QRect kCommand(51, 258, 125, 14);

// Where the highlight images sit in the strip.
const QPoint kHoverAt(0, kStripTop);
const QPoint kCloseLitAt(32, kStripTop);
const QPoint kDownLitAt(43, kStripTop);
const QPoint kUpLitAt(57, kStripTop);
const QPoint kSettingsLitAt(71, kStripTop);
const QPoint kRunLitAt(85, kStripTop);
const QPoint kTabLitAt(99, kStripTop + 2);

// Palette.
constexpr int kPanel = 68;
constexpr int kBevelLight = 100;
constexpr int kBevelDark = 46;
constexpr int kSymbol = 222;

QRgb grey(int v) {
    return qRgb(v, v, v);
}

int lerp(int a, int b, int i, int n) {
    return n <= 0 ? a : a + (b - a) * i / n;
}

// ---------------------------------------------------------------------------
// The window outline as a set of pixels.

class Mask {
public:
    Mask(int w, int h) : w_(w), h_(h), bits_(size_t(w) * h, 0) {}

    int width() const { return w_; }
    int height() const { return h_; }

    bool at(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_ && bits_[size_t(y) * w_ + x]; }

    void set(int x, int y, bool v) {
        if (x >= 0 && y >= 0 && x < w_ && y < h_)
            bits_[size_t(y) * w_ + x] = v;
    }

    // Inclusive corners.
    void fill(int x0, int y0, int x1, int y1, bool v = true) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, v);
    }

    // Shapes a corner pixel by pixel. (x, y) is the corner pixel, dx and dy point
    // along the two edges that meet there; row k (stepping along dy) gets its first
    // steps[k] pixels (stepping along dx) set to v. Clearing rounds a convex corner,
    // setting (starting just outside) fills a concave one.
    void corner(int x, int y, int dx, int dy, std::initializer_list<int> steps, bool v) {
        int k = 0;
        for (int n : steps) {
            for (int j = 0; j < n; ++j)
                set(x + j * dx, y + k * dy, v);
            ++k;
        }
    }

    // Inside, with at least one of its four neighbours outside.
    bool edge(int x, int y) const {
        return at(x, y) && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1));
    }

    bool interior(int x, int y) const { return at(x, y) && !edge(x, y); }

private:
    int w_, h_;
    std::vector<unsigned char> bits_;
};

const std::initializer_list<int> kRound5 = {5, 3, 2, 1, 1};
const std::initializer_list<int> kRound4 = {4, 2, 1, 1};
const std::initializer_list<int> kRound3 = {3, 1, 1};
const std::initializer_list<int> kRound2 = {2, 1};

Mask windowShape() {
    Mask m(kWidth, kFaceHeight);

    // Tall part: the icon grid and a rail to its right.
    m.fill(0, 0, 73, 275);
    // Head of the rail: close button and drag bar.
    m.fill(74, 0, 85, 61);
    // ClipMemo tabs sticking out of the rail.
    for (int i = 0; i < kTabCount; ++i) {
        const QRect t = tabRect(i);
        m.fill(t.left(), t.top(), t.right(), t.bottom());
    }
    // Bottom part: buttons, status line and command box.
    m.fill(0, 238, 179, 275);

    m.corner(0, 0, +1, +1, kRound5, false);
    m.corner(85, 0, -1, +1, kRound4, false);
    m.corner(85, 61, -1, -1, kRound3, false);
    m.corner(74, 62, +1, +1, kRound2, true);
    for (int i = 0; i < kTabCount; ++i) {
        const QRect t = tabRect(i);
        m.corner(t.right(), t.top(), -1, +1, kRound3, false);
        m.corner(t.right(), t.bottom(), -1, -1, kRound3, false);
    }
    m.corner(74, 237, +1, -1, kRound3, true);
    // The right end stays nearly square: its last column, rows 240..273, is the
    // sliver left on screen while the window hides off the left edge.
    m.corner(179, 238, -1, +1, kRound2, false);
    m.corner(179, 275, -1, -1, kRound2, false);
    m.corner(0, 275, +1, -1, kRound5, false);
    return m;
}

// ---------------------------------------------------------------------------
// Pixel helpers.

void put(QImage& img, int x, int y, int v) {
    img.setPixel(x, y, grey(v));
}

// Mixes grey v into the pixel with weight a (0..1).
void mix(QImage& img, int x, int y, int v, double a) {
    const QRgb o = img.pixel(x, y);
    auto ch = [&](int c) { return int(std::lround(c + (v - c) * a)); };
    img.setPixel(x, y, qRgb(ch(qRed(o)), ch(qGreen(o)), ch(qBlue(o))));
}

// Draws a little picture: '#' full colour, '+' half, '-' a quarter, anything else untouched.
void glyph(QImage& img, int x0, int y0, std::initializer_list<const char*> rows, int v) {
    int y = y0;
    for (const char* row : rows) {
        for (int x = x0; *row; ++row, ++x) {
            switch (*row) {
            case '#':
                put(img, x, y, v);
                break;
            case '+':
                mix(img, x, y, v, 0.5);
                break;
            case '-':
                mix(img, x, y, v, 0.25);
                break;
            default:
                break;
            }
        }
        ++y;
    }
}

// Rectangle with a one-pixel frame, darker top-left and lighter bottom-right
// when sunken (the other way round when raised). The two corners where the
// light and dark sides meet take the shade in between.
void frame(QImage& img, const QRect& r, int topLeft, int bottomRight) {
    for (int x = r.left(); x <= r.right(); ++x) {
        put(img, x, r.top(), topLeft);
        put(img, x, r.bottom(), bottomRight);
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        put(img, r.left(), y, topLeft);
        put(img, r.right(), y, bottomRight);
    }
    const int mid = (topLeft + bottomRight) / 2;
    put(img, r.right(), r.top(), mid);
    put(img, r.left(), r.bottom(), mid);
}

void fillRect(QImage& img, const QRect& r, int v) {
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            put(img, x, y, v);
}

// ---------------------------------------------------------------------------
// Controls.

// A small push button: dark rim, rounded by leaving the corner pixels to the
// panel, a gentle vertical gradient. Lit buttons are light with the same rim.
void button(QImage& img, const QRect& r, bool lit) {
    const int top = lit ? 238 : 96;
    const int bottom = lit ? 200 : 74;
    const int rim = lit ? 24 : 34;
    const int n = r.height() - 3;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const bool cx = x == r.left() || x == r.right();
            const bool cy = y == r.top() || y == r.bottom();
            if (cx && cy)
                continue;
            if (cx || cy)
                put(img, x, y, rim);
            else if (y == r.top() + 1)
                put(img, x, y, lit ? 250 : 116);
            else
                put(img, x, y, lerp(top, bottom, y - r.top() - 2, n));
        }
    }
    // Soften the rounded corners against whatever lies under them.
    mix(img, r.left(), r.top(), rim, 0.4);
    mix(img, r.right(), r.top(), rim, 0.4);
    mix(img, r.left(), r.bottom(), rim, 0.4);
    mix(img, r.right(), r.bottom(), rim, 0.4);
}

// clang-format off
void symbolClose(QImage& img, QPoint o, int v) {
    glyph(img, o.x() + 3, o.y() + 3,
          {"#+.+#",
           "+#+#+",
           ".+#+.",
           "+#+#+",
           "#+.+#"},
          v);
}

void symbolDown(QImage& img, QPoint o, int v) {
    glyph(img, o.x() + 3, o.y() + 4,
          {"..####..",
           "..####..",
           "########",
           ".######.",
           "..####..",
           "...##..."},
          v);
}

void symbolUp(QImage& img, QPoint o, int v) {
    glyph(img, o.x() + 3, o.y() + 4,
          {"...##...",
           "..####..",
           ".######.",
           "########",
           "..####..",
           "..####.."},
          v);
}

void symbolDots(QImage& img, QPoint o, int v) {
    glyph(img, o.x() + 3, o.y() + 6,
          {"##.##.##",
           "##.##.##"},
          v);
}

void symbolQuestion(QImage& img, QPoint o, int v) {
    glyph(img, o.x() + 4, o.y() + 3,
          {".####.",
           "##..##",
           "....##",
           "...##.",
           "..##..",
           "..##..",
           "......",
           "..##.."},
          v);
}

void symbolWrench(QImage& img, QPoint o, int v) {
    glyph(img, o.x() + 2, o.y() + 2,
          {"....+##+..",
           "...+###...",
           "...###...#",
           "...###+.##",
           "...+######",
           "...######+",
           "..###+-...",
           ".###......",
           "###.......",
           "+#+......."},
          v);
}

// 3 x 5 digits for the ClipMemo tabs.
void digit(QImage& img, int x, int y, int d, int v) {
    static const char* const kDigits[9][5] = {
        {"###", "#.#", "#.#", "#.#", "###"},
        {".#.", "##.", ".#.", ".#.", "###"},
        {"##.", "..#", ".#.", "#..", "###"},
        {"##.", "..#", ".#.", "..#", "##."},
        {"#.#", "#.#", "###", "..#", "..#"},
        {"###", "#..", "##.", "..#", "##."},
        {".##", "#..", "###", "#.#", "###"},
        {"###", "..#", ".#.", ".#.", ".#."},
        {"###", "#.#", "###", "#.#", "###"},
    };
    const auto& g = kDigits[d];
    glyph(img, x, y, {g[0], g[1], g[2], g[3], g[4]}, v);
}
// clang-format on

// An icon cell sunk slightly into the panel.
void iconCell(QImage& img, const QRect& r) {
    fillRect(img, r.adjusted(1, 1, -1, -1), 62);
    frame(img, r, 54, 80);
}

// The square painted behind an icon under the pointer.
void hoverCell(QImage& img, const QRect& r) {
    fillRect(img, r, kPanel);
    fillRect(img, r.adjusted(1, 1, -1, -1), 48);
    frame(img, r, 150, 150);
    // rounded corners
    put(img, r.left(), r.top(), 104);
    put(img, r.right(), r.top(), 104);
    put(img, r.left(), r.bottom(), 104);
    put(img, r.right(), r.bottom(), 104);
}

void dragBar(QImage& img, const QRect& r) {
    fillRect(img, r.adjusted(1, 1, -1, -1), 58);
    frame(img, r, 40, 92);
    for (int y = r.top() + 3; y + 1 <= r.bottom() - 2; y += 3) {
        for (int x = r.left() + 3; x <= r.right() - 3; ++x) {
            put(img, x, y, 112);
            put(img, x, y + 1, 34);
        }
    }
}

void statusLine(QImage& img, const QRect& r) {
    fillRect(img, r.adjusted(1, 1, -1, -1), 24);
    frame(img, r, 30, 100);
}

void commandBox(QImage& img, const QRect& r) {
    fillRect(img, r.adjusted(1, 1, -1, -1), 248);
    frame(img, r, 30, 100);
    // a soft inner shadow along the top and left
    for (int x = r.left() + 1; x <= r.right() - 1; ++x)
        put(img, x, r.top() + 1, 196);
    for (int y = r.top() + 2; y <= r.bottom() - 1; ++y)
        put(img, r.left() + 1, y, 212);
}

// ---------------------------------------------------------------------------
// The face and the strip.

// Panel colour, a bevel one pixel inside the outline, and the tabs a shade lighter.
void paintPanel(QImage& img, const Mask& m) {
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            if (m.at(x, y))
                put(img, x, y, kPanel);

    for (int i = 0; i < kTabCount; ++i) {
        const QRect t = tabRect(i);
        for (int y = t.top(); y <= t.bottom(); ++y)
            for (int x = t.left() - 1; x <= t.right(); ++x)
                if (m.interior(x, y))
                    put(img, x, y, 80);
    }

    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width(); ++x) {
            if (!m.interior(x, y))
                continue;
            const bool lightSide = m.edge(x, y - 1) || m.edge(x - 1, y);
            const bool darkSide = m.edge(x, y + 1) || m.edge(x + 1, y);
            if (lightSide && !darkSide)
                put(img, x, y, kBevelLight);
            else if (darkSide && !lightSide)
                put(img, x, y, kBevelDark);
        }
    }
}

void paintFace(QImage& img, const Mask& m) {
    paintPanel(img, m);

    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            iconCell(img,
                     QRect(kCellOrigin + kCellPitch * c, kCellOrigin + kCellPitch * r, kCellSize, kCellSize));

    button(img, kClose, false);
    symbolClose(img, kClose.topLeft(), kSymbol);
    dragBar(img, kDragBar);

    for (int i = 0; i < kTabCount; ++i) {
        const QRect t = tabRect(i);
        digit(img, t.left() + 1, t.top() + 5, i + 1, 196);
    }

    button(img, kScrollDown, false);
    symbolDown(img, kScrollDown.topLeft(), kSymbol);
    button(img, kScrollUp, false);
    symbolUp(img, kScrollUp.topLeft(), kSymbol);
    statusLine(img, kStatus);

    button(img, kSettings, false);
    symbolWrench(img, kSettings.topLeft(), kSymbol);
    button(img, kRun, false);
    symbolDots(img, kRun.topLeft(), kSymbol);
    button(img, kSearch, false);
    symbolQuestion(img, kSearch.topLeft(), kSymbol);
    commandBox(img, kCommand);
}

void paintStrip(QImage& img, const Mask& m) {
    hoverCell(img, QRect(kHoverAt, QSize(kCellSize, kCellSize)));

    auto litButton = [&](QPoint at, QSize size, void (*symbol)(QImage&, QPoint, int)) {
        const QRect r(at, size);
        fillRect(img, r, kPanel); // shows through the rounded corners
        button(img, r, true);
        symbol(img, at, 0);
    };
    litButton(kCloseLitAt, kClose.size(), symbolClose);
    litButton(kDownLitAt, kScrollDown.size(), symbolDown);
    litButton(kUpLitAt, kScrollUp.size(), symbolUp);
    litButton(kSettingsLitAt, kSettings.size(), symbolWrench);
    litButton(kRunLitAt, kRun.size(), symbolDots);

    // A lit tab: same outline as the tabs on the face. Pixels that fall outside
    // the outline are never shown; they get the outline colour.
    const QRect t0 = tabRect(0);
    for (int y = 0; y < t0.height(); ++y) {
        for (int x = 0; x < t0.width(); ++x) {
            const int fx = t0.left() + x, fy = t0.top() + y;
            int v;
            if (!m.interior(fx, fy))
                v = 0;
            else if (m.edge(fx, fy - 1))
                v = 250;
            else if (m.edge(fx + 1, fy) || m.edge(fx, fy + 1))
                v = 176;
            else
                v = lerp(236, 204, y, t0.height());
            put(img, kTabLitAt.x() + x, kTabLitAt.y() + y, v);
        }
    }
    // Lines of a memo where the number was.
    glyph(img, kTabLitAt.x() + 1, kTabLitAt.y() + 5, {"###", "...", "###", "...", "##."}, 0);
}

// Outline black, outside pure white, nothing inside pure white.
void finishFace(QImage& img, const Mask& m) {
    for (int y = 0; y < m.height(); ++y) {
        for (int x = 0; x < m.width(); ++x) {
            if (!m.at(x, y))
                img.setPixel(x, y, grey(255));
            else if (m.edge(x, y))
                img.setPixel(x, y, grey(0));
            else if ((img.pixel(x, y) & 0xffffff) == 0xffffff)
                img.setPixel(x, y, grey(254));
        }
    }
}

QImage makeShape(const Mask& m) {
    QImage img(m.width(), m.height(), QImage::Format_RGB888);
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x)
            img.setPixel(x, y, grey(m.at(x, y) ? 0 : 255));
    return img;
}

QImage makeSkin(const Mask& m) {
    QImage img(kWidth, kSkinHeight, QImage::Format_RGB32);
    img.fill(grey(255));
    paintFace(img, m);
    finishFace(img, m);
    paintStrip(img, m);
    return img.convertToFormat(QImage::Format_RGB888);
}

// ---------------------------------------------------------------------------
// Checks on the written files, so a hand-edited picture can be verified too.

bool isWhite(QRgb c) {
    return (c & 0xffffff) == 0xffffff;
}

int check(const QString& dir) {
    const QImage skin(dir + "/skin.png");
    const QImage shape(dir + "/shape.png");
    int faults = 0;
    auto fault = [&](const QString& what) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(what));
        ++faults;
    };
    if (skin.isNull() || shape.isNull()) {
        fault("cannot read skin.png or shape.png in " + dir);
        return 1;
    }
    if (skin.size() != QSize(kWidth, kSkinHeight))
        fault(QString("skin.png is %1x%2").arg(skin.width()).arg(skin.height()));
    if (shape.size() != QSize(kWidth, kFaceHeight))
        fault(QString("shape.png is %1x%2").arg(shape.width()).arg(shape.height()));
    if (skin.hasAlphaChannel())
        fault("skin.png has an alpha channel");
    if (faults)
        return 1;

    if (!isWhite(skin.pixel(0, 0)))
        fault("skin.png: pixel (0,0) is not white");
    if (!isWhite(shape.pixel(0, 0)))
        fault("shape.png: pixel (0,0) is not white");

    const QRgb key = shape.pixel(0, 0);
    for (int y = 0; y < kFaceHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const QRgb s = shape.pixel(x, y) & 0xffffff;
            if (s != 0 && s != 0xffffff)
                fault(QString("shape.png: (%1,%2) is neither black nor white").arg(x).arg(y));
            const bool inside = shape.pixel(x, y) != key;
            if (!inside && !isWhite(skin.pixel(x, y)))
                fault(QString("skin.png: (%1,%2) lies outside the shape").arg(x).arg(y));
            if (inside && isWhite(skin.pixel(x, y)))
                fault(QString("skin.png: (%1,%2) is white inside the shape").arg(x).arg(y));
        }
    }
    for (int y = 240; y <= 273; ++y)
        if ((shape.pixel(kWidth - 1, y) & 0xffffff) != 0)
            fault(QString("shape.png: right column not black at row %1").arg(y));

    const QRect lit[] = {
        QRect(kHoverAt, QSize(kCellSize, kCellSize)), QRect(kCloseLitAt, kClose.size()),
        QRect(kDownLitAt, kScrollDown.size()),        QRect(kUpLitAt, kScrollUp.size()),
        QRect(kSettingsLitAt, kSettings.size()),      QRect(kRunLitAt, kRun.size()),
        QRect(kTabLitAt, tabRect(0).size()),
    };
    for (const QRect& r : lit)
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (isWhite(skin.pixel(x, y)))
                    fault(QString("skin.png: highlight pixel (%1,%2) is white").arg(x).arg(y));

    if (faults)
        std::fprintf(stderr, "skingen: %s: %d fault(s)\n", qPrintable(dir), faults);
    return faults ? 1 : 0;
}

bool save(const QImage& img, const QString& path) {
    if (img.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "skingen: cannot write %s\n", qPrintable(path));
    return false;
}

int usage() {
    std::fprintf(stderr, "usage: skingen [--zoom N] OUTDIR\n"
                         "       skingen --check DIR\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == "--check")
        return check(args[1]);

    int zoom = 0;
    if (args.size() == 3 && args[0] == "--zoom") {
        zoom = args[1].toInt();
        if (zoom < 1)
            return usage();
        args = args.mid(2);
    }
    if (args.size() != 1 || args[0].startsWith("--"))
        return usage();

    const QString dir = args[0];
    QDir().mkpath(dir);
    const Mask mask = windowShape();
    const QImage skin = makeSkin(mask);
    const QImage shape = makeShape(mask);
    if (!save(skin, dir + "/skin.png") || !save(shape, dir + "/shape.png"))
        return 1;
    if (zoom > 0) {
        auto big = [&](const QImage& img) {
            return img.scaled(img.size() * zoom, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        };
        const QString suffix = QString("_x%1.png").arg(zoom);
        if (!save(big(skin), dir + "/skin" + suffix) || !save(big(shape), dir + "/shape" + suffix))
            return 1;
    }
    return check(dir);
}
