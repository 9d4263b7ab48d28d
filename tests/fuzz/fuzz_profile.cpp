// Feeds arbitrary bytes to the settings-file reader and writer. Every read must come back without a
// crash, a write must read back exactly, and the lines of the file must survive the write.
#include "FuzzFiles.h"
#include "settings/ProfileFile.h"

#include <QCoreApplication>

#include <cstdlib>

static QString tempPath() {
    static const QString path = fuzzPath("fuzz_profile", ".ini");
    return path;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!writeInput(tempPath(), bytes))
        return 0;
    ProfileFile file(tempPath());
    (void)file.getInt(QStringLiteral("Setting"), QStringLiteral("maxicon"), 28);
    (void)file.getString(QStringLiteral("clipmemo"), QStringLiteral("memo0"), QString());

    // The input itself, as a value, must round-trip through a write.
    const QString value = ProfileFile::decodeFileText(bytes);
    if (!file.put(QStringLiteral("Fuzz"), QStringLiteral("value"), value))
        std::abort();
    if (file.getString(QStringLiteral("fuzz"), QStringLiteral("VALUE"), QStringLiteral("<none>")) != value)
        std::abort();
    // A new section only adds lines: every line of the input is still there, decoded line by line (so
    // a line in no known encoding keeps its bytes).
    bool bom = false;
    const QByteArray decoded = ProfileFile::decodeLines(bytes, &bom);
    if (!decoded.toLower().contains("fuzz") &&
        !readInput(tempPath()).startsWith((bom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + decoded))
        std::abort();
    ProfileFile reread(tempPath());
    if (reread.getString(QStringLiteral("Fuzz"), QStringLiteral("value"), QStringLiteral("<none>")) != value)
        std::abort();
    if (ProfileFile::decodeValue(ProfileFile::encodeValue(value)) != value)
        std::abort();

    // Keys changed in place and keys added to the sections the input may hold: what the reader kept
    // in memory must be what a new reader finds in the file.
    static const char* const kSections[] = {"Setting", "clipmemo", "item_1", "s", "Fuzz"};
    static const char* const kKeys[] = {"maxicon", "memo0", "appName", "k", "value", "Top"};
    for (const char* section : kSections) {
        (void)file.put(QString::fromLatin1(section), QStringLiteral("Top"), QStringLiteral("12"));
        (void)file.put(QString::fromLatin1(section), QStringLiteral("k"), std::nullopt);
    }
    ProfileFile fresh(tempPath());
    for (const char* section : kSections)
        for (const char* key : kKeys)
            if (file.value(QString::fromLatin1(section), QString::fromLatin1(key)) !=
                fresh.value(QString::fromLatin1(section), QString::fromLatin1(key)))
                std::abort();
    return 0;
}
