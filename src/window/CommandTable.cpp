/*
 * Reads and rewrites the section "Command" of the settings file through the INI helpers. count()
 * bounds each listing, lookup, addition and removal by the keys the file holds. add appends at
 * that bound, and remove shifts later entries down in one batched write. The history functions
 * keep a most-recent-first list and write it whole, and searchAddress builds a search address.
 */
#include "window/CommandTable.h"

#include "settings/AppConfig.h"
#include "settings/INICont.h"
#include "settings/ProfileFile.h"

#include <QUrl>

#include <algorithm>
#include <limits>

namespace commandtable {

namespace {
const QString kSection = QStringLiteral("Command");
// key(3, "cmd") gives "3cmd"; entryOf parses this spelling back.
QString key(int32_t i, const char* word) {
    return QString::number(i) + QLatin1String(word);
}

// The entry a key of the section belongs to: i for "<i>cmd", "<i>flag" or "<i>path" (letter case
// aside, i written as key() writes it), else -1.
int32_t entryOf(const QString& name) {
    qsizetype digits = 0;
    while (digits < name.size() && name[digits] >= u'0' && name[digits] <= u'9')
        ++digits;
    // A leading zero is refused because key() never writes one, so "03cmd" belongs to no entry. Up
    // to 10 digits always fit the qint64 parse below.
    if (digits == 0 || digits > 10 || (digits > 1 && name[0] == u'0'))
        return -1;
    const QStringView word = QStringView(name).sliced(digits);
    if (word.compare(u"cmd", Qt::CaseInsensitive) != 0 && word.compare(u"flag", Qt::CaseInsensitive) != 0 &&
        word.compare(u"path", Qt::CaseInsensitive) != 0)
        return -1;
    // "4294967296path" has 10 digits but exceeds int32, so it gives -1.
    const qint64 i = QStringView(name).first(digits).toLongLong();
    return i <= std::numeric_limits<int32_t>::max() ? static_cast<int32_t>(i) : -1;
}
} // namespace

QString duplicateMessage() {
    return QStringLiteral("既にそのコマンドは使用されています。\r\n他のコマンドを設定してください。");
}

int32_t count() {
    const int32_t stored = getIniInt(kSection, QStringLiteral("cmdcnt"), 0);
    if (stored <= 0)
        return 0;
    // The entries past the last one the file has a key of hold nothing. Looking for that one from
    // the top is a read or two for a sound table; a count far beyond the keys the file holds (a
    // damaged or hand-edited file) must not cost a read per entry, so the keys are gone through then.
    ProfileFile& file = INICont::settingsFile();
    // Searches downward from stored - 1, and the first entry with any of its three keys sets the
    // count. With cmdcnt 5 and keys only up to "2path", the result is 3.
    if (stored <= file.sectionLength(kSection)) {
        for (int32_t i = stored - 1; i >= 0; --i) {
            for (const char* word : {"cmd", "flag", "path"})
                if (file.value(kSection, key(i, word)))
                    return i + 1;
        }
        return 0;
    }
    // Otherwise the highest entry number found among the keys that is below stored, plus one, is
    // the count. Keys at or past stored are ignored.
    int32_t held = 0;
    for (const QString& name : file.keys(kSection)) {
        const int32_t i = entryOf(name);
        if (i >= 0 && i < stored)
            held = std::max(held, i + 1);
    }
    return held;
}

QStringList listNames() {
    QStringList names;
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        names.append(getIniString(kSection, key(i, "cmd"), QString()));
    return names;
}

Entry readEntry(int32_t i) {
    return {getIniString(kSection, key(i, "cmd"), QString()), getIniInt(kSection, key(i, "flag"), 0),
            getIniString(kSection, key(i, "path"), QString())};
}

std::optional<QString> lookup(const QString& name) {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
        // Names are compared exactly, letter case included. The flag is compared as text, so an
        // entry with no flag key reads as empty here and is skipped.
        if (getIniString(kSection, key(i, "cmd"), QString()) != name)
            continue;
        if (getIniString(kSection, key(i, "flag"), QString()) != u"0")
            continue;
        return getIniString(kSection, key(i, "path"), QString());
    }
    return std::nullopt;
}

AddResult add(const QString& name, std::optional<int32_t> kind, const QString& path) {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i)
        if (getIniString(kSection, key(i, "cmd"), QString()) == name)
            return AddResult::Duplicate;
    // The new entry goes at index n, taken from count() rather than the stored cmdcnt. cmdcnt
    // becomes n + 1 in the same batch.
    IniEntries entries{{QStringLiteral("cmdcnt"), QString::number(n + 1)}, {key(n, "cmd"), name}};
    if (kind)
        entries.append({key(n, "flag"), QString::number(*kind)});
    entries.append({key(n, "path"), path});
    putIniStrings(kSection, entries);
    return AddResult::Added;
}

void change(int32_t i, const QString& name, std::optional<int32_t> kind, const QString& path) {
    IniEntries entries{{key(i, "cmd"), name}};
    if (kind)
        entries.append({key(i, "flag"), QString::number(*kind)});
    entries.append({key(i, "path"), path});
    putIniStrings(kSection, entries);
}

void remove(int32_t d, std::optional<int32_t> known) {
    // A known count can lower the bound but never raise it past count().
    const int32_t n = known ? std::min(*known, count()) : count();
    if (d < 0 || d >= n)
        return;
    IniEntries entries{{QStringLiteral("cmdcnt"), QString::number(n - 1)}};
    // Each later entry j is copied to j - 1. Removing 1 of 4 copies 2 to 1 and 3 to 2, then clears
    // the keys of 3.
    for (int32_t j = d + 1; j < n; ++j) {
        entries.append({key(j - 1, "cmd"), getIniString(kSection, key(j, "cmd"), QString())});
        entries.append({key(j - 1, "path"), getIniString(kSection, key(j, "path"), QString())});
        entries.append({key(j - 1, "flag"), getIniString(kSection, key(j, "flag"), QString())});
    }
    // The last index's three keys are passed std::nullopt, since their content has moved down one
    // place.
    for (const char* word : {"cmd", "flag", "path"})
        entries.append({key(n - 1, word), std::nullopt});
    putIniStrings(kSection, entries);
}

} // namespace commandtable

namespace history {

void remember(QStringList& history, const QString& cmd) {
    for (qsizetype i = 0; i < history.size(); ++i) {
        // Matching ignores letter case, but the entry put at the front takes cmd's spelling. A
        // moved entry never grows the list, so trimming follows only a new one.
        if (history[i].compare(cmd, Qt::CaseInsensitive) == 0) {
            history.removeAt(i);
            history.prepend(cmd);
            return;
        }
    }
    history.prepend(cmd);
    while (history.size() > kMaxHistory)
        history.removeLast();
}

void save(const QStringList& history) {
    // The count comes first, then keys numbered from 1, so "cmd_1" is the most recent command.
    IniEntries entries{{QStringLiteral("memorycommandcnt"), QString::number(history.size())}};
    for (qsizetype j = 0; j < history.size(); ++j)
        entries.append({QStringLiteral("cmd_%1").arg(j + 1), history[j]});
    putIniStrings(QStringLiteral("commandmemory"), entries);
}

} // namespace history

QString searchAddress(const QString& address, const QString& words, const QString& suffix) {
    // For example, the words "a b" give address + "a%20b" + suffix.
    return address + QString::fromLatin1(QUrl::toPercentEncoding(words)) + suffix;
}
