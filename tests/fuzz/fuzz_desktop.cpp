// Feeds arbitrary bytes to the .desktop readers: the shortcut reader and the icon loader must come back
// without a crash and agree with each other, and any text used as a launcher's target must read back
// exactly from the file the launcher writer makes.
#include "FuzzFiles.h"
#include "items/IconLoader.h"
#include "items/Shortcut.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdlib>

namespace {

QString tempFolder() {
    static const QString path = [] {
        const QString p = fuzzPath("fuzz_desktop");
        QDir().mkpath(p);
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString entry = tempFolder() + QStringLiteral("/entry.desktop");
    if (!writeInput(entry, bytes))
        return 0;
    const ShortcutInfo info = readShortcut(entry);
    if (!info.FullName.isEmpty() && info.FullName != entry)
        std::abort();

    // An entry counts one icon exactly when it names one.
    const int count = iconCount(entry);
    const IconHandle icon = extractIcon(entry, 0);
    if (count == 0 && !icon.isBlank())
        std::abort();
    if (count == 1 && (icon.isBlank() || !extractIcon(entry, 1).isNull()))
        std::abort();
    if (count > 1 ||
        (!icon.isNull() && !icon.isBlank() && icon.image().size() != QSize(kIconSize, kIconSize)))
        std::abort();

    QString target = QString::fromUtf8(bytes);
    target.remove(QChar(0));
    if (!target.isEmpty()) {
        if (!makeShortcut(target, QStringLiteral("made"), tempFolder(), QString()))
            std::abort();
        if (readShortcut(tempFolder() + QStringLiteral("/made.desktop")).TargetPath != target)
            std::abort();
    }
    return 0;
}
