/*
 * Lets the user choose the launcher's skin and its three colours, previews them and saves them.
 * load takes the built-in skin from the running launcher, or loads it when there is none. It then
 * sets the preview's outline, fills the list, records the chosen skin and sets the nine scroll
 * bars from the saved colours. Choosing a row reads that file into the preview, and each scroll
 * bar change repaints its group's swatch and the preview's colours. Command13_Click writes the
 * file and the nine channels to the ini file and AppConfig, then hands the skin to the launcher.
 * changed compares the list and the bars with the last saved state, and mayClose uses it to ask
 * before closing.
 */
#include "dialogs/setting/SkinTab.h"

#include "dialogs/MessageBox.h"
#include "dialogs/setting/SkinPreview.h"
#include "items/Module1.h"
#include "items/ShellOpen.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "window/Skin.h"
#include "window/vopaki.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

using namespace settinglayout;

namespace {

// The colour groups, left to right: the status line's words, the command box's ground, its words.
constexpr int kGroups = 3;
// These are the left edges of the three colour columns, in the same layout units that tw takes.
constexpr int kColumnLeft[kGroups] = {360, 1620, 2880};
constexpr const char* kColumnHead[kGroups] = {"Status Words", "Text Box", "Text Words"};
// These are the tops of the R, G and B rows; each group's three bars share them.
constexpr int kRowTop[3] = {480, 720, 960};
constexpr const char* kRowHead[3] = {"R", "G", "B"};

// Group 0 is the status words and group 1 the text box. Any other value, not only 2, falls to the
// text box's words, so callers must keep g within 0 to 2.
RgbSetting& saved(int g) {
    switch (g) {
    case 0:
        return AppConfig.statuswordscolor;
    case 1:
        return AppConfig.textboxcolor;
    default:
        return AppConfig.textboxwordscolor;
    }
}

// Channel 0 is red, 1 is green and anything else is blue. With bars numbered 3 * group + channel,
// bar 5 is group 1 (5 / 3), channel 2 (5 % 3): the text box's blue.
int16_t part(const RgbSetting& c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

constexpr const char* kUnsaved = "スキンファイル または vopakidockのデザインが変更されていますが、\n"
                                 "変更後のスキン設定が保存されていません。\n"
                                 "\n"
                                 "保存しないで終了すると変更が無効になりますが、よろしいですか？";

// Auto-default is turned off so that none of these buttons becomes the dialog's default button
// when it takes the focus.
QPushButton* button(const char* caption, QWidget* parent, const QRect& r, const char* name) {
    auto* b = place(new QPushButton(QString::fromUtf8(caption), parent), r, QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

SkinTab::SkinTab(QWidget* parent, vopaki* launcher) : SettingTab(parent), m_launcher(launcher) {
    auto* frame5 = place(new QGroupBox(QStringLiteral("プレビュー"), this), tw(120, 120, 3075, 4695),
                         QStringLiteral("Frame5"));
    m_picture1 = place(new SkinPreview(frame5), tw(120, 240, 2895, 4395), QStringLiteral("Picture1"));

    auto* frame6 = place(new QGroupBox(QStringLiteral("vopaki内のBMPファイル"), this),
                         tw(3360, 120, 4095, 2415), QStringLiteral("Frame6"));
    m_list2 = place(new QListWidget(frame6), tw(120, 240, 2535, 2040), QStringLiteral("List2"));
    // Keys and clicks alike choose a row, as a click on a list does.
    connect(m_list2, &QListWidget::currentRowChanged, this, [this] { List2_Click(); });
    connect(button("一覧更新", frame6, tw(2760, 360, 1215, 375), "Command9"), &QPushButton::clicked, this,
            [this] { Command9_Click(); });
    connect(button("画像編集", frame6, tw(2760, 1080, 1215, 375), "Command10"), &QPushButton::clicked, this,
            [this] { Command10_Click(); });
    connect(button("フォルダを開く", frame6, tw(2760, 1800, 1215, 375), "Command12"), &QPushButton::clicked,
            this, [this] { Command12_Click(); });

    auto* frame9 = place(new QGroupBox(this), tw(3360, 2640, 4095, 1575), QStringLiteral("Frame9"));
    for (int g = 0; g < kGroups; ++g) {
        auto* head = place(new QLabel(QString::fromLatin1(kColumnHead[g]), frame9),
                           tw(kColumnLeft[g], 240, 1050, 195), QStringLiteral("Label%1").arg(9 + g));
        // The header is widened when its text needs more room than the layout gives, and it is
        // never narrowed.
        head->resize(std::max(head->width(), head->sizeHint().width()), head->height());
        for (int c = 0; c < 3; ++c) {
            // The bars are numbered group by group, for example group 1's green is 3 * 1 + 1 = 4.
            // groupColour, changed and Command13_Click all index them the same way.
            const int i = 3 * g + c;
            auto* bar =
                place(new QScrollBar(Qt::Horizontal, frame9), tw(kColumnLeft[g], kRowTop[c], 1050, 135),
                      QStringLiteral("HScroll2_%1").arg(i));
            // The range matches one 8-bit colour channel, so a value goes straight into QColor and
            // into the saved setting.
            bar->setRange(0, 255);
            bar->setSingleStep(1);
            bar->setPageStep(10);
            // Every change shows, not only a drag of the thumb: what is saved is what is shown.
            connect(bar, &QScrollBar::valueChanged, this, [this, i] { HScroll2_Scroll(i); });
            m_hscroll2[size_t(i)] = bar;
        }
        auto* swatch = place(new QFrame(frame9), tw(kColumnLeft[g], 1200, 1050, 255),
                             QStringLiteral("Picture5_%1").arg(g));
        swatch->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        swatch->setAutoFillBackground(true);
        m_picture5[size_t(g)] = swatch;
    }
    for (int c = 0; c < 3; ++c)
        place(new QLabel(QString::fromLatin1(kRowHead[c]), frame9), tw(120, kRowTop[c] - 30, 195, 195),
              QStringLiteral("Label8_%1").arg(c));

    connect(button("スキン設定を保存する", this, tw(5400, 4320, 2055, 495), "Command13"),
            &QPushButton::clicked, this, [this] { Command13_Click(); });
}

void SkinTab::load() {
    if (m_launcher)
        m_builtIn = m_launcher->builtInSkin();
    // A missing launcher, or a null image from it, falls back to loading the built-in skin here.
    if (m_builtIn.isNull())
        m_builtIn = loadBuiltInSkin();
    // The outline is set first so that the skin fillList shows is masked against the picture's
    // final size.
    m_picture1->setOutline(loadBaseShape());
    fillList();
    // The saved skin is taken from the list rather than from AppConfig. A saved file that could
    // not be shown leaves the list on Default, so it counts as "default" and is not later reported
    // as a change.
    m_savedSkin = chosenSkin();
    for (int g = 0; g < kGroups; ++g) {
        for (int c = 0; c < 3; ++c)
            m_hscroll2[size_t(3 * g + c)]->setValue(part(saved(g), c));
        // Each group is also repainted by hand, because setValue emits nothing when a bar already
        // holds the value (for example a saved 0 on a new bar at 0), and the swatch would stay
        // unpainted.
        HScroll2_Scroll(3 * g);
    }
}

void SkinTab::fillList() {
    // The saved skin is chosen again: a file of the folders by its path, else one that lies elsewhere
    // (it is offered too, so that the list shows what is in use), else "Default".
    const QString skinfile = AppConfig.skinfile;
    const QStringList files = listSkinFiles(skinFolders());
    // The blocker lasts to the end of the method, so neither the clearing, nor adding rows, nor
    // setCurrentRow reads skin files. List2_Click is called once by hand instead.
    const QSignalBlocker quiet(m_list2);
    m_list2->clear();
    m_list2->addItem(QStringLiteral("Default"));
    for (const QString& path : files) {
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), m_list2);
        item->setData(Qt::UserRole, path);
        item->setToolTip(path);
    }
    // indexOf gives -1 when the path is absent, which yields row 0 (Default). A file at index k is
    // row k + 1 because Default holds row 0, so the third file is row 3.
    int row = int(files.indexOf(skinfile)) + 1;
    QString elsewhere = skinfile;
    // Only an absolute path to an existing file that is not a built-in name and not found in the
    // folders gets an extra row at the end.
    if (row == 0 && !isBuiltInSkinName(skinfile) && skinfile.startsWith(u'/') && fileExists(elsewhere)) {
        auto* item = new QListWidgetItem(QFileInfo(skinfile).fileName(), m_list2);
        item->setData(Qt::UserRole, skinfile);
        item->setToolTip(skinfile);
        row = m_list2->count() - 1;
    }
    m_list2->setCurrentRow(row);
    m_filling = true;
    List2_Click();
    m_filling = false;
}

QString SkinTab::chosenSkin() const {
    const QListWidgetItem* item = m_list2->currentItem();
    const int row = m_list2->currentRow();
    // A current row of 0 and no current row at all (-1) both give "default".
    return row <= 0 || !item ? QStringLiteral("default") : item->data(Qt::UserRole).toString();
}

void SkinTab::List2_Click() {
    const int row = m_list2->currentRow();
    // With no current row, as while the list is being cleared, the preview is left as it is.
    if (row < 0)
        return;
    if (row == 0) {
        m_picture1->setSkin(m_builtIn);
        return;
    }
    const QImage skin = readSkinFile(chosenSkin());
    if (skin.isNull()) {
        // Gone since the list was made, damaged, or no picture at all: the built-in skin instead.
        if (!m_filling)
            msgbox::warning(this, QString::fromUtf8(kDamaged));
        // Outside filling, this emits currentRowChanged, which enters this method again with row 0
        // and shows the built-in skin.
        m_list2->setCurrentRow(0);
        // While filling, fillList's blocker swallows that signal, so the built-in skin must be
        // shown here directly.
        if (m_filling)
            m_picture1->setSkin(m_builtIn);
        return;
    }
    m_picture1->setSkin(skin);
}

QColor SkinTab::groupColour(int g) const {
    return QColor(m_hscroll2[size_t(3 * g)]->value(), m_hscroll2[size_t(3 * g + 1)]->value(),
                  m_hscroll2[size_t(3 * g + 2)]->value());
}

void SkinTab::HScroll2_Scroll(int i) {
    const int g = i / 3;
    QPalette p = m_picture5[size_t(g)]->palette();
    p.setColor(QPalette::Window, groupColour(g));
    m_picture5[size_t(g)]->setPalette(p);
    // All three colours are passed to the preview together; i only decides which swatch is
    // repainted.
    m_picture1->setColours(groupColour(0), groupColour(1), groupColour(2));
}

void SkinTab::Command9_Click() {
    fillList();
}

void SkinTab::Command10_Click() {
    // The Default row has no file to open.
    if (m_list2->currentRow() <= 0)
        return;
    const QString path = getShortPath(chosenSkin());
    if (!path.isEmpty())
        shell::openWithDefaultApplication(path);
}

void SkinTab::Command12_Click() {
    const QString folder = userSkinFolder();
    // The folder is created when missing. Without a launcher nothing is opened, because the folder
    // path goes to the launcher as a command.
    if (folder.isEmpty() || !QDir().mkpath(folder) || !m_launcher)
        return;
    QString command = folder + u'/';
    m_launcher->doCommand(command);
}

void SkinTab::Command13_Click() {
    const int row = m_list2->currentRow();
    if (row < 0)
        return;
    // On row 0 the built-in skin is applied and "Default" is written as the skin file.
    QImage skin = m_builtIn;
    QString skinfile = QStringLiteral("Default");
    if (row > 0) {
        // Read again: the file may have changed since it was chosen. One that cannot be read now is
        // refused, and nothing is written.
        skinfile = chosenSkin();
        skin = readSkinFile(skinfile);
        if (skin.isNull()) {
            msgbox::warning(this, QString::fromUtf8(kDamaged));
            return;
        }
    }
    RgbSetting colours[kGroups];
    for (int g = 0; g < kGroups; ++g) {
        colours[g].r = int16_t(m_hscroll2[size_t(3 * g)]->value());
        colours[g].g = int16_t(m_hscroll2[size_t(3 * g + 1)]->value());
        colours[g].b = int16_t(m_hscroll2[size_t(3 * g + 2)]->value());
    }
    // The skin file comes first, then the groups in their own order: text box, its words, then the
    // status words.
    IniEntries entries{{setting::skinfile.name(), skinfile}};
    const struct {
        const setting::ColourKey& key;
        int group;
    } order[] = {{setting::textboxcolor, 1}, {setting::textboxwordscolor, 2}, {setting::statuswordscolor, 0}};
    for (const auto& o : order) {
        for (int c = 0; c < 3; ++c)
            entries.append({o.key.partName("rgb"[c]), QString::number(part(colours[o.group], c))});
    }
    putIniStrings(setting::section(), entries);
    // AppConfig and the saved colours change only after the ini strings are put, and m_savedSkin
    // last, so changed() reports nothing from here on.
    AppConfig.skinfile = skinfile;
    for (int g = 0; g < kGroups; ++g)
        saved(g) = colours[g];
    m_savedSkin = chosenSkin();
    if (m_launcher)
        m_launcher->applySkin(skin);
}

bool SkinTab::changed() const {
    // Skin names are compared without regard to case.
    if (chosenSkin().compare(m_savedSkin, Qt::CaseInsensitive) != 0)
        return true;
    for (int i = 0; i < 9; ++i) {
        // Bar i is compared with channel i % 3 of saved group i / 3.
        if (m_hscroll2[size_t(i)]->value() != part(saved(i / 3), i % 3))
            return true;
    }
    return false;
}

// With nothing changed this returns true without asking; otherwise the answer to the question
// decides.
bool SkinTab::mayClose(bool) {
    // Whichever panel is in front: unsaved changes of this one are never dropped without asking.
    return !changed() || msgbox::question(this, QString::fromUtf8(kUnsaved));
}
