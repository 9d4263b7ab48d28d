/*
 * Edits the twelve search-engine rows of name, address and suffix, and a radio choice of the
 * current engine. load fills the boxes from searchEngines and checks the radio of
 * AppConfig.useSearchEngine. The DEL/UnDo buttons blank a row or restore it from searchEngines,
 * which only apply changes, so UnDo returns to the texts from load time. apply stores each row
 * that is either complete or wholly empty into searchEngines, the file and the launcher's search
 * menu, then makes sure the current engine is one the menu shows.
 */
#include "dialogs/setting/SearchEngineTab.h"

#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "window/temppop.h"
#include "window/vopaki.h"

#include <QAction>
#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

using namespace settinglayout;

namespace {

// A row button's caption also holds the row's state. DEL means the row shows its stored texts,
// UnDo means it was cleared. Command14_Click decides by this caption.
const QString kDel = QStringLiteral("DEL");
const QString kUndo = QStringLiteral("UnDo");

} // namespace

SearchEngineTab::SearchEngineTab(QWidget* parent) : SettingTab(parent) {
    auto* picture8 = place(new QFrame(this), tw(120, 240, 7335, 4575), QStringLiteral("Picture8"));
    picture8->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* picture9 = place(new QWidget(picture8), tw(120, 120, 7095, 4335), QStringLiteral("Picture9"));
    place(new QLabel(QStringLiteral("表示名"), picture9), tw(480, 360, 1335, 240), QStringLiteral("Label15"));
    place(new QLabel(QStringLiteral("アドレス"), picture9), tw(1920, 360, 2000, 240),
          QStringLiteral("Label16_0"));
    place(new QLabel(QStringLiteral("オプション"), picture9), tw(5160, 360, 1200, 240),
          QStringLiteral("Label16_1"));
    // Each radio's group id is its row index, and the group is exclusive.
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < kRows; ++i) {
        // Row 3, for example, sits at 600 + 3 × 240 = 1320 twips.
        const int top = 600 + 240 * i;
        m_option5[size_t(i)] = place(new QRadioButton(picture9), tw(120, top + 10, 255, 255),
                                     QStringLiteral("option5_%1").arg(i));
        group->addButton(m_option5[size_t(i)], i);
        m_text5[size_t(i)] =
            place(new QLineEdit(picture9), tw(360, top, 1335, 270), QStringLiteral("Text5_%1").arg(i));
        m_text6[size_t(i)] =
            place(new QLineEdit(picture9), tw(1800, top, 2175, 270), QStringLiteral("Text6_%1").arg(i));
        auto* words = place(new QLabel(QStringLiteral("+検索文字+"), picture9), tw(4080, top + 50, 900, 180),
                            QStringLiteral("Label20_%1").arg(i));
        QFont small = words->font();
        small.setPixelSize(10);
        words->setFont(small);
        m_text7[size_t(i)] =
            place(new QLineEdit(picture9), tw(5040, top, 1215, 270), QStringLiteral("Text7_%1").arg(i));
        m_command14[size_t(i)] = place(new QPushButton(kDel, picture9), tw(6360, top + 10, 615, 255),
                                       QStringLiteral("Command14_%1").arg(i));
        m_command14[size_t(i)]->setAutoDefault(false);
        connect(m_command14[size_t(i)], &QPushButton::clicked, this, [this, i] { Command14_Click(i); });
    }
    static constexpr const char* kAll[2] = {"All Delete", "All UnDo"};
    for (int j = 0; j < 2; ++j) {
        m_command15[size_t(j)] =
            place(new QPushButton(QString::fromLatin1(kAll[j]), picture9),
                  tw(j == 0 ? 480 : 1880, 3720, 1095, 375), QStringLiteral("Command15_%1").arg(j));
        m_command15[size_t(j)]->setAutoDefault(false);
        connect(m_command15[size_t(j)], &QPushButton::clicked, this, [this, j] { Command15_Click(j); });
    }
    place(new QLabel(QStringLiteral("# \"UnDo\" は 直前ではなく\n# 設定画面読み込み時の状態に復元します。"),
                     picture9),
          tw(3240, 3740, 3570, 420), QStringLiteral("Label24"));
}

