/*
 * Connects the file operations of items/FileOperations.h to their dialogs, and turns the open-file
 * filter's NUL-separated pairs into Qt's filter string. Each operation builds its own
 * FileOperationDialogs for its one call. When a test hook is set, chooseFileToOpen and
 * browseForFolder ask it first. Otherwise a filter holding "+x" goes to the dialog of
 * OpenFileDialog.cpp, and any other filter goes to QFileDialog.
 */
#include "dialogs/Module1Gui.h"

#include "dialogs/FileOperationDialogs.h"
#include "dialogs/OpenFileDialog.h"
#include "items/FileOperations.h"
#include "items/Module1.h"

#include <QDir>
#include <QFileDialog>

namespace {

module1::DialogAnswerer g_dialogAnswerer;

// "*.txt;*.log" → "*.txt *.log"; "*.*" means every file here, dotless names included.
QStringList filterPatterns(const QString& patterns) {
    QStringList result;
    for (QString p : patterns.split(u';', Qt::SkipEmptyParts)) {
        p = p.trimmed();
        if (p == u"*.*")
            p = QStringLiteral("*");
        // Duplicates are dropped, so "*.*;*" gives a single "*". A list with no usable pattern
        // falls back to "*" below.
        if (!p.isEmpty() && !result.contains(p))
            result << p;
    }
    if (result.isEmpty())
        result << QStringLiteral("*");
    return result;
}

// Descriptions often repeat their patterns, "Text (*.txt)"; Qt adds them itself.
QString filterDescription(QString description) {
    description = description.trimmed();
    if (description.endsWith(u')')) {
        // lastIndexOf takes only the last parentheses, and only when they hold a wildcard. So "Log
        // (old) (*.log)" becomes "Log (old)", while "Notes (old)" stays whole.
        const qsizetype open = description.lastIndexOf(u'(');
        if (open >= 0) {
            const QString inside = description.mid(open);
            if (inside.contains(u'*') || inside.contains(u'?'))
                description = description.left(open).trimmed();
        }
    }
    return description;
}

} // namespace

namespace module1 {

void setTestDialogAnswerer(DialogAnswerer answerer) {
    g_dialogAnswerer = std::move(answerer);
}

QString toQtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QChar(0));
    QStringList entries;
    // An empty description ends the list, as the double NUL at its end does.
    for (qsizetype i = 0; i < parts.size() && !parts[i].isEmpty(); i += 2) {
        // value gives an empty string past the end, so a final description with no pattern part
        // gets "*".
        const QStringList patterns = filterPatterns(parts.value(i + 1));
        QString description = filterDescription(parts[i]);
        if (description.isEmpty())
            description = patterns.join(u' ');
        // For example, "Text (*.txt)\0*.txt;*.log\0\0" splits into "Text (*.txt)", "*.txt;*.log",
        // "", "". The first entry becomes "Text (*.txt *.log)", and the empty third part ends the
        // loop.
        entries << QStringLiteral("%1 (%2)").arg(description, patterns.join(u' '));
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace module1

int copyFiles(const QStringList& paths, const QString& destinationFolder) {
    FileOperationDialogs dialogs;
    return fileops::copyFiles(paths, destinationFolder, dialogs);
}

int moveFiles(const QStringList& paths, const QString& destinationFolder) {
    FileOperationDialogs dialogs;
    return fileops::moveFiles(paths, destinationFolder, dialogs);
}

int deleteFiles(const QStringList& paths, int16_t mode) {
    FileOperationDialogs dialogs;
    return fileops::deleteFiles(paths, mode, dialogs);
}

QString chooseFileToOpen(QWidget* owner, const QString& filter, const QString& initialFolder,
                         const QString& title) {
    // The hook answers both this dialog and the folder dialog, and can tell them apart only by
    // their title.
    if (g_dialogAnswerer)
        return g_dialogAnswerer(title);
    if (filterNamesPrograms(filter))
        return openFileWithProgramFilter(owner, filter, initialFolder, title);
    return QFileDialog::getOpenFileName(owner, title, initialFolder, module1::toQtFileFilter(filter));
}

QString browseForFolder(QWidget* owner, const QString& title) {
    const QString chosen =
        g_dialogAnswerer
            ? g_dialogAnswerer(title)
            : QFileDialog::getExistingDirectory(owner, title, QDir::homePath(), QFileDialog::ShowDirsOnly);
    // A cancel, from the hook or from the real dialog, gives an empty string; it is turned into
    // kNone here.
    return chosen.isEmpty() ? kNone : chosen;
}
