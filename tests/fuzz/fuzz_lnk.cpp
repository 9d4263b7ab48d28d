// Feeds arbitrary bytes to the shortcut reader, as a Windows link and as an Internet shortcut. Every
// read must come back without a crash, a link that is not one must give nothing, and a link cut short
// must give a part of what the whole one gives, never something else.
#include "FuzzFiles.h"
#include "items/Shortcut.h"

#include <QCoreApplication>

#include <cstdlib>

namespace {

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
    const QString link = fuzzPath("fuzz_lnk", ".lnk");
    if (!writeInput(link, bytes))
        return 0;
    const ShortcutInfo whole = readShortcut(link);
    if (!whole.FullName.isEmpty() && whole.FullName != link)
        std::abort();
    if (size < 0x4C && !(whole == ShortcutInfo()))
        std::abort();

    if (!writeInput(link, bytes.left(bytes.size() / 2)))
        return 0;
    if (!partOf(readShortcut(link), whole))
        std::abort();

    const QString url = fuzzPath("fuzz_lnk", ".url");
    if (!writeInput(url, bytes))
        return 0;
    const ShortcutInfo internet = readShortcut(url);
    if (!internet.FullName.isEmpty() && (internet.FullName != url || internet.TargetPath.isEmpty()))
        std::abort();
    return 0;
}
