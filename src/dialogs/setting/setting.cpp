// The settings dialog's frame: the panels, the tab column, opening and closing.
#include "dialogs/setting/setting.h"

#include "dialogs/setting/AboutTab.h"
#include "dialogs/setting/ClipMemoTab.h"
#include "dialogs/setting/CommandTab.h"
#include "dialogs/setting/GeneralTab.h"
#include "dialogs/setting/SearchEngineTab.h"
#include "dialogs/setting/SkinTab.h"
#include "settings/AppConfig.h"
#include "window/vopaki.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include <algorithm>

using namespace settinglayout;

namespace {

// The QPointer becomes null when the dialog is deleted. unload also clears it before the deferred
// delete, so an open request in between makes a new dialog.
QPointer<settingForm> g_open;

// The panel of each number; a panel without its own class yet stays empty.
SettingTab* makeTab(int panel, QWidget* parent, vopaki* launcher) {
    switch (panel) {
    case settingForm::General:
        return new GeneralTab(parent);
    case settingForm::Commands:
        return new CommandTab(parent);
    case settingForm::ClipMemoList:
        return new ClipMemoTab(parent);
    case settingForm::SearchEngines:
        return new SearchEngineTab(parent);
    case settingForm::Skin:
        return new SkinTab(parent, launcher);
    case settingForm::About:
        return new AboutTab(parent);
    default:
        return new SettingTab(parent);
    }
}

// The tab column from top to bottom: panel, caption, width in twips.
struct TabButton {
    int panel;
    const char* caption;
    int width;
};
// The rows are listed in screen order, which differs from the panel numbers; buttons are stored by
// panel number.
constexpr TabButton kTabButtons[] = {
    {settingForm::General, "全般", 975},
    {settingForm::SearchEngines, "サーチエンジン", 1455},
    {settingForm::Commands, "コマンド", 1455},
    {settingForm::Skin, "スキン設定", 1335},
    {settingForm::ClipMemoList, "ClipMemo一覧", 1455},
    {settingForm::About, "About , HELP", 1455},
};

// What the panels read when the dialog opens, and the order they apply in when it closes.
constexpr int kLoadOrder[] = {settingForm::About,        settingForm::Commands,      settingForm::General,
                              settingForm::ClipMemoList, settingForm::SearchEngines, settingForm::Skin};
// Command5_Click walks this order only after every panel has agreed to close, so no panel applies
// while another refuses.
constexpr int kApplyOrder[] = {settingForm::Skin,     settingForm::SearchEngines, settingForm::General,
                               settingForm::Commands, settingForm::ClipMemoList,  settingForm::About};

} // namespace

settingForm::settingForm(vopaki* launcher)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_launcher(launcher) {
    setObjectName(QStringLiteral("setting"));
    setWindowTitle(QString::fromUtf8(kTitle));
    QFont f = font();
    f.setPixelSize(12); // the places of the panels are made for a 12-pixel font
    setFont(f);
    // Every panel is made at once, on the same rectangle, and hidden; Option3_Click then shows one
    // at a time.
    for (int i = 0; i < kPanelCount; ++i) {
        m_fre[size_t(i)] =
            place(makeTab(i, this, launcher), tw(0, 0, 7575, 4935), QStringLiteral("fre_%1").arg(i));
        m_fre[size_t(i)]->setVisible(false);
    }
    m_frame11 = place(new QGroupBox(this), tw(7680, 0, 1695, 4935), QStringLiteral("Frame11"));
    int top = 240;
    for (const TabButton& b : kTabButtons) {
        auto* option = place(new QRadioButton(QString::fromUtf8(b.caption), m_frame11),
                             tw(120, top, b.width, 255), QStringLiteral("Option3_%1").arg(b.panel));
        // A font wider than the layout's may use the rest of the column for the caption.
        option->resize(
            std::clamp(option->sizeHint().width(), option->width(), m_frame11->width() - option->x() - 2),
            option->height());
        // The panel number is captured by value, since the loop variable does not outlive the
        // loop.
        connect(option, &QRadioButton::clicked, this, [this, p = b.panel] { Option3_Click(p); });
        m_option3[size_t(b.panel)] = option;
        // Each button sits 480 layout units below the previous one.
        top += 480;
    }
    m_command5 = place(new QPushButton(QStringLiteral("閉じる"), m_frame11), tw(120, 4320, 1455, 495),
                       QStringLiteral("Command5"));
    m_command5->setAutoDefault(false);
    connect(m_command5, &QPushButton::clicked, this, [this] { Command5_Click(); });

    // The panels are loaded before any is shown, so General first appears with its values.
    formLoad();
    Option3_Click(General);
}

settingForm::~settingForm() {
    // A dialog deleted without passing through unload still brings the hidden launcher back; after
    // unload this is skipped.
    if (!m_unloaded && m_launcher)
        m_launcher->setVisible(true);
}

void settingForm::formLoad() {
    setFixedSize(9570 / 15, 5445 / 15);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    // This snapshot is compared on closing; only a changed value makes the launcher reload its
    // slots.
    m_maxiconAtOpen = AppConfig.maxicon;
    for (int panel : kLoadOrder)
        m_fre[size_t(panel)]->load();
}

void settingForm::Option3_Click(int panel) {
    // The button is checked here too, because calls from code, like the constructor's, do not come
    // from a click.
    m_option3[size_t(panel)]->setChecked(true);
    for (int i = 0; i < kPanelCount; ++i)
        m_fre[size_t(i)]->setVisible(i == panel);
}

bool settingForm::Command5_Click() {
    // A second close after unloading does nothing and reports the dialog as closed.
    if (m_unloaded)
        return true;
    for (int i = 0; i < kPanelCount; ++i) {
        // Each panel learns whether it is the one in front. The first refusal stops the close
        // before anything applies.
        if (!m_fre[size_t(i)]->mayClose(m_option3[size_t(i)]->isChecked()))
            return false;
    }
    for (int panel : kApplyOrder)
        m_fre[size_t(panel)]->apply(m_launcher);
    if (AppConfig.maxicon != m_maxiconAtOpen && m_launcher)
        m_launcher->reloadSlots();
    unload();
    return true;
}

void settingForm::reject() {
    // The result is dropped: a refusal simply keeps the dialog open instead of letting Escape
    // close it.
    Command5_Click();
}

void settingForm::closeEvent(QCloseEvent* e) {
    // Closed by the window system (it has no close box): as 閉じる, unless a panel keeps it open.
    if (m_unloaded || Command5_Click())
        e->accept();
    else
        e->ignore();
}

void settingForm::unload() {
    // The flag is set first, so any later close event, 閉じる or the destructor skips the work.
    m_unloaded = true;
    if (g_open == this)
        g_open.clear();
    hide();
    if (m_launcher) {
        m_launcher->setEnabled(true);
        m_launcher->setVisible(true);
    }
    // Deletion is deferred because this may run inside the dialog's own button or close handler.
    deleteLater();
}

settingForm* openSetting(vopaki* launcher) {
    if (g_open) {
        g_open->raise();
        g_open->activateWindow();
        return g_open;
    }
    if (launcher) {
        // The launcher stays hidden while the dialog is open; unload enables and shows it again.
        launcher->setVisible(false);
        launcher->closeWindow();
    }
    g_open = new settingForm(launcher);
    g_open->show();
    g_open->raise();
    g_open->activateWindow();
    return g_open;
}

settingForm* openSettingDialog() {
    return g_open;
}
