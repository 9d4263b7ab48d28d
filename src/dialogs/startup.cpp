// The splash screen: the logo and the version on black, for one tick of its timer.
#include "dialogs/startup.h"

#include "dialogs/Logo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

startup::startup(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("startup"));
    setWindowTitle(QStringLiteral("vopakidock startup"));
    // The widget deletes itself after closing, so finished is the last signal it sends.
    setAttribute(Qt::WA_DeleteOnClose);
    // The size, like the geometry below, is divided by 15 from layout units into pixels.
    setFixedSize(3795 / 15, 2985 / 15);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    const QPixmap logo = productLogo();
    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setPixmap(logo);
    // The label takes the logo's device-independent size, so on a scaled screen it matches the
    // logical pixels the logo is drawn in.
    Picture1->setGeometry(QRect(QPoint(0, 0), logo.deviceIndependentSize().toSize()));

    Label1 =
        new QLabel(buildText(VOPAKI_VERSION_MAJOR, VOPAKI_VERSION_MINOR, VOPAKI_VERSION_REVISION), Picture1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(1680 / 15, 2160 / 15, 1815 / 15, 255 / 15);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("IPAexGothic"));
    f.setPixelSize(11);
    Label1->setFont(f);
    QPalette grey = Label1->palette();
    grey.setColor(QPalette::WindowText, QColor(0xc0, 0xbf, 0xbc));
    Label1->setPalette(grey);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    Timer1.setSingleShot(true);
    Timer1.setTimerType(Qt::PreciseTimer); // never before its time
    Timer1.setInterval(kShowMs);
    connect(&Timer1, &QTimer::timeout, this, &startup::Timer1Timer);
    // The timer starts at construction, not when the window is shown.
    Timer1.start();
}

QString startup::buildText(int major, int minor, int revision) {
    return QStringLiteral("build # %1.%2.%3").arg(major).arg(minor).arg(revision);
}

void startup::Timer1Timer() {
    close();
}

void startup::closeEvent(QCloseEvent* e) {
    // The tick, or a close from outside (then the launcher comes at once): the next window comes
    // once, whichever happens first.
    e->accept();
    // The timer is stopped so that a close from outside before the tick is not followed by a
    // second close.
    Timer1.stop();
    // The flag makes finished fire only once, whether the tick or an outside close comes first.
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
}