void SearchEngineTab::load() {
    for (int i = 0; i < kRows; ++i) {
        // An engine's texts are kept whole, however long the file made them.
        for (QLineEdit* box : {m_text5[size_t(i)], m_text6[size_t(i)], m_text7[size_t(i)]})
            box->setMaxLength(std::numeric_limits<int>::max());
        m_text5[size_t(i)]->setText(searchEngines[size_t(i)].name);
        m_text6[size_t(i)]->setText(searchEngines[size_t(i)].address);
        m_text7[size_t(i)]->setText(searchEngines[size_t(i)].suffix);
        // Moving the cursor to the start keeps the beginning of a long text in view.
        m_text5[size_t(i)]->setCursorPosition(0);
        m_text6[size_t(i)]->setCursorPosition(0);
        m_text7[size_t(i)]->setCursorPosition(0);
        // Every row starts in the DEL state.
        m_command14[size_t(i)]->setText(kDel);
    }
    // A stored index outside 0 to 11 leaves every radio unchecked.
    if (AppConfig.useSearchEngine >= 0 && AppConfig.useSearchEngine < kRows)
        m_option5[size_t(AppConfig.useSearchEngine)]->setChecked(true);
}

void SearchEngineTab::Command14_Click(int i) {
    if (m_command14[size_t(i)]->text() == kDel) {
        m_text5[size_t(i)]->clear();
        m_text6[size_t(i)]->clear();
        m_text7[size_t(i)]->clear();
        m_command14[size_t(i)]->setText(kUndo);
    } else {
        // searchEngines changes only in apply, so this restores the load-time texts, not the last
        // edit.
        m_text5[size_t(i)]->setText(searchEngines[size_t(i)].name);
        m_text6[size_t(i)]->setText(searchEngines[size_t(i)].address);
        m_text7[size_t(i)]->setText(searchEngines[size_t(i)].suffix);
        m_command14[size_t(i)]->setText(kDel);
    }
}

void SearchEngineTab::Command15_Click(int index) {
    // All UnDo also restores the load-time radio choice, while All Delete leaves the radio as it
    // is.
    if (index == 1 && AppConfig.useSearchEngine >= 0 && AppConfig.useSearchEngine < kRows)
        m_option5[size_t(AppConfig.useSearchEngine)]->setChecked(true);
    for (int i = 0; i < kRows; ++i) {
        // The caption is forced to the opposite state first, so every row is cleared (index 0) or
        // restored (index 1) whatever its current state.
        m_command14[size_t(i)]->setText(index == 0 ? kDel : kUndo);
        Command14_Click(i);
    }
}

void SearchEngineTab::apply(vopaki* launcher) {
    // Without a launcher, only searchEngines, AppConfig and the file are updated.
    temppop* menus = launcher ? launcher->menus() : nullptr;
    IniEntries entries;
    for (int i = 0; i < kRows; ++i) {
        const QString name = m_text5[size_t(i)]->text();
        const QString address = m_text6[size_t(i)]->text();
        // A row with a name and no address, or the other way round, is left as it was.
        if (name.isEmpty() != address.isEmpty())
            continue;
        searchEngines[size_t(i)] = {name, address, m_text7[size_t(i)]->text()};
        entries.append({setting::searchEngineNameKey(i), name});
        entries.append({setting::searchEngineAddressKey(i), address});
        entries.append({setting::searchEngineSuffixKey(i), searchEngines[size_t(i)].suffix});
        // The chosen row becomes current; an emptied one is then hidden and gives way to engine 0.
        if (m_option5[size_t(i)]->isChecked())
            AppConfig.useSearchEngine = i;
        if (menus) {
            menus->cmdWebSearchs[size_t(i)]->setText(name);
            menus->cmdWebSearchs[size_t(i)]->setVisible(!name.isEmpty());
            // Checks are cleared here and set again below, once the current engine is settled.
            menus->cmdWebSearchs[size_t(i)]->setChecked(false);
        }
    }
    // The current engine must be one the menu shows.
    const int32_t current = AppConfig.useSearchEngine;
    // With a menu, visibility comes from the action, which also covers skipped rows' earlier
    // state. Without one, a nonempty stored name counts as shown.
    const bool shown = current >= 0 && current < kRows &&
                       (menus ? menus->cmdWebSearchs[size_t(current)]->isVisible()
                              : !searchEngines[size_t(current)].name.isEmpty());
    if (!shown)
        AppConfig.useSearchEngine = 0;
    if (menus) {
        for (int i = 0; i < kRows; ++i)
            menus->cmdWebSearchs[size_t(i)]->setChecked(i == AppConfig.useSearchEngine);
    }
    // The current engine is written after it has been settled, in the same single write as the
    // rows.
    entries.append({setting::useSearchEngine.writeName(), QString::number(AppConfig.useSearchEngine)});
    putIniStrings(setting::section(), entries);
}
