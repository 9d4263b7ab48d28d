// Feeds arbitrary bytes to the shortcut reader, as a Windows link and as an Internet shortcut. Every
// read must come back without a crash, a link that is not one must give nothing, and a link cut short
// must give a part of what the whole one gives, never something else.
#include "items/Shortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdlib>
#include <unistd.h>

namespace {

QString tempPath(const char* suffix) {
    return QDir::temp().filePath(QStringLiteral("fuzz_lnk_%1%2").arg(::getpid()).arg(QLatin1String(suffix)));
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every field that comes straight from one place in the file (the target may fall back to another).
bool partOf(const ShortcutInfo& part, const ShortcutInfo& whole) {
    for (auto field : {&ShortcutInfo::Arguments, &ShortcutInfo::Description, &ShortcutInfo::Hotkey,
                       &ShortcutInfo::WindowStyle, &ShortcutInfo::WorkingDirectory}) {
        if (!(part.*field).isEmpty() && part.*field != whole.*field)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString link = tempPath(".lnk");
    if (!write(link, bytes))
        return 0;
    const ShortcutInfo whole = readShortcut(link);
    if (!whole.FullName.isEmpty() && whole.FullName != link)
        std::abort();
    if (size < 0x4C && !(whole == ShortcutInfo()))
        std::abort();

    if (!write(link, bytes.left(bytes.size() / 2)))
        return 0;
    if (!partOf(readShortcut(link), whole))
        std::abort();

    const QString url = tempPath(".url");
    if (!write(url, bytes))
        return 0;
    const ShortcutInfo internet = readShortcut(url);
    if (!internet.FullName.isEmpty() && (internet.FullName != url || internet.TargetPath.isEmpty()))
        std::abort();
    return 0;
}
