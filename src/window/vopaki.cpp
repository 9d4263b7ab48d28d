#include "window/vopaki.h"

#include "app/AppConfig.h"
#include "app/INICont.h"
#include "window/HitArea.h"
#include "window/Skin.h"
#include "window/pictoform.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>

vopaki::vopaki(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::X11BypassWindowManagerHint | Qt::Tool) {
    setObjectName(QStringLiteral("vopaki"));
    setWindowTitle(QStringLiteral("vopakidock"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_QuitOnClose);

    for (int i = 0; i < 6; ++i) {
        m_cmd[i] = new HitArea(i, this);
        m_cmd[i]->setObjectName(QStringLiteral("cmd%1").arg(i));
    }
    m_bar = new HitArea(0, this);
    m_bar->setObjectName(QStringLiteral("bar"));
    for (int i = 0; i < 8; ++i) {
        m_clip[i] = new HitArea(i, this);
        m_clip[i]->setObjectName(QStringLiteral("clip%1").arg(i));
    }

    QFont font(QStringLiteral("IPAexGothic"));
    font.setPixelSize(12);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFrame(false);
    m_text1->setFont(font);
    m_text1->setTextMargins(1, 0, 1, 0);
    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setFont(font);
    m_label2->setAttribute(Qt::WA_TranslucentBackground);
    m_label2->setAutoFillBackground(false);
    m_label2->setTextFormat(Qt::PlainText);
}

vopaki::~vopaki() = default;

static void initResources() { Q_INIT_RESOURCE(resources); }

void vopaki::load() {
    initResources();
    m_rootpic = QImage(QStringLiteral(":/shape.png"));
    m_picture1 = QImage(QStringLiteral(":/skin.png"));
    setFixedSize(m_rootpic.size());

    // The top: the stored one, or worked out from the panels; always on the screen.
    const QRect screen = currentScreen()->geometry();
    int top = getIniInt(QStringLiteral("Setting"), QStringLiteral("Top"), -1);
    top = initialTopTwips(top, screen.height() * kTwipsPerPixel, heightTwips(), taskbar());
    m_topTw = clampTopTwips(top, screen, m_rootpic.height());

    applySkin();
    m_shape = pictureToRegion(m_rootpic).united(pictureToRegion(m_picture2));
    setMask(m_shape);
    applyColours();
    closeWindow();
    setTopMost(true);
    m_layout = loadControlPosition();
    placeControls();
    update();
}

void vopaki::applySkin() {
    m_picture2 = chooseSkin(AppConfig.skinfile, m_picture1);
    // A skin smaller than the face leaves the rest of the face empty (white).
    m_face = QImage(m_rootpic.size(), QImage::Format_RGB32);
    m_face.fill(Qt::white);
    QPainter p(&m_face);
    p.drawImage(0, 0, m_picture2);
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
    for (int i = 0; i < 6; ++i)
        m_cmd[i]->setGeometry(m_layout.cmdRects[i].rect());
    m_bar->setGeometry(m_layout.barRect.rect());
    for (int i = 0; i < 8; ++i)
        m_clip[i]->setGeometry(m_layout.clipRects[i].rect());
    m_text1->setGeometry(m_layout.textRect.rect());
    m_label2->setGeometry(statusLabelRect(m_layout.statusRect));
}

void vopaki::setTopMost(bool on) {
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    show();
    raise();
}

QScreen* vopaki::currentScreen() const {
    QScreen* s = screen();
    return s ? s : QGuiApplication::primaryScreen();
}

TaskbarPos vopaki::taskbar() const {
    TaskbarPos tb; // a failed query reads as a panel at the left with an empty rectangle
    const QScreen* s = currentScreen();
    getTaskbarPos(tb, s->geometry(), s->availableGeometry());
    return tb;
}

void vopaki::moveTwips(int leftTw, int topTw) {
    m_leftTw = leftTw;
    m_topTw = topTw;
    move(twipsToPixels(leftTw), twipsToPixels(topTw));
}

void vopaki::openWindow() {
    moveTwips(openLeftTwips(AppConfig.vopakiStyle, taskbar(), widthTwips()), m_topTw);
    m_windowOpen = true;
}

void vopaki::closeWindow() {
    m_windowOpen = false;
    m_text1->clear();
    moveTwips(closedLeftTwips(AppConfig.vopakiStyle, taskbar(), widthTwips()), m_topTw);
}

void vopaki::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_face);
}

void vopaki::closeEvent(QCloseEvent* e) {
    e->accept();
    QCoreApplication::quit();
}
