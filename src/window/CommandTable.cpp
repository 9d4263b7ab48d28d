#include "window/CommandTable.h"

#include "settings/AppConfig.h"
#include "settings/INICont.h"

#include <QUrl>

namespace commandtable {

namespace {
const QString kSection = QStringLiteral("Command");
QString key(int32_t i, const char* word) {
    return QString::number(i) + QLatin1String(word);
}
} // namespace

QString duplicateMessage() {
    return QStringLiteral("既にそのコマンドは使用されています。\r\n他のコマンドを設定してください。");
}

int32_t count() {
    return std::max(getIniInt(kSection, QStringLiteral("cmdcnt"), 0), 0);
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
            getIniString(kSection, key(i, "path"), QStringLiteral(" "))};
}

std::optional<QString> lookup(const QString& name) {
    const int32_t n = count();
    for (int32_t i = 0; i < n; ++i) {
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
    const int32_t n = known ? std::min(*known, count()) : count();
    if (d < 0 || d >= n)
        return;
    IniEntries entries{{QStringLiteral("cmdcnt"), QString::number(n - 1)}};
    for (int32_t j = d + 1; j < n; ++j) {
        entries.append({key(j - 1, "cmd"), getIniString(kSection, key(j, "cmd"), QString())});
        entries.append({key(j - 1, "path"), getIniString(kSection, key(j, "path"), QString())});
        entries.append({key(j - 1, "flag"), getIniString(kSection, key(j, "flag"), QString())});
    }
    for (const char* word : {"cmd", "flag", "path"})
        entries.append({key(n - 1, word), std::nullopt});
    putIniStrings(kSection, entries);
}

} // namespace commandtable

namespace history {

void remember(QStringList& history, const QString& cmd) {
    for (qsizetype i = 0; i < history.size(); ++i) {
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
    IniEntries entries{{QStringLiteral("memorycommandcnt"), QString::number(history.size())}};
    for (qsizetype j = 0; j < history.size(); ++j)
        entries.append({QStringLiteral("cmd_%1").arg(j + 1), history[j]});
    putIniStrings(QStringLiteral("commandmemory"), entries);
}

} // namespace history

QString searchAddress(const QString& address, const QString& words, const QString& suffix) {
    return address + QString::fromLatin1(QUrl::toPercentEncoding(words)) + suffix;
}
