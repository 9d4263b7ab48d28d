// The welcome screen: its controls at their places, the two pages and the way out.
#include "dialogs/lecture.h"
#include "dialogs/TwipsLayout.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <initializer_list>

namespace {

// The form is laid out in twips, 15 to a pixel.
using twipslayout::place;
using twipslayout::tw;

QLabel* label(QWidget* page, const QString& text, const QRect& r, const QString& name) {
    auto* l = place(new QLabel(text, page), r, name);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setAttribute(Qt::WA_TranslucentBackground); // transparent over the page
    return l;
}

QPushButton* button(QWidget* page, const QString& text, const QRect& r, const QString& name) {
    auto* b = place(new QPushButton(text, page), r, name);
    b->setAutoDefault(false);
    return b;
}

bool fits(const QLabel* l) {
    return l->heightForWidth(l->width()) <= l->height() &&
           QFontMetrics(l->font()).horizontalAdvance(QStringLiteral("次")) <= l->width();
}

} // namespace

lecture::lecture(QMenu* slotMenu, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("lecture"));
    setWindowTitle(QString::fromUtf8(kTitle));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("IPAexGothic"));
    f.setPixelSize(12);
    setFont(f);
    setFixedSize(6330 / 15, 3720 / 15);
    build(slotMenu);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Opening: both pages in their place, the first one showing.
    for (QWidget* page : Picture2)
        page->move(960 / 15, 0);
    Picture2[0]->hide();
    Picture2[1]->show();
}

void lecture::build(QMenu* slotMenu) {
    Picture1 = place(new QWidget(this), QRect(0, 0, 975 / 15, height()), QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    QPalette black = Picture1->palette();
    black.setColor(QPalette::Window, Qt::black);
    Picture1->setPalette(black);

    for (int i : {0, 1}) {
        Picture2[i] = place(new QWidget(this), tw(960, 0, 5415, 3735), QStringLiteral("Picture2_%1").arg(i));
        Picture2[i]->setAutoFillBackground(true);
    }

    QWidget* page1 = Picture2[1];
    Label1[1] = label(page1,
                      QStringLiteral("　VopakiDockを、Downloadしていただきありがとうございます　　 "
                                     "このソフトは、合理化を追求したソフトランチャーです。"),
                      tw(360, 240, 4875, 795), QStringLiteral("Label1_1"));
    Picture3[1] = place(makeHiddenWindowPicture(page1), tw(0, 840, 1800, 2220), QStringLiteral("Picture3_1"));
    Label2[1] = label(
        page1,
        QStringLiteral("このソフトは、使用しないとき、画面上から隠れています。表示する場合は、マウスを、"
                       "隠れている部分に移動します初期設定では、左下に隠れています。"),
        tw(1920, 1080, 3375, 1455), QStringLiteral("Label2_1"));
    Label3[1] = label(page1, QStringLiteral("この画面は、次回起動からは表示されません"),
                      tw(1920, 2820, 3495, 315), QStringLiteral("Label3_1"));
    Command2 = button(page1, QStringLiteral("次へ"), tw(3240, 3240, 2055, 375), QStringLiteral("Command2"));
    connect(Command2, &QPushButton::clicked, this, &lecture::Command2Click);

    QWidget* page2 = Picture2[0];
    Label1[0] = label(page2, QStringLiteral("　アイコンを登録するには"), tw(360, 240, 4875, 795),
                      QStringLiteral("Label1_0"));
    Picture3[0] =
        place(makeSlotMenuPicture(slotMenu, page2), tw(0, 840, 1770, 2010), QStringLiteral("Picture3_0"));
    Label2[0] = label(page2,
                      QStringLiteral("　登録したい部分で、右クリック。すると左のようなメニューが登場します。"
                                     "登録を押すと、登録画面がでてきます。また、登録したいアプリケーションの"
                                     "ショートカットを、ドラッグアンドドロップでも、登録できます。"),
                      tw(1920, 1080, 3315, 1215), QStringLiteral("Label2_0"));
    Label3[0] = label(page2, Label3[1]->text(), Label3[1]->geometry(), QStringLiteral("Label3_0"));
    Command1 = button(page2, QStringLiteral("Vopaki Dock 起動！！"), tw(3240, 3120, 1995, 435),
                      QStringLiteral("Command1"));
    connect(Command1, &QPushButton::clicked, this, &lecture::Command1Click);

    // One size for all the texts: the program's 12 pixels, smaller only where a font with wider
    // glyphs would not fit them in their places.
    const std::array<QLabel*, 6> labels{Label1[0], Label1[1], Label2[0], Label2[1], Label3[0], Label3[1]};
    for (int px = 12; px >= 9; --px) {
        QFont lf = font();
        lf.setPixelSize(px);
        bool all = true;
        for (QLabel* l : labels) {
            l->setFont(lf);
            all = all && fits(l);
        }
        if (all)
            break;
    }
}

void lecture::Command2Click() {
    Picture2[1]->hide();
    Picture2[0]->show();
    Command1->setFocus();
}

void lecture::Command1Click() {
    close();
}

void lecture::closeEvent(QCloseEvent* e) {
    // Closed by the start button, or from outside (the window has no close box, but a window manager
    // or another program can close it): either way the user goes on to the launcher, which is the
    // only window that ends the program.
    e->accept();
    if (!m_finished) {
        m_finished = true;
        emit finished();
    }
}
