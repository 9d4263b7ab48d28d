// The registration dialog: its controls at their places, opening, the kind buttons and closing.
// What its buttons do is in addicon_actions.cpp.
#include "dialogs/addicon.h"
#include "dialogs/TwipsLayout.h"

#include "items/AppItem.h"
#include "items/IconLoader.h"
#include "items/Module1.h"
#include "window/vopaki.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

using namespace registration;

namespace {

// QPointer becomes null by itself once the dialog is deleted, so openRegistration never raises a
// dialog that is gone.
QPointer<addicon> g_open;

// The form is laid out in twips, 15 to a pixel.
using twipslayout::place;
using twipslayout::tw;

QLabel* label(QWidget* parent, const QString& text, const QRect& r, const QString& name) {
    return place(new QLabel(text, parent), r, name);
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& r, const QString& name) {
    auto* b = place(new QPushButton(text, parent), r, name);
    // Enter in the target box fills from the target; it must not press a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

QGroupBox* frame(QWidget* parent, const QString& title, const QRect& r, const QString& name) {
    return place(new QGroupBox(title, parent), r, name);
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without its buttons. build must
// run before formLoad, which checks the buttons and fills the boxes that build makes.
addicon::addicon(int32_t slot, vopaki* launcher)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_slot(slot),
      m_launcher(launcher) {
    setObjectName(QStringLiteral("addicon"));
    setWindowTitle(QString::fromUtf8(kTitle));
    QFont f = font();
    f.setPixelSize(12); // the places below are made for a 12-pixel font
    setFont(f);
    // 6885 × 5445 twips is 459 × 363 pixels.
    setFixedSize(6885 / 15, 5445 / 15);
    build();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    formLoad();
}

addicon::~addicon() {
    // A dialog deleted without going through unload still brings the launcher back; after unload,
    // the launcher has already been shown.
    if (!m_unloaded && m_launcher)
        m_launcher->setVisible(true);
}

void addicon::build() {
    // Frame4 covers the whole dialog and holds every other frame as well as the two bottom
    // buttons.
    m_frame4 = frame(this, QString(), tw(0, 0, 6855, 5415), QStringLiteral("Frame4"));

    m_frame1 =
        frame(m_frame4, QStringLiteral("登録選択"), tw(120, 240, 2415, 3375), QStringLiteral("Frame1"));
    // These are the tops, in twips, of the kind buttons; the larger step after 1920 sets the last
    // three apart.
    static constexpr int kTops[kKindCount] = {240, 480, 720, 960, 1200, 1440, 1680, 1920, 2280, 2520, 2760};
    for (int i = 0; i < kKindCount; ++i) {
        // kindRow is 1-based, so button i shows kind i + 1, as appFlag counts.
        const KindRow& row = *kindRow(i + 1);
        // The "really delete" button leaves room for its red label.
        const int width = i == 4 ? 1150 - 240 : 2415 - 240 - 60;
        m_option1[i] = place(new QRadioButton(QString::fromUtf8(row.caption), m_frame1),
                             tw(240, kTops[i], width, 255), QStringLiteral("Option1_%1").arg(i));
        m_option1[i]->setVisible(row.offered);
        // The index is captured so the handler knows the kind. clicked fires only on user clicks,
        // not on setChecked, which is why formLoad calls Option1_Click itself.
        connect(m_option1[i], &QRadioButton::clicked, this, [this, i] { Option1_Click(i); });
    }
    m_label3 =
        label(m_frame1, QStringLiteral("本当に削除"), tw(1150, 1235, 1100, 255), QStringLiteral("Label3"));
    QPalette red = m_label3->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_label3->setPalette(red);

    m_frame2 =
        frame(m_frame4, QStringLiteral("登録内容"), tw(2640, 240, 4095, 3375), QStringLiteral("Frame2"));
    // Each row makes the line edit Text(index + 1) and returns its caption label, which the caller
    // names.
    auto row = [this](int index, const QString& caption, int labelTop, int textTop) {
        m_text[size_t(index)] = place(new QLineEdit(m_frame2), tw(120, textTop, 3390, 270),
                                      QStringLiteral("Text%1").arg(index + 1));
        return label(m_frame2, caption, tw(120, labelTop, 3390, 240), QString());
    };
    // Label2_0 has no fixed caption; Option1_Click sets it from the kind's target label.
    m_label2[0] = row(0, QString(), 240, 480);
    m_label2[0]->setObjectName(QStringLiteral("Label2_0"));
    // m_command is 0-based: index n holds Command(n + 1), and the handler table below relies on
    // that.
    m_command[2] =
        button(m_frame2, QStringLiteral("..."), tw(3610, 460, 300, 300), QStringLiteral("Command3"));
    m_label2[1] = row(1, QStringLiteral("実行時のフォルダ（作業フォルダ）"), 810, 1080);
    m_label2[1]->setObjectName(QStringLiteral("Label2_1"));
    m_command[5] =
        button(m_frame2, QStringLiteral("..."), tw(3610, 1070, 300, 300), QStringLiteral("Command6"));
    m_label2[2] = row(2, QStringLiteral("ツールチップの表示内容"), 1440, 1680);
    m_label2[2]->setObjectName(QStringLiteral("Label2_2"));
    m_label4 = row(3, QStringLiteral("ソフトのHomepage"), 2040, 2280);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label1 = row(4, QStringLiteral("コマンドラインオプション"), 2640, 2880);
    m_label1->setObjectName(QStringLiteral("Label1"));

    m_frame3 = frame(m_frame4, QString(), tw(120, 3600, 6615, 735), QStringLiteral("Frame3"));
    m_label5 = label(m_frame3, QStringLiteral("Windowsキー + R 機能"), tw(240, 340, 2000, 255),
                     QStringLiteral("Label5"));
    m_command[7] = button(m_frame3, QStringLiteral("Windowsフォルダにショートカットを作成"),
                          tw(2280, 240, 3615, 375), QStringLiteral("Command8"));
    m_command[6] = button(m_frame3, QStringLiteral("?"), tw(6120, 240, 375, 375), QStringLiteral("Command7"));
    QFont bold = m_command[6]->font();
    bold.setBold(true);
    m_command[6]->setFont(bold);

    m_frame6 =
        frame(m_frame4, QStringLiteral("アイコンの設定"), tw(120, 4440, 4455, 855), QStringLiteral("Frame6"));
    m_picture1 = label(m_frame6, QString(), tw(120, 240, 525, 525), QStringLiteral("Picture1"));
    m_command[4] = button(m_frame6, QStringLiteral("アイコンの変更"), tw(720, 240, 1335, 495),
                          QStringLiteral("Command5"));
    m_command[3] = button(m_frame6, QStringLiteral("最適なアイコンを探す"), tw(2160, 240, 2175, 495),
                          QStringLiteral("Command4"));

    m_command[0] =
        button(m_frame4, QStringLiteral("登録"), tw(4680, 4680, 975, 495), QStringLiteral("Command1"));
    m_command[1] =
        button(m_frame4, QStringLiteral("キャンセル"), tw(5760, 4680, 975, 495), QStringLiteral("Command2"));

    // Below the bottom of its frame: never seen, yet its choice is kept and written.
    m_frame5 = frame(m_frame4, QStringLiteral("起動オプション"), tw(240, 6360, 2415, 1335),
                     QStringLiteral("Frame5"));
    // The index of each button is the stored appExecutionOption value.
    static constexpr const char* kLaunchOptions[3] = {"アクティブ 標準", "非アクティブ 最小化",
                                                      "アクティブ 最大化"};
    for (int i = 0; i < 3; ++i)
        m_option2[size_t(i)] = place(new QRadioButton(QString::fromUtf8(kLaunchOptions[i]), m_frame5),
                                     tw(120, 240 + 360 * i, 2175, 255), QStringLiteral("Option2_%1").arg(i));

    // This table is ordered like m_command, so entry i handles Command(i + 1).
    void (addicon::*handlers[8])() = {&addicon::Command1_Click, &addicon::Command2_Click,
                                      &addicon::Command3_Click, &addicon::Command4_Click,
                                      &addicon::Command5_Click, &addicon::Command6_Click,
                                      &addicon::Command7_Click, &addicon::Command8_Click};
    for (size_t i = 0; i < m_command.size(); ++i)
        connect(m_command[i], &QPushButton::clicked, this, handlers[i]);
    // Enter in Text1 fills the form from the typed target, which is why every button was made
    // non-default.
    connect(m_text[0], &QLineEdit::returnPressed, this, &addicon::text1Enter);
}

void addicon::formLoad() {
    // The defaults are set first, so a slot out of range or an empty slot opens with the first
    // kind and the first launch option.
    m_option1[0]->setChecked(true);
    Option1_Click(0);
    m_option2[0]->setChecked(true);
    if (m_slot < 1 || m_slot > kMaxSlots)
        return;
    resolveIcon(m_slot); // the slot's icon rule may still change its icon file
    const AppItem& item = appItems[m_slot];
    // openingKind maps the stored flag to the kind button to select; kindEmpty keeps the defaults.
    const int32_t kind = openingKind(item.appFlag);
    if (kind == kindEmpty)
        return;
    // Option1_Click clears every box and the icon choice, so it has to run before the slot's
    // values are put in.
    m_option1[size_t(kind - 1)]->setChecked(true);
    Option1_Click(kind - 1);
    m_text[0]->setText(item.appPath);
    m_text[2]->setText(item.appToolTip);
    // The stored icon replaces any preset that Option1_Click chose.
    m_chosen = {item.appIconPath, item.appiconNum};
    drawPreview();
    // A value no button has (a hand-edited file) keeps the first.
    if (item.appExecutionOption >= 0 && item.appExecutionOption < 3)
        m_option2[size_t(item.appExecutionOption)]->setChecked(true);
    m_text[1]->setText(item.appDefaultFolder);
    m_text[3]->setText(item.appHPAddress);
    m_text[4]->setText(item.appCmdLineOption);
}

void addicon::Option1_Click(int index) {
    if (index < 0 || index >= kKindCount)
        return;
    // The button is checked here too, for calls made from code rather than by a click.
    m_option1[size_t(index)]->setChecked(true);
    // Changing the kind throws away what was typed and the chosen icon; the kind's preset may set
    // the icon again below.
    m_chosen = {};
    for (QLineEdit* t : m_text)
        t->clear();
    const KindRow& row = *kindRow(index + 1);
    // A kind without a target label keeps the previous caption.
    if (row.targetLabel)
        m_label2[0]->setText(QString::fromUtf8(row.targetLabel));
    m_frame2->setVisible(row.frame2);
    m_frame3->setVisible(row.frame3);
    for (QWidget* w : {static_cast<QWidget*>(m_label2[1]), static_cast<QWidget*>(m_text[1]),
                       static_cast<QWidget*>(m_command[5])})
        w->setVisible(row.workingFolder);
    m_label4->setVisible(row.homePage);
    m_text[3]->setVisible(row.homePage);
    m_label1->setVisible(row.option);
    m_text[4]->setVisible(row.option);
    m_frame6->setVisible(true);
    m_frame5->setVisible(row.frame5);
    // Only kinds that carry a value change Text2's enabled state; the others leave it as it was.
    if (row.text2Enabled)
        m_text[1]->setEnabled(*row.text2Enabled);
    // When the kind has no preset, the icon stays empty and the preview is blank.
    if (const std::optional<IconChoice> preset =
            iconPreset(index + 1, QCoreApplication::applicationDirPath(), getSystemFolder()))
        m_chosen = *preset;
    drawPreview();
}

int32_t addicon::selectedKind() const {
    for (int i = 0; i < kKindCount; ++i) {
        if (m_option1[size_t(i)]->isChecked())
            return i + 1;
    }
    return kindApplication;
}

int32_t addicon::selectedLaunchOption() const {
    for (int i = 0; i < 3; ++i) {
        if (m_option2[size_t(i)]->isChecked())
            return i;
    }
    // If no launch button is checked, it counts as the first one, 0.
    return 0;
}

QString addicon::text1() const {
    return m_text[0]->text();
}

void addicon::drawPreview() {
    // The preview image is made anew at the label's size each time and cleared to transparent, so
    // an earlier icon never shows through.
    m_preview = QImage(m_picture1->size(), QImage::Format_ARGB32_Premultiplied);
    m_preview.fill(Qt::transparent);
    if (!m_chosen.path.isEmpty()) {
        // An icon that fails to load leaves the preview empty rather than keeping the old one.
        const IconHandle icon = extractIcon(m_chosen.path, m_chosen.num);
        if (!icon.image().isNull())
            QPainter(&m_preview).drawImage(0, 0, icon.image());
    }
    m_picture1->setPixmap(QPixmap::fromImage(m_preview));
}

void addicon::reject() {
    // Escape runs the キャンセル handler instead of QDialog's own reject.
    Command2_Click();
}

void addicon::closeEvent(QCloseEvent* e) {
    // Closed by the window system (it has no close box): as キャンセル, nothing is written.
    if (!m_unloaded)
        Command2_Click();
    e->accept();
}

void addicon::unload() {
    // unload runs only once. The same flag also stops closeEvent and the destructor from acting
    // again.
    if (m_unloaded)
        return;
    m_unloaded = true;
    // The pointer is cleared at once, so a new dialog can open before this one is deleted.
    if (g_open == this)
        g_open.clear();
    hide();
    if (m_launcher)
        m_launcher->setVisible(true);
    // deleteLater rather than delete, so the object still exists while the current event is being
    // handled.
    deleteLater();
}

addicon* openRegistration(vopaki* launcher, int32_t slot) {
    // While a dialog is open, its slot stays and the requested slot is ignored.
    if (g_open) {
        g_open->raise();
        g_open->activateWindow();
        return g_open;
    }
    if (slot < 1 || slot > kMaxSlots)
        return nullptr;
    currentSlot = slot;
    if (launcher) {
        launcher->setVisible(false);
        launcher->closeWindow();
    }
    // The dialog has no parent, so only unload's deleteLater ends its life.
    g_open = new addicon(slot, launcher);
    g_open->show();
    g_open->raise();
    g_open->activateWindow();
    return g_open;
}

addicon* openRegistrationDialog() {
    // This is null once the dialog has unloaded or been deleted.
    return g_open;
}
