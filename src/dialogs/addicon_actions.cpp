// The registration dialog's buttons: browsing for the target, the icon, registering, the shortcut.
#include "dialogs/IconDlg.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "dialogs/addicon.h"
#include "items/AppItem.h"
#include "items/IconLoader.h"
#include "items/Module1.h"
#include "items/Shortcut.h"
#include "window/vopaki.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>

#include <algorithm>

using namespace registration;

namespace {

bool exists(QString path) {
    return fileExists(path);
}

QString filterEntry(const char* description, const char* pattern) {
    return QString::fromUtf8(description) + QChar(0) + QString::fromUtf8(pattern) + QChar(0);
}

// A plain box: no icon, OK, the program's name as its title.
void plainMessage(QWidget* parent, const QString& text) {
    msgbox::show(parent, QStringLiteral("vopakidock"), text, QMessageBox::NoIcon, QMessageBox::Ok);
}

} // namespace

QString addicon::applicationFilter() {
    // "+x" stands for files with the execute permission: this system's programs carry no extension.
    return filterEntry("適応ファイル (プログラム;*.desktop;*.lnk)", "+x;*.desktop;*.lnk") +
           filterEntry("実行形式ファイル (プログラム)", "+x") +
           filterEntry("ショートカットファイル (*.desktop;*.lnk)", "*.desktop;*.lnk") +
           filterEntry("すべてのファイル (*.*)", "*.*");
}

QString addicon::fileFilter() {
    return filterEntry("すべてのファイル (*.*)", "*.*");
}

void addicon::text1Enter() {
    // Any kind: an existing file typed into the box fills the rest from it.
    if (exists(text1()))
        fillFromTarget(text1());
}

void addicon::fillFromTarget(const QString& path) {
    const TargetFill fill = registration::fillFromTarget(path);
    m_text[0]->setText(fill.target);
    m_chosen.path = path;
    m_text[2]->setText(fill.toolTip);
    m_text[1]->setText(fill.workingFolder);
    Command4_Click();
}

void addicon::Command3_Click() {
    const int32_t kind = selectedKind();
    const QString initialFolder = exists(text1()) ? getFolderPart(text1()) : QString();
    if (kind == kindApplication) {
        const QString path =
            chooseFileToOpen(this, applicationFilter(), initialFolder, QString::fromUtf8(kFileTitle));
        if (!path.isEmpty())
            fillFromTarget(path); // a shortcut file is the target as it is
    } else if (kind == kindFolder) {
        const QString folder = browseForFolder(this, QString::fromUtf8(kFolderTitle));
        if (folder == kNone)
            return;
        m_text[0]->setText(folder);
        m_chosen.num = 4;
        drawPreview();
        m_text[2]->setText(folderToolTip(folder));
    } else if (kind == kindFile) {
        const QString path =
            chooseFileToOpen(this, fileFilter(), initialFolder, QString::fromUtf8(kFileTitle));
        if (path.isEmpty())
            return;
        if (const std::optional<QString> refusal = fileKindRefusal(path)) {
            msgbox::warning(this, *refusal);
            return;
        }
        m_text[0]->setText(path);
        if (findAssociatedProgram(path) == kNone) {
            msgbox::warning(this, QString::fromUtf8(kNotAssociated));
            m_text[0]->clear();
            return;
        }
        m_text[2]->setText(removeExtension(getFileNamePart(path)));
        m_text[1]->setText(getFolderPart(path));
        Command4_Click();
    }
}

void addicon::Command4_Click() {
    if (!exists(text1()))
        return;
    if (const std::optional<IconChoice> best = bestIcon(selectedKind(), text1()))
        m_chosen = *best;
    drawPreview();
}

void addicon::Command5_Click() {
    const std::optional<IconChoice> start = iconPickerStart(selectedKind(), text1(), m_chosen);
    if (!start)
        return;
    QString path = start->path;
    int32_t index = start->num;
    const bool picked = IconDlg::pickIcon(this, path, index);
    // A cancelled picker hands back what it was given.
    m_chosen = {path, index};
    if (picked)
        drawPreview();
}

void addicon::Command6_Click() {
    const QString folder = browseForFolder(this, QString::fromUtf8(kWorkingFolderTitle));
    if (folder != kNone)
        m_text[1]->setText(folder);
}

