#include "dialogs/setting/AboutTab.h"

#include "dialogs/Logo.h"
#include "dialogs/setting/setting.h"
#include "platform/RuntimeVersions.h"
#include "services/mVolCtrl.h"
#include "window/vopaki.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>

#include <algorithm>

using namespace settinglayout;

namespace {

const QColor kLinkBlue(0, 0, 255);
// The splash screen's grey: the logo is drawn on black.
const QColor kOnLogo(0xc0, 0xbf, 0xbc);

// The title label of each link row: the row of the skin files has title 3, the mail row title 2.
constexpr int kTitleOf[AboutTab::kLinkCount] = {0, 1, 3, 2};
// The tops of the rows in twips; rows whose link is not set leave no gap.
constexpr int kRowTops[AboutTab::kLinkCount] = {600, 840, 1080, 1320};

void paint(QWidget* w, QPalette::ColorRole role, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

QWidget* whiteBox(QWidget* parent, const QRect& r, const QString& name) {
    auto* box = place(new QWidget(parent), r, name);
    box->setAutoFillBackground(true);
    paint(box, QPalette::Window, Qt::white);
    return box;
}

QLabel* label(QWidget* parent, const QString& text, const QRect& r, const QString& name) {
    auto* l = place(new QLabel(text, parent), r, name);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

AboutTab::AboutTab(QWidget* parent) : SettingTab(parent) {
    // The logo is put in when the page is first shown (showLogo).
    auto* picture2 = place(new QLabel(this), tw(120, 240, 3675, 2805), QStringLiteral("Picture2"));
    m_picture2 = picture2;
    picture2->setAutoFillBackground(true);
    paint(picture2, QPalette::Window, Qt::white);
    picture2->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_label6 = label(picture2, QString(), tw(0, 1440, 3495, 255), QStringLiteral("Label6"));
    m_label6->setAlignment(Qt::AlignCenter);
    paint(m_label6, QPalette::WindowText, kOnLogo);
    auto* label4 = label(
        picture2, QStringLiteral("Windows デスクトップ環境を、合理化する vopaki dock for Windows 98 , 2000"),
        tw(0, 2040, 3615, 735), QStringLiteral("Label4"));
    label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label4->setWordWrap(true);
    paint(label4, QPalette::WindowText, Qt::white);
    auto* label5 = label(picture2, QStringLiteral("by ") + pages::authors(), tw(1560, 2520, 2055, 255),
                         QStringLiteral("Label5"));
    label5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    paint(label5, QPalette::WindowText, kOnLogo);
    QFont small = label5->font();
    small.setPixelSize(10);
    label5->setFont(small);

    auto* frame8 = place(new QGroupBox(QStringLiteral("ランタイムバージョン"), this),
                         tw(3960, 240, 3375, 2055), QStringLiteral("Frame8"));
    m_text8 = place(new QPlainTextEdit(frame8), tw(120, 240, 3135, 1695), QStringLiteral("Text8"));
    m_text8->setReadOnly(true);
    m_text8->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* frame13 = place(new QGroupBox(QStringLiteral("ボリュームコントロール"), this),
                          tw(3960, 2400, 3375, 615), QStringLiteral("Frame13"));
    m_label17 = label(frame13, QString(), tw(120, 240, 3105, 180), QStringLiteral("Label17"));
    m_label17->setAlignment(Qt::AlignCenter);
    m_label17->setAutoFillBackground(true);
    paint(m_label17, QPalette::Window, Qt::white);
    // The frame's rows are made for a smaller font than the dialog's; the label takes the height its
    // text needs.
    m_label17->resize(m_label17->width(), std::max(m_label17->height(), m_label17->sizeHint().height()));

    m_picture3 = whiteBox(this, tw(120, 3120, 7335, 1695), QStringLiteral("Picture3"));
    m_label13 = label(m_picture3, QString(), tw(120, 120, 7095, 255), QStringLiteral("Label13"));
    m_label13->setAlignment(Qt::AlignCenter);
    // 9.75 points in the dialog's own font: asking for Arial by name would bring in a further font
    // family (some megabytes resident) for this one line.
    QFont build = m_label13->font();
    build.setPointSizeF(9.75);
    m_label13->setFont(build);
    auto* line2 = place(new QFrame(m_picture3), QRect(0, 480 / 15, 7320 / 15, 1), QStringLiteral("Line2"));
    line2->setFrameShape(QFrame::HLine);
    line2->setFrameShadow(QFrame::Plain);

    for (int i = 0; i < kLinkCount; ++i) {
        m_label19[size_t(i)] =
            label(m_picture3, QString(), tw(120, 0, 1800, 255), QStringLiteral("Label19_%1").arg(i));
        auto* link = label(m_picture3, QString(), tw(1920, 0, 0, 180), QStringLiteral("Label14_%1").arg(i));
        paint(link, QPalette::WindowText, kLinkBlue);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        m_label14[size_t(i)] = link;
    }
    m_line1 = place(new QFrame(m_picture3), QRect(-200, -200, 1, 1), QStringLiteral("Line1"));
    m_line1->setAutoFillBackground(true);
    paint(m_line1, QPalette::Window, kLinkBlue);
}

QString AboutTab::versionText(int major, int minor, int revision) {
    return QStringLiteral("Version : %1.%2.%3").arg(major).arg(minor).arg(revision);
}

QString AboutTab::buildText(int revision) {
    return QStringLiteral("build # %1").arg(revision);
}

void AboutTab::load() {
    m_label6->setText(versionText(VOPAKI_VERSION_MAJOR, VOPAKI_VERSION_MINOR, VOPAKI_VERSION_REVISION));
    m_label13->setText(buildText(VOPAKI_VERSION_REVISION));
    showLinks(pages::aboutLinks(pages::built(), QCoreApplication::applicationDirPath()));
    m_askedSystem = false;
}

void AboutTab::showEvent(QShowEvent* event) {
    // The run-time components and the mixer are asked when the page is first shown, not when the
    // dialog opens: that loads the desktop's and the sound server's libraries, which a dialog opened
    // for another page need not carry.
    if (!m_askedSystem) {
        m_askedSystem = true;
        askSystem();
        showLogo();
    }
    SettingTab::showEvent(event);
}

void AboutTab::showLogo() {
    // Cut to the box. Decoding it costs about 3 ms, which a dialog opened for another page need not
    // spend.
    m_picture2->setPixmap(productLogo());
}

void AboutTab::askSystem() {
    m_text8->setPlainText(runtimeversions::runtimeVersionLines().join(u'\n'));
    masterVolumeReady(); // opens the mixer the first time
    getVolume();         // and asks the server now: it may have come or gone since it last answered
    m_label17->setText(mixerAvailable ? QStringLiteral("利用可能です") : QStringLiteral("利用できません"));
}

void AboutTab::showLinks(const QList<pages::Link>& links) {
    for (int i = 0; i < kLinkCount; ++i) {
        m_label14[size_t(i)]->hide();
        m_label19[size_t(kTitleOf[i])]->hide();
    }
    // The links start at 1920 twips, or further right when a title is wider in this font.
    int linkX = 1920 / 15;
    for (const pages::Link& l : links) {
        if (l.row >= 0 && l.row < kLinkCount) {
            QLabel* title = m_label19[size_t(kTitleOf[l.row])];
            title->setText(l.title);
            title->adjustSize();
            linkX = std::max(linkX, title->x() + title->width() + 8);
        }
    }
    int next = 0;
    for (const pages::Link& l : links) {
        if (l.row < 0 || l.row >= kLinkCount || next >= kLinkCount)
            continue;
        const int top = kRowTops[next++] / 15;
        QLabel* title = m_label19[size_t(kTitleOf[l.row])];
        title->move(title->x(), top);
        title->show();
        QLabel* link = m_label14[size_t(l.row)];
        link->setText(l.address);
        link->adjustSize(); // self-sizing
        link->move(linkX, top);
        link->show();
    }
    underline(-1);
}

void AboutTab::underline(int i) {
    if (i < 0) {
        m_line1->setGeometry(-200, -200, 1, 1);
        return;
    }
    const QRect r = m_label14[size_t(i)]->geometry();
    m_line1->setGeometry(r.left(), r.bottom(), r.width(), 1);
    m_line1->raise();
}

bool AboutTab::eventFilter(QObject* watched, QEvent* event) {
    for (int i = 0; i < kLinkCount; ++i) {
        if (watched != m_label14[size_t(i)])
            continue;
        switch (event->type()) {
        case QEvent::Enter:
            underline(i);
            break;
        case QEvent::Leave:
            underline(-1);
            break;
        case QEvent::MouseButtonPress:
            // Taken, so that the release comes here too.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                return true;
            break;
        case QEvent::MouseButtonRelease: {
            const auto* m = static_cast<QMouseEvent*>(event);
            if (m->button() == Qt::LeftButton &&
                m_label14[size_t(i)]->rect().contains(m->position().toPoint())) {
                Label14_Click(i);
                return true;
            }
            break;
        }
        default:
            break;
        }
        break;
    }
    return SettingTab::eventFilter(watched, event);
}

void AboutTab::Label14_Click(int i) {
    QString address = m_label14[size_t(i)]->text();
    auto* dialog = qobject_cast<settingForm*>(window());
    if (vopaki* launcher = dialog ? dialog->launcher() : nullptr)
        launcher->doCommand(address);
    underline(-1);
    // The dialog closes whether the address opened or not, writing what 閉じる writes.
    if (dialog)
        dialog->Command5_Click();
}
