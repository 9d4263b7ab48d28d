/*
 * Edits the command table, shown as a list, and three command-box switches. Highlighting a row
 * reads its entry from commandtable into the name box, the kind radio buttons and the path box.
 * The add, change and delete buttons check those boxes, call commandtable at once and then update
 * the list to match, so list row i stands for table entry i. The switches are filled from
 * AppConfig by load and written only by apply. Only kind 0 enables the path box and its browse
 * button.
 */
#include "dialogs/setting/CommandTab.h"

#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "dialogs/addicon.h"
#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "window/CommandTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

using namespace settinglayout;

namespace {

// Turning auto-default off keeps a focused button from becoming the dialog's default button, which
// Enter would press.
QPushButton* button(QWidget* parent, const QString& text, const QRect& r, const QString& name) {
    auto* b = place(new QPushButton(text, parent), r, name);
    b->setAutoDefault(false);
    return b;
}

} // namespace

CommandTab::CommandTab(QWidget* parent) : SettingTab(parent) {
    place(new QLabel(QStringLiteral("コマンド"), this), tw(120, 240, 615, 255), QStringLiteral("Label1"))
        ->hide();
    m_frame4 = place(new QGroupBox(QStringLiteral("コマンド"), this), tw(120, 240, 2895, 3495),
                     QStringLiteral("Frame4"));
    m_text1 = place(new QLineEdit(m_frame4), tw(120, 240, 2535, 270), QStringLiteral("Text1"));
    static constexpr const char* kKinds[kKindCount] = {"アプリケーション起動", "Windows 終了",
                                                       "Windows 再起動",       "コントロールパネル表示",
                                                       "Show DeskTop",         "Un Show DeskTop"};
    m_kinds = new QButtonGroup(this);
    for (int k = 0; k < kKindCount; ++k) {
        // Kind 0 sits at 600 twips. Kinds 1 to 5 stack from 1200 in steps of 240, so kind 3 sits
        // at 1200 + 2 × 240 = 1680.
        const int top = k == 0 ? 600 : 1200 + 240 * (k - 1);
        m_option1[size_t(k)] = place(new QRadioButton(QString::fromUtf8(kKinds[k]), m_frame4),
                                     tw(120, top, 2415, 255), QStringLiteral("Option1_%1").arg(k));
        // Only kind 0 is visible. The other kinds are never clicked, but List1_Click can still
        // check them from a stored entry.
        m_option1[size_t(k)]->setVisible(k == 0);
        // The group's id is the kind index. The group is exclusive, so checking one kind unchecks
        // the rest.
        m_kinds->addButton(m_option1[size_t(k)], k);
        connect(m_option1[size_t(k)], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
    }
    m_text2 = place(new QLineEdit(m_frame4), tw(120, 840, 2295, 270), QStringLiteral("Text2"));
    // The path box is filled only by the browse button or from a stored entry, never by typing.
    m_text2->setReadOnly(true);
    m_command1 = button(m_frame4, QStringLiteral("..."), tw(2520, 840, 255, 255), QStringLiteral("Command1"));
    connect(m_command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    m_frame2 = place(new QGroupBox(QStringLiteral("登録済みコマンド"), this), tw(3120, 240, 4335, 3015),
                     QStringLiteral("Frame2"));
    m_list1 = place(new QListWidget(m_frame2), tw(120, 240, 4095, 2580), QStringLiteral("List1"));
    m_list1->setUniformItemSizes(true);
    // The boxes follow the highlighted row however it came to be highlighted: a click, the keys, or
    // code; a list left with no row highlighted leaves the boxes as they are (an entry being typed).
    connect(m_list1, &QListWidget::itemSelectionChanged, this, [this] { List1_Click(); });

    m_command2 =
        button(this, QStringLiteral("新規追加"), tw(3120, 3360, 1215, 375), QStringLiteral("Command2"));
    m_command3 =
        button(this, QStringLiteral("変更する"), tw(4680, 3360, 1215, 375), QStringLiteral("Command3"));
    m_command4 = button(this, QStringLiteral("削除"), tw(6240, 3360, 1215, 375), QStringLiteral("Command4"));
    connect(m_command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(m_command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(m_command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    m_frame1 = place(new QGroupBox(this), tw(120, 3720, 7335, 1095), QStringLiteral("frame1_1"));
    m_check3 =
        place(new QCheckBox(QStringLiteral("無効なｺﾏﾝﾄﾞで決定したとき、　ﾃｷｽﾄﾎﾞｯｸｽをｸﾘｱする"), m_frame1),
              tw(120, 240, 4395, 255), QStringLiteral("Check3"));
    m_check2 = place(new QCheckBox(QStringLiteral("ｺﾏﾝﾄﾞ決定をｽﾍﾟｰｽｷｰで行う"), m_frame1),
                     tw(120, 480, 2535, 255), QStringLiteral("Check2"));
    m_check5 = place(new QCheckBox(QStringLiteral("ctrl + B を BackSpace と同じ効果にする"), m_frame1),
                     tw(120, 720, 3375, 255), QStringLiteral("Check5"));
    m_check5->setVisible(false);
    // Nothing lies to the right of the check boxes: a font wider than the layout's keeps their captions.
    for (QCheckBox* c : {m_check2, m_check3})
        c->resize(std::max(c->width(), c->sizeHint().width()), c->height());
}

void CommandTab::load() {
    // Rows are added in the order commandtable::listNames returns them. The row index is then
    // passed as the table index to readEntry, change and remove.
    m_list1->addItems(commandtable::listNames());
    // Any nonzero stored value shows as checked.
    m_check2->setChecked(AppConfig.spaceok != 0);
    m_check3->setChecked(AppConfig.missclear != 0);
    m_check5->setChecked(AppConfig.ctrlbackspace != 0);
}

void CommandTab::apply(vopaki*) {
    AppConfig.missclear = m_check3->isChecked() ? 1 : 0;
    AppConfig.spaceok = m_check2->isChecked() ? 1 : 0;
    AppConfig.ctrlbackspace = m_check5->isChecked() ? 1 : 0;
    // All three switches are written as 0 or 1 in one call, only when the dialog applies.
    putIniStrings(setting::section(),
                  {{setting::missclear.writeName(), QString::number(AppConfig.missclear)},
                   {setting::spaceok.writeName(), QString::number(AppConfig.spaceok)},
                   {setting::ctrlbackspace.writeName(), QString::number(AppConfig.ctrlbackspace)}});
}

int CommandTab::selectedRow() const {
    const QList<QListWidgetItem*> items = m_list1->selectedItems();
    // Returns the row of the first selected item, or -1 when nothing is highlighted.
    return items.isEmpty() ? -1 : m_list1->row(items.first());
}

void CommandTab::clearKind() {
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted while
    // every kind is unchecked, then restored.
    m_kinds->setExclusive(false);
    for (QRadioButton* b : m_option1)
        b->setChecked(false);
    m_kinds->setExclusive(true);
}

std::optional<int32_t> CommandTab::selectedKind() const {
    // Returns the first checked kind, or nullopt when none is checked, as after clearKind. Add and
    // change pass this on to commandtable.
    for (int k = 0; k < 5; ++k) {
        if (m_option1[size_t(k)]->isChecked())
            return k;
    }
    return std::nullopt;
}

void CommandTab::List1_Click() {
    const int i = selectedRow();
    // A cleared selection, as after an add or a delete, leaves the boxes untouched.
    if (i < 0)
        return;
    const commandtable::Entry e = commandtable::readEntry(i);
    m_text1->setText(e.name);
    // A kind without a button (only by hand-editing) selects none, so that a change keeps it; like
    // every kind but 0 it has no path to choose.
    const bool known = e.kind >= 0 && e.kind < kKindCount;
    if (known)
        m_option1[size_t(e.kind)]->setChecked(true);
    else
        clearKind();
    // setChecked does not emit clicked, so the enable state is set by calling Option1_Click
    // directly. Example: stored kind 7 leads to clearKind and Option1_Click(6), which disables the
    // path box and clears it. The entry's path is then set back on the next line, so the order
    // matters.
    Option1_Click(known ? e.kind : kKindCount);
    m_text2->setText(e.path);
}

void CommandTab::Option1_Click(int k) {
    // The path and the browse button apply only to kind 0. Any other kind empties the path, so add
    // or change with that kind passes an empty path.
    m_text2->setEnabled(k == 0);
    m_command1->setEnabled(k == 0);
    if (k != 0)
        m_text2->clear();
}

void CommandTab::Command1_Click() {
    const QString path = chooseFileToOpen(this, addicon::applicationFilter(), QString(),
                                          QStringLiteral("vopakidock - ファイルの選択"));
    // An empty result means the file choice was cancelled, and the box keeps its previous path.
    if (!path.isEmpty())
        m_text2->setText(path);
}

void CommandTab::Command2_Click() {
    if (m_text1->text().isEmpty()) {
        msgbox::warning(this, QStringLiteral("コマンドを入力してください"));
        return;
    }
    // A path is required only when kind 0 is checked. Other kinds, or no kind at all, may go with
    // an empty path.
    if (m_text2->text().isEmpty() && m_option1[0]->isChecked()) {
        msgbox::warning(this, QStringLiteral("アプリケーションのパスを入力してください。"));
        return;
    }
    // The list row is appended only after commandtable accepts the entry. A duplicate leaves both
    // the table and the list unchanged.
    if (commandtable::add(m_text1->text(), selectedKind(), m_text2->text()) ==
        commandtable::AddResult::Duplicate) {
        msgbox::warning(this, commandtable::duplicateMessage());
        return;
    }
    // The boxes now hold the new entry: no other row may stay highlighted as if they showed it.
    const QSignalBlocker quiet(m_list1);
    m_list1->selectionModel()->clear();
    m_list1->addItem(m_text1->text());
}

void CommandTab::Command3_Click() {
    const int i = selectedRow();
    if (i < 0) {
        msgbox::warning(this, QStringLiteral("登録内容を変更するものをListより選択してください。"));
        return;
    }
    if (m_text1->text().isEmpty()) {
        msgbox::warning(this, QStringLiteral("コマンドを入力してください。"));
        return;
    }
    if (m_text2->text().isEmpty() && m_option1[0]->isChecked()) {
        msgbox::warning(this, QStringLiteral("アプリケーションのパスを入力してください。"));
        return;
    }
    // A name is refused when another entry holds it; keeping the entry's own name is fine.
    for (int j = 0; j < m_list1->count(); ++j) {
        if (j != i && m_list1->item(j)->text() == m_text1->text()) {
            msgbox::warning(this, commandtable::duplicateMessage());
            return;
        }
    }
    commandtable::change(i, m_text1->text(), selectedKind(), m_text2->text());
    // The row stays highlighted, so the boxes still match it.
    m_list1->item(i)->setText(m_text1->text());
}

void CommandTab::Command4_Click() {
    const int d = selectedRow();
    if (d < 0) {
        msgbox::warning(this, QStringLiteral("削除するコマンドをListより選択してください。"));
        return;
    }
    // The count passed is the one before the row leaves the list.
    commandtable::remove(d, m_list1->count());
    // No row is highlighted afterwards and the boxes are empty: the row that moves up into the
    // deleted one's place is not chosen for the next change or delete without the user choosing it.
    {
        const QSignalBlocker quiet(m_list1);
        // takeItem gives up the item, so it is deleted here. Without the blocker, losing the
        // selected row could highlight another row and load it through List1_Click.
        delete m_list1->takeItem(d);
        m_list1->selectionModel()->clear();
    }
    m_text1->clear();
    m_text2->clear();
    clearKind();
    // This re-enables the path box and browse button for a new entry, although no kind is checked.
    Option1_Click(0);
}
