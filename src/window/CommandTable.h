#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The named commands of the command box, kept only in the settings file (section "Command"): "cmdcnt"
// entries, entry i under the keys "<i>cmd", "<i>flag" and "<i>path".
namespace commandtable {

// The message shown when a name is added twice.
QString duplicateMessage();

struct Entry {
    QString name;
    int32_t kind = 0;
    QString path;
};

// The number of entries: "cmdcnt", but not beyond the last entry the file holds a key of, so that
// the work of a listing or a lookup is bounded by the file.
int32_t count();
// The names of entries 0 to count() - 1; an entry without a name is an empty one.
QStringList listNames();
// Missing keys read as an empty name, kind 0 and an empty path.
Entry readEntry(int32_t i);
// The path of the first entry named exactly `name` whose kind is 0 (only those launch).
std::optional<QString> lookup(const QString& name);

enum class AddResult { Added, Duplicate };
// A kind of std::nullopt writes no flag key.
AddResult add(const QString& name, std::optional<int32_t> kind, const QString& path);
// A kind of std::nullopt keeps the stored kind.
void change(int32_t i, const QString& name, std::optional<int32_t> kind, const QString& path);
// Removes entry d; later entries move down by one. `entries` is the number of entries there are, when
// the caller knows it better than "cmdcnt" (a count far beyond what the file holds).
void remove(int32_t d, std::optional<int32_t> entries = std::nullopt);

} // namespace commandtable

// The history of commands that ran, most recent first, at most 256 entries.
namespace history {
// Puts a command that ran at the front: an entry equal to it (letter case ignored) moves there,
// otherwise it is added and the oldest drops off a full history.
void remember(QStringList& history, const QString& cmd);
// Writes the whole history to the section "commandmemory".
void save(const QStringList& history);
} // namespace history

// The address of a web search: the engine's address, the words percent-encoded as UTF-8, the suffix.
QString searchAddress(const QString& address, const QString& words, const QString& suffix);
