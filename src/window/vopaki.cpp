// The launcher window: building it from the settings, its place on the screen, painting, unloading.
#include "window/vopaki.h"

#include "dialogs/addicon.h"
#include "dialogs/setting/setting.h"
#include "items/AppItem.h"
#include "items/launchSlot.h"
#include "platform/KeyHook.h"
#include "platform/X11Connection.h"
#include "platform/X11Focus.h"
#include "services/clsHotKey.h"
#include "services/mVolCtrl.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "settings/SettingKeys.h"
#include "window/Grid.h"
#include "window/Skin.h"
#include "window/SlotActions.h"
#include "window/pictoform.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWindow>

int32_t currentClip = 0;

namespace {

// The outline shown around the source and the target slot while a slot is dragged.
class DragFrame : public QWidget {
public:
    DragFrame(QColor colour, QWidget* parent) : QWidget(parent), m_colour(colour) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(33, 33);
        setMask(QRegion(0, 0, 33, 33).subtracted(QRegion(2, 2, 29, 29)));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

} // namespace

// QCursor::setPos first asks the X server where the pointer is (a round trip) and the slide-out of a
// hotkey would wait for the answer; the callers here move the pointer only where it must go, so it is
// moved at once. A scaled screen is left to Qt, which knows how its pixels map onto the server's.
static void setPointer(QPoint p) {
    const QScreen* s = QGuiApplication::screenAt(p);
    if (s && s->devicePixelRatio() == 1.0 && x11::warpPointer(p.x(), p.y()))
        return;
    QCursor::setPos(p);
}

static void initResources() {
    Q_INIT_RESOURCE(resources);
}

vopaki::vopaki(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::Tool),
      m_cursorPos([] { return QCursor::pos(); }), m_setCursorPos(setPointer) {
    setObjectName(QStringLiteral("vopaki"));
    setWindowTitle(QStringLiteral("vopakidock"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAcceptDrops(true);

    connectSlotActions();
    m_timer1.setInterval(HideRule::kTickMs);
    connect(&m_timer1, &QTimer::timeout, this, &vopaki::timerTick);

    m_shape1[0] = new DragFrame(QColor(255, 224, 192), this);
    m_shape1[1] = new DragFrame(QColor(255, 255, 192), this);

    m_layout = loadControlPosition();
}

QLineEdit* vopaki::Text1() {
    createTextControls();
    return m_text1;
}

QLabel* vopaki::Label2() {
    createTextControls();
    return m_label2;
}

void vopaki::createTextControls() {
    if (m_text1)
        return;
    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(12);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFrame(false);
    m_text1->setFont(font);
    m_text1->setTextMargins(1, 0, 1, 0);
    m_text1->setMouseTracking(true);
    m_text1->installEventFilter(this);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(font);
    m_label2->setAttribute(Qt::WA_TranslucentBackground);
    m_label2->setAutoFillBackground(false);
    m_label2->setTextFormat(Qt::PlainText);
    m_label2->setMouseTracking(true);
    m_label2->installEventFilter(this);
    placeControls();
    applyColours();
    m_text1->show();
    m_label2->show();
}

vopaki::~vopaki() {
    launch::setStatusHandler({});
    // Ended without a close (the X server gone): the grabs go with the connection, but not before.
    keyhook::ResetHook();
    mclsHotKey.reset();
}

void vopaki::load() {
    initResources();
    // A click on an empty slot registers it.
    launch::setEmptySlotHandler([w = QPointer<vopaki>(this)](int32_t n) {
        if (w)
            openRegistration(w, n);
    });
    connect(this, &vopaki::settingsRequested, this, [this] { openSetting(this); });
    {
        // Of the base shape only its outline and size are kept.
        const QImage rootpic = loadBaseShape();
        m_baseSize = rootpic.size();
        m_baseRegion = pictureToRegion(rootpic);
    }
    m_picture1 = loadBuiltInSkin();
    setFixedSize(m_baseSize);

    // The top: the stored one, or worked out from the panels; always on the screen.
    const QRect screen = launcherScreen()->geometry();
    int top = setting::read(setting::top);
    top = initialTopTwips(top, screen.height() * kTwipsPerPixel, heightTwips(), taskbar());
    m_topTw = clampTopTwips(top, screen, m_baseSize.height());

    applySkin(chooseSkin(AppConfig.skinfile, m_picture1));
    closeWindow();
    setTopMost(true);
    placeControls();
    launch::setStatusHandler([this](const QString& text) { setStatus(text); });
    watchScreens();
    registerHotkeys();
}

void vopaki::afterFirstPaint() {
    // What the parked window does not show waits until it is on the screen: the slots and their
    // icons and the two text controls (loading fonts takes longer than all the rest of start-up).
    // The volume control opens when a volume slot or the wheel first needs it.
    x11focus::flush(); // the first picture reaches the screen before the work below
    emit firstPainted();
    createTextControls();
    resolvePendingIcons(1);
}

void vopaki::resolvePendingIcons(int32_t from) {
    constexpr int32_t kPerTurn = 16; // a few at a time, so that input is never kept waiting
    const int32_t last = std::min<int32_t>(AppConfig.maxicon, kMaxSlots);
    const int32_t to = std::min(from + kPerTurn - 1, last);
    bool onPage = false;
    for (int32_t n = from; n <= to; ++n) {
        onPage = onPage || (appItems[n].appIconPending && grid::cellOf(n, m_scrollRow).visible());
        resolveIcon(n);
    }
    if (onPage) {
        clearFace();
        drawFace(kHighlightNone, 0);
    }
    if (to < last)
        QTimer::singleShot(0, this, [this, to] { resolvePendingIcons(to + 1); });
}

void vopaki::applySkin(const QImage& skin) {
    m_picture2 = skin;
    m_shape = m_baseRegion.united(pictureToRegion(m_picture2, m_baseSize));
    // The outline goes to the X window itself. Given to the widget, it would also clip every
    // painting to its hundreds of rectangles, which costs more than drawing the whole face, whose
    // parts outside the outline never reach the screen.
    createWinId();
    windowHandle()->setMask(m_shape);
    if (m_text1) // else they take the colours when they are made
        applyColours();
    clearFace();
    drawFace(kHighlightNone, 0);
}

void vopaki::clearFace() {
    // A skin smaller than the face leaves the rest of the face empty (white).
    if (m_face.size() != m_baseSize)
        m_face = QImage(m_baseSize, QImage::Format_RGB32);
    m_face.fill(Qt::white);
    QPainter p(&m_face);
    p.drawImage(0, 0, m_picture2);
    m_faceClean = true;
}

void vopaki::applyColours() {
    QPalette tp = m_text1->palette();
    tp.setColor(QPalette::Base, AppConfig.textboxcolor.color());
    tp.setColor(QPalette::Text, AppConfig.textboxwordscolor.color());
    m_text1->setPalette(tp);
    QPalette lp = m_label2->palette();
    lp.setColor(QPalette::WindowText, AppConfig.statuswordscolor.color());
    m_label2->setPalette(lp);
}

void vopaki::placeControls() {
    // The buttons, the bar and the tabs are pictures in the skin, hit-tested by the window itself; only
    // the two text controls are widgets, and they are placed when they are made.
    if (m_text1) {
        m_text1->setGeometry(m_layout.textRect.rect());
        m_label2->setGeometry(statusLabelRect(m_layout.statusRect));
    }
}

void vopaki::setTopMost(bool on) {
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    show();
    raise();
}

QScreen* vopaki::launcherScreen() const {
    return QGuiApplication::primaryScreen();
}

TaskbarPos vopaki::taskbar() const {
    const QScreen* s = launcherScreen();
    TaskbarPos tb = noTaskbar(s->geometry());
    getTaskbarPos(tb, s->geometry(), s->availableGeometry());
    return tb;
}

void vopaki::moveTwips(int leftTw, int topTw) {
    m_leftTw = leftTw;
    m_topTw = topTw;
    move(twipsToPixels(leftTw), twipsToPixels(topTw));
}

void vopaki::watchScreens() {
    // Any change of the screens moves the window: a resolution, a monitor plugged in or out, another
    // primary screen. Several signals come for one change; the window moves once, after them all.
    m_displayChange.setSingleShot(true);
    m_displayChange.setInterval(0);
    connect(&m_displayChange, &QTimer::timeout, this, &vopaki::displayChanged);
    connect(qApp, &QGuiApplication::screenAdded, this, &vopaki::watchScreen);
    connect(qApp, &QGuiApplication::screenRemoved, &m_displayChange, qOverload<>(&QTimer::start));
    connect(qApp, &QGuiApplication::primaryScreenChanged, &m_displayChange, qOverload<>(&QTimer::start));
    for (QScreen* s : QGuiApplication::screens())
        connect(s, &QScreen::geometryChanged, &m_displayChange, qOverload<>(&QTimer::start));
}

void vopaki::watchScreen(QScreen* s) {
    connect(s, &QScreen::geometryChanged, &m_displayChange, qOverload<>(&QTimer::start));
    m_displayChange.start();
}

void vopaki::displayChanged() {
    // Hidden, with the window's bottom on the bottom of the screen it now docks on. Nothing is written:
    // the stored top changes only when the user moves the window.
    m_topTw = topAfterDisplayChange(launcherScreen()->geometry(), heightTwips());
    closeWindow();
}

void vopaki::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_face);
    if (!m_painted) {
        m_painted = true;
        QTimer::singleShot(0, this, &vopaki::afterFirstPaint);
    }
}

void vopaki::unload() {
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_timer1.stop();
    closeMasterVolume();
    keyhook::ResetHook(); // whether or not the hook is set
    // The slots' icons belong to the window.
    for (int n = 0; n <= AppConfig.maxicon && n <= kMaxSlots; ++n)
        appItems[n].appIconHandle = IconHandle();
    // A menu of ours still open goes with the window.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    mclsHotKey.reset(); // releases every hotkey
}

void vopaki::closeEvent(QCloseEvent* e) {
    unload();
    e->accept();
    // Every event loop ends, including that of a box or dialog still open; quit() would first ask
    // the other windows to close and give up when one of them declines.
    QCoreApplication::exit(0);
}
