/*
 * Builds a panel of three value scroll bars, a choice of what a drop on a folder slot does, five
 * switches and an autostart button, all placed in twips on a white inner area. load copies
 * AppConfig into the controls. Each scroll bar's value is mirrored in its label with a unit. apply
 * reads the controls back into AppConfig and writes the section in a single putIniStrings call.
 * kScrollRows gives each bar its range, step, unit, default and place by index: 0 is the hiding
 * time, 1 the slot count and 2 the scroll step.
 */
#include "dialogs/setting/GeneralTab.h"

#include "items/Module1.h"
#include "items/Shortcut.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

using namespace settinglayout;

namespace {

// The three scroll bars: range, step, the unit after the value, the value of "Default", the place. The
// slot count's range is its key's; "Default" proposes 48 slots, not the 28 of a new settings file. The
// ranges are what the dialog offers; "Default" proposes 48 slots, not the 28 a new settings file has.
struct ScrollRow {
    int low, high, step;
    const char* unit;
    int defaultValue;
    // Top in twips. The values 120, 1080 and 600 put row 2 between rows 0 and 1 on screen, beside
    // the captions at 180, 640 and 1120.
    int top;
};
// load, apply and the Default buttons all rely on this index order.
constexpr ScrollRow kScrollRows[3] = {
    {0, 15000, 100, "ms", 0, 120},                                    // closeLimitTime
    {setting::maxicon.low, setting::maxicon.high, 2, "個", 48, 1080}, // maxicon
    {1, 7, 1, "個/scroll", 3, 600},                                   // moveValue
};

QCheckBox* check(QWidget* parent, const char* caption, const QRect& r, const char* name,
                 const char* tip = nullptr) {
    // The object name is taken as Latin-1, while captions and tips are taken as UTF-8.
    auto* c = place(new QCheckBox(QString::fromUtf8(caption), parent), r, QString::fromLatin1(name));
    // Nothing lies to the right of a check box: a font wider than the layout's keeps its whole caption.
    c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
    if (tip)
        c->setToolTip(QString::fromUtf8(tip));
    return c;
}

// Switches are stored as the strings "1" and "0".
QString bit(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

GeneralTab::GeneralTab(QWidget* parent) : SettingTab(parent) {
    auto* picture6 = place(new QFrame(this), tw(120, 240, 7335, 4575), QStringLiteral("Picture6"));
    picture6->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* picture4 = place(new QWidget(picture6), tw(120, 120, 7095, 4335), QStringLiteral("Picture4"));
    picture4->setAutoFillBackground(true);
    QPalette white = picture4->palette();
    white.setColor(QPalette::Window, Qt::white);
    picture4->setPalette(white);

    place(new QLabel(QStringLiteral("隠れるまでの時間"), picture4), tw(120, 180, 1455, 255),
          QStringLiteral("Label18"));
    place(new QLabel(QStringLiteral("アイコンスクロール数"), picture4), tw(120, 640, 1935, 255),
          QStringLiteral("Label21_0"));
    place(new QLabel(QStringLiteral("アイコン数"), picture4), tw(120, 1120, 1455, 255),
          QStringLiteral("Label22"));
    for (int i = 0; i < 3; ++i) {
        const ScrollRow& row = kScrollRows[i];
        auto* label =
            place(new QLabel(picture4), tw(2520, row.top, 975, 255), QStringLiteral("Label3_%1").arg(i));
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_label3[size_t(i)] = label;
        auto* bar = place(new QScrollBar(Qt::Horizontal, picture4), tw(3480, row.top, 375, 255),
                          QStringLiteral("HScroll1_%1").arg(i));
        bar->setRange(row.low, row.high);
        bar->setSingleStep(row.step);
        // The page step equals the step, so a click on the track moves as far as an arrow, for
        // example 2 slots for the slot count.
        bar->setPageStep(row.step);
        // valueChanged fires only when the value actually changes. A setValue that leaves the
        // value as it is updates nothing, hence the explicit HScroll1_Change calls in load and
        // Command6_Click.
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { HScroll1_Change(i); });
        m_hscroll1[size_t(i)] = bar;
        auto* button = place(new QPushButton(QStringLiteral("Default"), picture4),
                             tw(3960, row.top, 855, 255), QStringLiteral("Command6_%1").arg(i));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        m_command6[size_t(i)] = button;
    }

    for (int height : {1800, 2280}) {
        // Twips are divided by 15 directly to get pixels. For example, 1800 / 15 = 120 px down,
        // across 7080 / 15 = 472 px, 2 px high.
        auto* line = place(new QFrame(picture4), QRect(0, height / 15, 7080 / 15, 2), QString());
        line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    }
    place(new QLabel(QStringLiteral("登録フォルダにファイルをドロップしたとき、"), picture4),
          tw(120, 1965, 3375, 255), QStringLiteral("Label23"));
    static constexpr const char* kDropCaptions[3] = {"コピー", "移動", "何もしない"};
    static constexpr int kDropLeft[3] = {3480, 4320, 5040};
    static constexpr int kDropWidth[3] = {855, 735, 1095};
    for (int i = 0; i < 3; ++i)
        m_option2[size_t(i)] =
            place(new QRadioButton(QString::fromUtf8(kDropCaptions[i]), picture4),
                  tw(kDropLeft[i], 1920, kDropWidth[i], 255), QStringLiteral("Option2_%1").arg(i));

    m_check1 = check(picture4, "起動時のロゴ表示", tw(120, 2400, 1815, 255), "Check1",
                     "起動時のvopakidockの、ロゴです。");
    m_check8 =
        check(picture4, "コマンド機能を無効にし、Enterで検索を行う", tw(120, 2640, 3735, 255), "Check8");
    m_check7 =
        check(picture4, "SHIFTキー + マウスWheel で、音量調節", tw(120, 2880, 3375, 255), "Check7",
              "Shiftキーをおしながら、マウスのスクロールを利用することで、ボリューム切り替えが行えます。");
    m_check4 = check(picture4, "ClipMemo の上書き確認を行わない", tw(120, 3120, 3015, 255), "Check4");
    m_check10 = check(picture4, "Windowsキー + H で、Windowsキーの無効化（再起動後有効）",
                      tw(120, 3360, 5415, 255), "Check10");
    m_command11 = place(new QPushButton(QStringLiteral("vopakidockをスタートアップに登録"), picture4),
                        tw(120, 3720, 3255, 495), QStringLiteral("Command11"));
    m_command11->setAutoDefault(false);
    connect(m_command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
}

void GeneralTab::load() {
    // A stored value outside a control's range shows as the nearest value the control offers; it is
    // written back as shown only when the dialog closes.
    m_check1->setChecked(AppConfig.ifopenlogo != 0);
    m_check4->setChecked(AppConfig.clipmemomsg != 0);
    m_check7->setChecked(AppConfig.volumewheelcnt != 0);
    m_check10->setChecked(AppConfig.IsWinHUse != 0);
    // The switch is inverted: checked means the command feature is off.
    m_check8->setChecked(!AppConfig.cmdenabled);
    // An out-of-range mode still checks a button: −1 shows as copy (0) and 5 as do nothing (2).
    m_option2[size_t(std::clamp(AppConfig.folderdropfilemode, 0, 2))]->setChecked(true);
    m_hscroll1[0]->setValue(AppConfig.closeLimitTime);
    m_hscroll1[1]->setValue(AppConfig.maxicon);
    m_hscroll1[2]->setValue(AppConfig.moveValue);
    // After setRange, each bar starts at its low end, for example 0 for the hiding time. A stored
    // 0 therefore emits no valueChanged, and the labels must be filled here.
    for (int i = 0; i < 3; ++i)
        HScroll1_Change(i);
}

void GeneralTab::HScroll1_Change(int i) {
    // Shows the value followed by its unit, for example 1500 becomes "1500ms" and 48 becomes
    // "48個".
    m_label3[size_t(i)]->setText(QString::number(m_hscroll1[size_t(i)]->value()) +
                                 QString::fromUtf8(kScrollRows[i].unit));
}

void GeneralTab::Command6_Click(int i) {
    m_hscroll1[size_t(i)]->setValue(kScrollRows[i].defaultValue);
    HScroll1_Change(i);
}

void GeneralTab::Command11_Click() {
    const QString folder = getStartupFolder();
    // When no startup folder is found, nothing is created and no message is shown.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder); // a desktop without autostart entries yet has no such folder
    // The shortcut, named vopaki, points at the running executable. The folder is passed with a
    // trailing slash.
    makeShortcut(QCoreApplication::applicationFilePath(), QStringLiteral("vopaki"), folder + u'/', QString());
}

void GeneralTab::apply(vopaki*) {
    int32_t mode = 0;
    // The last checked button wins. If none is checked, the mode stays 0.
    for (int i = 0; i < 3; ++i) {
        if (m_option2[size_t(i)]->isChecked())
            mode = i;
    }
    AppConfig.folderdropfilemode = mode;
    AppConfig.ifopenlogo = m_check1->isChecked() ? 1 : 0;
    AppConfig.clipmemomsg = m_check4->isChecked() ? 1 : 0;
    AppConfig.volumewheelcnt = m_check7->isChecked() ? 1 : 0;
    AppConfig.IsWinHUse = m_check10->isChecked() ? 1 : 0;
    AppConfig.cmdenabled = !m_check8->isChecked();
    const int closeLimitTime = m_hscroll1[0]->value();
    const int maxicon = m_hscroll1[1]->value();
    const int moveValue = m_hscroll1[2]->value();
    // All keys go out in one write. cmdenabled is written as True/False under name(), while every
    // other key is written as a number under writeName().
    putIniStrings(setting::section(),
                  {{setting::folderdropfilemode.writeName(), QString::number(mode)},
                   {setting::IsWinHUse.writeName(), bit(m_check10->isChecked())},
                   {setting::ifopenlogo.writeName(), bit(m_check1->isChecked())},
                   {setting::clipmemomsg.writeName(), bit(m_check4->isChecked())},
                   {setting::volumewheelcnt.writeName(), bit(m_check7->isChecked())},
                   {setting::cmdenabled.name(),
                    AppConfig.cmdenabled ? QStringLiteral("True") : QStringLiteral("False")},
                   {setting::closeLimitTime.writeName(), QString::number(closeLimitTime)},
                   {setting::maxicon.writeName(), QString::number(maxicon)},
                   {setting::moveValue.writeName(), QString::number(moveValue)}});
    AppConfig.closeLimitTime = closeLimitTime;
    // The file keeps the raw slot count, but AppConfig holds the result of effectiveMaxicon.
    AppConfig.maxicon = appconfig::effectiveMaxicon(maxicon);
    // The cast cannot lose data because the bar's range is 1 to 7.
    AppConfig.moveValue = static_cast<int16_t>(moveValue);
    // This is derived from the effective slot count, so it must follow the line above.
    AppConfig.lastScrollRow = appconfig::lastScrollRowFor(AppConfig.maxicon);
}
