#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

// File operations as the user meets them, and the file dialogs. The operations (items/FileOperations.h)
// behave like the desktop's own; here they show a progress dialog for long work, a question on a name
// clash, and every failure in a message box. They return 0 when everything listed was done, non-zero
// otherwise (cancelled, skipped or failed).
int copyFiles(const QStringList& paths, const QString& destinationFolder);
int moveFiles(const QStringList& paths, const QString& destinationFolder);
// Mode 0: to the trash. Mode 1: deleted for good, after a confirmation.
int deleteFiles(const QStringList& paths, int16_t mode);

// The open-file dialog. The filter is pairs of description and pattern, each followed by a NUL.
// Returns the chosen file, or empty when cancelled.
QString chooseFileToOpen(QWidget* owner, const QString& filter, const QString& initialFolder,
                         const QString& title);
// The folder dialog. Returns the chosen folder, or "none" when cancelled.
QString browseForFolder(QWidget* owner, const QString& title);

namespace module1 {
// Test hook: when set, the file and folder dialogs are not shown; the hook gets the dialog's title and
// answers with a path (empty for cancel).
using DialogAnswerer = std::function<QString(const QString& title)>;
void setTestDialogAnswerer(DialogAnswerer answerer);
// The open-file dialog's filter in Qt's form: "description (patterns);;...", in the given order.
QString toQtFileFilter(const QString& filter);
} // namespace module1