void addicon::Command1_Click() {
    const int32_t kind = selectedKind();
    if (const std::optional<QString> refusal = registerRefusal(kind, text1())) {
        msgbox::warning(this, *refusal);
        return;
    }
    if (m_slot >= 1 && m_slot <= kMaxSlots) {
        AppItem& item = appItems[m_slot];
        item.appFlag = kind;
        item.appExecutionOption = selectedLaunchOption();
        item.appPath = text1();
        item.appDefaultFolder = m_text[1]->text();
        item.appIconPath = m_chosen.path;
        item.appiconNum = m_chosen.num;
        item.appHPAddress = m_text[3]->text();
        item.appCmdLineOption = m_text[4]->text();
        // An icon that cannot be had draws nothing; the slot is registered all the same.
        item.appIconHandle = extractIcon(item.appIconPath, item.appiconNum);
        item.appIconPending = false;
        item.appToolTip = m_text[2]->text();
        saveItem(m_slot);
        if (m_launcher)
            m_launcher->redrawGrid();
    }
    unload();
}

namespace {

// Whether an entry of that file name is in the menu and not one of ours: in the user's folder, or in a
// system folder, whose entry one of the same name in the user's folder would hide.
bool menuNameTaken(const QString& name, const QString& folder) {
    const QString path = shortcutPath(name, folder);
    switch (shortcutPlace(path)) {
    case ShortcutPlace::Own:
        return false;
    case ShortcutPlace::Taken:
        return true;
    case ShortcutPlace::Free:
        break;
    }
    const QString fileName = QFileInfo(path).fileName();
    const QStringList found = QStandardPaths::locateAll(QStandardPaths::ApplicationsLocation, fileName);
    return std::any_of(found.begin(), found.end(), [&](const QString& p) { return p != path; });
}

} // namespace

void addicon::Command2_Click() {
    unload();
}

void addicon::Command7_Click() {
    plainMessage(this,
                 QStringLiteral("パスの通っている、Windowsフォルダにショートカットファイルを置くことで\n"
                                "Windowsキー + R (ファイル名を指定して実行）\n"
                                "で、ツールチップの文字を入力し、Enterを押すことで、\n"
                                "プログラム（もしくはフォルダ等）の起動を可能にすることができます。"));
}

void addicon::Command8_Click() {
    if (const std::optional<QString> refusal = shortcutRefusal(text1())) {
        msgbox::warning(this, *refusal);
        return;
    }
    const QString name = m_text[2]->text();
    if (name.isEmpty()) {
        plainMessage(this, QString::fromUtf8(kTooltipNeeded));
        return;
    }
    const QString folder = getWindowsFolder();
    // A fresh account has no such folder yet; a shortcut that silently is not there helps nobody.
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        msgbox::warning(this, QString::fromUtf8(kShortcutFailed));
        return;
    }
    QString fileName = name;
    if (menuNameTaken(name, folder)) {
        // Another program's entry (or the user's own): replaced, it would lose its file types and
        // menu place; under a free file name ours stands beside it, found by the same name.
        QString freeName;
        for (int n = 2; n < 1000 && freeName.isEmpty(); ++n) {
            if (!menuNameTaken(name + u'-' + QString::number(n), folder))
                freeName = name + u'-' + QString::number(n);
        }
        const QString file = QFileInfo(shortcutPath(name, folder)).fileName();
        QString text = QStringLiteral("メニューには「%1」という項目が既にあります"
                                      "（vopakidock が作ったものではありません）。\n"
                                      "置き換えると、その項目の元の内容は失われます。")
                           .arg(file);
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::Cancel;
        if (!freeName.isEmpty()) {
            text += QStringLiteral("\n別の名前で作成するときのファイル名:「%1」")
                        .arg(QFileInfo(shortcutPath(freeName, folder)).fileName());
            buttons |= QMessageBox::No;
        }
        const QMessageBox::StandardButton answer =
            msgbox::show(this, QStringLiteral("vopakidock - 確認"), text, QMessageBox::Question, buttons,
                         freeName.isEmpty() ? QMessageBox::Cancel : QMessageBox::No,
                         {{QMessageBox::Yes, QStringLiteral("置き換える")},
                          {QMessageBox::No, QStringLiteral("別の名前で作成")},
                          {QMessageBox::Cancel, QStringLiteral("キャンセル")}});
        if (answer == QMessageBox::No)
            fileName = freeName;
        else if (answer != QMessageBox::Yes)
            return;
    }
    if (!makeShortcut(text1(), name, folder + u'/', m_text[1]->text(), fileName))
        msgbox::warning(this, QString::fromUtf8(kShortcutFailed));
}
