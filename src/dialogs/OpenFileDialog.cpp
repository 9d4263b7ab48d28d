/*
 * Parses the open-file filter into entries and shows Qt's own file dialog, whose proxy model keeps
 * only the files the selected entry allows. The dialog's name filters carry each description with
 * "(*)", so the dialog itself hides nothing. filterSelected maps the shown description back to its
 * entry, and the proxy then filters again. filterNamesPrograms uses the same parsing to decide
 * whether this dialog is needed at all.
 */
#include "dialogs/OpenFileDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QSortFilterProxyModel>

namespace {

struct FilterEntry {
    QString description;
    QList<QRegularExpression> globs;
    bool programs = false;
};

QList<FilterEntry> parseFilter(const QString& filter) {
    const QStringList parts = filter.split(QChar(0));
    QList<FilterEntry> entries;
    // Each description needs a pattern part after it (i + 1 < size), and the loop stops at the
    // first empty description. For "A\0*.a\0B", only A is kept: at i = 2 there is no part after B.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        FilterEntry entry{parts[i].trimmed(), {}, false};
        for (QString p : parts[i + 1].split(u';', Qt::SkipEmptyParts)) {
            p = p.trimmed();
            if (p == u"+x")
                entry.programs = true;
            else if (!p.isEmpty())
                entry.globs.append(QRegularExpression::fromWildcard(p == u"*.*" ? QStringLiteral("*") : p,
                                                                    Qt::CaseInsensitive));
        }
        entries.append(entry);
    }
    return entries;
}

// Keeps the folders, the files whose names match, and with "+x" the files that can be run.
class EntryFilter : public QSortFilterProxyModel {
public:
    void setEntry(const FilterEntry& entry) {
        m_entry = entry;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        const auto* files = static_cast<const QFileSystemModel*>(sourceModel());
        const QModelIndex index = files->index(row, 0, parent);
        // Folders always pass, so the user can still move between them whatever the entry is.
        if (files->isDir(index))
            return true;
        const QString name = files->fileName(index);
        for (const QRegularExpression& glob : m_entry.globs) {
            if (glob.match(name).hasMatch())
                return true;
        }
        if (!m_entry.programs)
            return false;
        const QFileInfo info = files->fileInfo(index);
        // The permission comes from the file's info, not its name; isFile keeps out executable
        // entries that are not regular files.
        return info.isFile() && info.isExecutable();
    }

private:
    FilterEntry m_entry;
};

} // namespace

bool filterNamesPrograms(const QString& filter) {
    const QList<FilterEntry> entries = parseFilter(filter);
    return std::any_of(entries.cbegin(), entries.cend(), [](const FilterEntry& e) { return e.programs; });
}

QString openFileWithProgramFilter(QWidget* owner, const QString& filter, const QString& initialFolder,
                                  const QString& title) {
    const QList<FilterEntry> entries = parseFilter(filter);
    QFileDialog dialog(owner, title, initialFolder);
    // Only the toolkit's own dialog takes a filter of ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Every name passes the dialog's own filter ("(*)", not shown); the entry's filter decides.
    QStringList names;
    for (const FilterEntry& entry : entries)
        names << entry.description + QStringLiteral(" (*)");
    dialog.setNameFilters(names);
    auto* proxy = new EntryFilter;
    dialog.setProxyModel(proxy);
    // The first entry is the one the dialog shows at first, so it filters until the user picks
    // another.
    if (!entries.isEmpty())
        proxy->setEntry(entries.first());
    // The filter comes back as shown, without its hidden pattern: the description alone.
    QObject::connect(&dialog, &QFileDialog::filterSelected, proxy, [proxy, entries](const QString& shown) {
        for (const FilterEntry& entry : entries) {
            if (entry.description == shown.trimmed()) {
                proxy->setEntry(entry);
                return;
            }
        }
    });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // ExistingFile mode allows one file; value(0) gives an empty string if there is none.
    return dialog.selectedFiles().value(0);
}
