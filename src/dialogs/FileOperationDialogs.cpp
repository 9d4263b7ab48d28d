/*
 * Reports file operations through message boxes and a QProgressDialog: begin makes the progress
 * window, working and progress update it while the caller checks for cancellation, and end closes
 * and drops it. Every box first shows the progress window if it is still hidden, so the box lies
 * above it.
 */
#include "dialogs/FileOperationDialogs.h"

#include "dialogs/MessageBox.h"

#include <QProgressDialog>

namespace {

const QString kConfirmTitle = QStringLiteral("vopakidock - 確認");

// Lists at most five paths, then a count of the rest; for 8 paths that is five lines and "ほか 3 件".
QString shortList(const QStringList& paths) {
    constexpr int shown = 5;
    QStringList lines;
    for (int i = 0; i < paths.size() && i < shown; ++i)
        lines << paths[i];
    if (paths.size() > shown)
        lines << QStringLiteral("ほか %1 件").arg(paths.size() - shown);
    return lines.join(u'\n');
}

} // namespace

FileOperationDialogs::FileOperationDialogs() = default;
FileOperationDialogs::~FileOperationDialogs() = default;

void FileOperationDialogs::showProgressFirst() {
    if (m_progress && !m_progress->isVisible())
        m_progress->show();
}

void FileOperationDialogs::failed(const QString& text) {
    showProgressFirst();
    msgbox::warning(nullptr, text);
}

FileOperationReport::Clash FileOperationDialogs::askReplace(const QString& name, bool severalItems) {
    showProgressFirst();
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    if (severalItems)
        buttons |= QMessageBox::YesToAll | QMessageBox::NoToAll;
    const QString text = QStringLiteral("「%1」は既にあります。上書きしますか？\n（はい: 上書き／いいえ: "
                                        "スキップ／キャンセル: 中止）")
                             .arg(name);
    // No is the default button, so Enter skips the clash rather than replacing; Cancel, or any
    // answer not listed, stops the work.
    switch (msgbox::show(nullptr, kConfirmTitle, text, QMessageBox::Question, buttons, QMessageBox::No)) {
    case QMessageBox::Yes:
        return Clash::Replace;
    case QMessageBox::No:
        return Clash::Skip;
    case QMessageBox::YesToAll:
        return Clash::ReplaceAll;
    case QMessageBox::NoToAll:
        return Clash::SkipAll;
    default:
        return Clash::Cancel;
    }
}

bool FileOperationDialogs::confirmPermanentDeletion(const QStringList& paths) {
    return msgbox::question(
        nullptr, QStringLiteral("選択したファイルを完全に削除しますか？この操作は元に戻せません。\n\n") +
                     shortList(paths));
}

void FileOperationDialogs::begin(int steps) {
    m_progress = std::make_unique<QProgressDialog>(QString(), QStringLiteral("キャンセル"), 0, steps);
    m_progress->setWindowTitle(QStringLiteral("vopakidock"));
    m_progress->setWindowModality(Qt::ApplicationModal);
    // Shown only if the work lasts half a second; autoClose and autoReset are off, so reaching the
    // maximum neither hides nor resets the window before end.
    m_progress->setMinimumDuration(500);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
}

void FileOperationDialogs::working(const QString& text) {
    if (m_progress)
        m_progress->setLabelText(text);
}

bool FileOperationDialogs::progress(int done) {
    // Without begin there is no window to cancel, so the work goes on.
    if (!m_progress)
        return true;
    m_progress->setValue(done);
    return !m_progress->wasCanceled();
}

void FileOperationDialogs::end() {
    if (!m_progress)
        return;
    m_progress->close();
    m_progress.reset();
}
