/*
 * Reads three kinds of shortcut files into one ShortcutInfo, and writes new launchers as desktop
 * entries. readShortcut chooses the reader by extension: desktop entries go through GKeyFile, .url
 * files through a hand-written INI scan, and binary .lnk links through the bounds-checked Bytes
 * reader. Each reader returns an empty ShortcutInfo when the file cannot be read or parsed. For
 * writing, shortcutPath builds the file name, shortcutPlace reports whether that place is free,
 * already ours or someone else's, and makeShortcut writes a fresh entry carrying kOwnMark, so a
 * later shortcutPlace reports it as Own. splitDesktopExec and the quoting helpers are the two
 * directions of Exec handling.
 */
#include "items/Shortcut.h"
#include "items/IconLoaderPrivate.h"
#include "settings/ProfileFile.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <glib.h>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Every reader, and shortcutPlace, reads at most this many bytes through readRegularFile.
constexpr qint64 kShortcutFileCap = 1024 * 1024;
constexpr const char* kDesktopGroup = "Desktop Entry";
// Marks the entries this program wrote, which it may replace without asking.
constexpr const char* kOwnMark = "X-Vopakidock-Shortcut";

using icons::GCharPtr;
using icons::KeyFilePtr;

// A missing key or group gives a null QString, which callers treat as empty.
QString keyString(GKeyFile* file, const char* key) {
    GCharPtr value(g_key_file_get_string(file, kDesktopGroup, key, nullptr));
    return value ? QString::fromUtf8(value.get()) : QString();
}

// ---- command lines ----

// Characters that make the Desktop Entry rules require an argument to be quoted.
bool needsQuoting(const QString& arg) {
    // An empty argument is quoted as well, so it stays a word as "" instead of disappearing from
    // the line. Control characters below 0x20 and DEL also force quoting.
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (arg.isEmpty())
        return true;
    for (const QChar c : arg) {
        if (kReserved.contains(c) || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// One argument in double quotes with the four characters that stay special inside them escaped.
QString doubleQuoted(const QString& arg) {
    QString out;
    out.reserve(arg.size() + 2);
    out += u'"';
    for (const QChar c : arg) {
        // Only these four characters are escaped inside the quotes; for example, a$b becomes
        // "a\$b".
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// An Exec argument: quoted when needed and with "%" doubled, so that nothing in it is read as a field
// code or splits it.
QString execArgument(const QString& arg) {
    QString quoted = needsQuoting(arg) ? doubleQuoted(arg) : arg;
    // Percent signs are doubled after quoting: "50% off" becomes "50%% off" inside quotes, and
    // splitDesktopExec reads %% back as a single percent sign.
    return quoted.replace(u'%', QStringLiteral("%%"));
}

// Arguments as one command line, as g_shell_parse_argv reads it back.
QString joinArguments(const QStringList& args) {
    // Unlike execArgument, this does not double "%", because the result is a plain command line
    // rather than an Exec value.
    QStringList parts;
    for (const QString& arg : args)
        parts.append(needsQuoting(arg) ? doubleQuoted(arg) : arg);
    return parts.join(u' ');
}

// ---- .desktop ----

ShortcutInfo readDesktopEntry(const QString& path) {
    const std::optional<QByteArray> data = icons::readRegularFile(path, kShortcutFileCap);
    if (!data)
        return {};
    KeyFilePtr file(g_key_file_new());
    // A file that is not valid key-file syntax, or that lacks the [Desktop Entry] group, gives an
    // empty ShortcutInfo, just like an unreadable file.
    if (!g_key_file_load_from_data(file.get(), data->constData(), gsize(data->size()), G_KEY_FILE_NONE,
                                   nullptr) ||
        !g_key_file_has_group(file.get(), kDesktopGroup))
        return {};

    ShortcutInfo info;
    info.FullName = path;
    // Desktop entries carry no window style, so "1" (normal window) is filled in.
    info.WindowStyle = QStringLiteral("1");
    // Link entries keep their target under URL; every other type uses Exec. The first Exec word
    // becomes the target, and the rest are joined back into one argument string. An Exec value
    // with an unclosed quote, or with no words, leaves TargetPath empty.
    if (keyString(file.get(), "Type") == u"Link") {
        info.TargetPath = keyString(file.get(), "URL");
    } else if (const std::optional<QStringList> argv = icons::splitDesktopExec(keyString(file.get(), "Exec"));
               argv && !argv->isEmpty()) {
        info.TargetPath = argv->first();
        info.Arguments = joinArguments(argv->mid(1));
    }
    info.WorkingDirectory = keyString(file.get(), "Path");
    // Comment is read for the current locale, falling back to the untranslated key.
    GCharPtr comment(g_key_file_get_locale_string(file.get(), kDesktopGroup, "Comment", nullptr, nullptr));
    if (comment)
        info.Description = QString::fromUtf8(comment.get());
    const QString icon = keyString(file.get(), "Icon");
    if (!icon.isEmpty())
        info.IconLocation = icon + QStringLiteral(", 0");
    return info;
}

// ---- .url ----

QString hotkeyText(quint16 hotkey);

ShortcutInfo readInternetShortcut(const QString& path) {
    const std::optional<QByteArray> data = icons::readRegularFile(path, kShortcutFileCap);
    if (!data)
        return {};
    QHash<QString, QString> values;
    bool inSection = false;
    // Lines are split on "\n" and then trimmed, so CRLF line endings lose their "\r" as well.
    const QString text = ProfileFile::decodeFileText(*data);
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            // Only keys under [InternetShortcut] count, and the section name is matched
            // case-insensitively. Any later section header turns inSection off again.
            inSection = line.compare(u"[InternetShortcut]", Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines without "=" and lines that start with it, whose key would be empty.
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toString().toLower();
        // Keys are lowercased and the first occurrence wins: URL=a followed by url=b keeps a.
        if (!values.contains(key))
            values.insert(key, line.mid(eq + 1).trimmed().toString());
    }
    const QString url = values.value(QStringLiteral("url"));
    // Without a URL the file is not treated as a shortcut at all.
    if (url.isEmpty())
        return {};

    ShortcutInfo info;
    info.FullName = path;
    info.TargetPath = url;
    info.WorkingDirectory = values.value(QStringLiteral("workingdirectory"));
    const QString iconFile = values.value(QStringLiteral("iconfile"));
    // An unparseable IconIndex becomes 0; IconFile=x.ico with IconIndex=3 gives "x.ico, 3".
    if (!iconFile.isEmpty())
        info.IconLocation =
            iconFile + QStringLiteral(", ") +
            QString::number(ProfileFile::parseInt(values.value(QStringLiteral("iconindex")), 0));
    if (const QString hotkey = values.value(QStringLiteral("hotkey")); !hotkey.isEmpty())
        info.Hotkey = hotkeyText(quint16(ProfileFile::parseInt(hotkey, 0)));
    if (const QString show = values.value(QStringLiteral("showcommand")); !show.isEmpty())
        info.WindowStyle = QString::number(ProfileFile::parseInt(show, 1));
    return info;
}

// ---- .lnk ----

// Text in the Japanese Windows code page; bytes that are not CP932 become U+FFFD.
QString fromCp932(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return {};
    // The target is UTF-16LE so that the output buffer can be wrapped as QChars directly.
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    // When iconv offers no CP932 converter, the bytes are read as Latin-1 instead.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);
    // The buffer holds two output bytes per input byte plus slack. Each skipped byte writes one
    // two-byte replacement, and the loop stops when fewer than two bytes remain.
    QByteArray out(bytes.size() * 2 + 4, Qt::Uninitialized);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* outPtr = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        // A call that does not fail has converted all remaining input, so the loop ends.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != size_t(-1))
            break;
        // When output room runs out, conversion stops and keeps the text written so far.
        if (errno == E2BIG || outLeft < 2)
            break;
        // Not CP932 (or cut in the middle of a character): mark the byte and go on.
        *outPtr++ = char(0xfd);
        *outPtr++ = char(0xff);
        outLeft -= 2;
        ++in;
        --inLeft;
        // Resets the converter's shift state after the skipped byte, so the next character starts
        // clean.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    const qsizetype written = outPtr - out.data();
    // written / 2 counts whole UTF-16 units; the converter and the replacement bytes both write in
    // two-byte units.
    return QString(reinterpret_cast<const QChar*>(out.constData()), written / 2);
}

QString fromUtf16Le(QByteArrayView bytes) {
    // An odd trailing byte is dropped by the size / 2 division.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(quint8(bytes[2 * i]) | (quint8(bytes[2 * i + 1]) << 8)));
    return text;
}

// Every read is checked against the bytes at hand: a short or lying file stops the reading, never
// reads beyond its end.
class Bytes {
public:
    explicit Bytes(QByteArrayView data) : m_data(data) {}
    qsizetype size() const { return m_data.size(); }
    // The check is written as length <= size - offset rather than offset + length <= size, so a
    // huge length cannot overflow the sum. has(size, 0) is true, which allows an empty read at the
    // very end.
    bool has(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= m_data.size() && length <= m_data.size() - offset;
    }
    std::optional<quint32> u32(qint64 offset) const {
        if (!has(offset, 4))
            return std::nullopt;
        const auto* p = reinterpret_cast<const quint8*>(m_data.data() + offset);
        // Little-endian: byte 0 is the lowest.
        return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
    }
    std::optional<quint16> u16(qint64 offset) const {
        if (!has(offset, 2))
            return std::nullopt;
        const auto* p = reinterpret_cast<const quint8*>(m_data.data() + offset);
        return quint16(p[0] | p[1] << 8);
    }
    // sliced does not check bounds, so every call here must first pass a has check on the same
    // range.
    QByteArrayView view(qint64 offset, qint64 length) const { return m_data.sliced(offset, length); }
    Bytes sub(qint64 offset, qint64 length) const { return Bytes(view(offset, length)); }
    // A NUL-terminated string starting at `offset`; nothing when it does not end inside the bytes.
    std::optional<QString> ansiZ(qint64 offset) const {
        if (!has(offset, 0))
            return std::nullopt;
        // Finds the first NUL at or after offset; a string running to the end of the bytes gives
        // nothing.
        const qsizetype end = m_data.indexOf('\0', offset);
        if (end < 0)
            return std::nullopt;
        return fromCp932(m_data.sliced(offset, end - offset));
    }
    std::optional<QString> utf16Z(qint64 offset) const {
        // The terminator must be two zero bytes at an even distance from offset, so a zero high
        // byte inside a character does not end the string.
        for (qint64 at = offset; has(at, 2); at += 2) {
            if (m_data[at] == 0 && m_data[at + 1] == 0)
                return fromUtf16Le(m_data.sliced(offset, at - offset));
        }
        return std::nullopt;
    }

private:
    QByteArrayView m_data;
};

// Bits of the flags word at header offset 20; only the ones this reader uses are listed.
enum LinkFlag : quint32 {
    HasLinkTargetIdList = 1u << 0,
    HasLinkInfo = 1u << 1,
    HasName = 1u << 2,
    HasRelativePath = 1u << 3,
    HasWorkingDir = 1u << 4,
    HasArguments = 1u << 5,
    HasIconLocation = 1u << 6,
    IsUnicode = 1u << 7,
    ForceNoLinkInfo = 1u << 8,
    HasExpString = 1u << 9,
    HasExpIcon = 1u << 14,
};

constexpr qint64 kHeaderSize = 0x4C;
constexpr std::array<quint8, 16> kLinkClsid{0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                            0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
constexpr quint32 kEnvironmentBlock = 0xA0000001;
constexpr quint32 kIconEnvironmentBlock = 0xA0000007;

// The target a LinkInfo structure names: a local path, or a path on a network share.
std::optional<QString> linkInfoTarget(const Bytes& info) {
    // Offsets are relative to the start of the LinkInfo structure, because info is a sub-view that
    // begins there.
    const auto headerSize = info.u32(4);
    const auto flags = info.u32(8);
    const auto localBaseOffset = info.u32(16);
    const auto networkOffset = info.u32(20);
    const auto suffixOffset = info.u32(24);
    if (!headerSize || !flags || !localBaseOffset || !networkOffset || !suffixOffset || *headerSize < 0x1C)
        return std::nullopt;
    // A header of 0x24 bytes or more carries Unicode offsets at 28 and 32. A zero there, or a read
    // that fails, means the ANSI string is used instead.
    const bool unicodeOffsets = *headerSize >= 0x24;
    const quint32 localBaseOffsetW = unicodeOffsets ? info.u32(28).value_or(0) : 0;
    const quint32 suffixOffsetW = unicodeOffsets ? info.u32(32).value_or(0) : 0;
    const std::optional<QString> suffix =
        suffixOffsetW ? info.utf16Z(suffixOffsetW) : info.ansiZ(*suffixOffset);
    if (!suffix)
        return std::nullopt;

    if (*flags & 0x1) { // VolumeIDAndLocalBasePath
        const std::optional<QString> base =
            localBaseOffsetW ? info.utf16Z(localBaseOffsetW) : info.ansiZ(*localBaseOffset);
        if (!base)
            return std::nullopt;
        // The local base path and the suffix are joined as they are, without adding a separator.
        return *base + *suffix;
    }
    if (*flags & 0x2) { // CommonNetworkRelativeLinkAndPathSuffix
        const auto size = info.u32(*networkOffset);
        if (!size || *size < 0x14 || !info.has(*networkOffset, *size))
            return std::nullopt;
        const Bytes network = info.sub(*networkOffset, *size);
        const auto netNameOffset = network.u32(8);
        if (!netNameOffset)
            return std::nullopt;
        // When the net name offset is beyond 0x14, the structure also carries a Unicode net name
        // offset at 0x14.
        const quint32 netNameOffsetW = *netNameOffset > 0x14 ? network.u32(0x14).value_or(0) : 0;
        const std::optional<QString> netName =
            netNameOffsetW ? network.utf16Z(netNameOffsetW) : network.ansiZ(*netNameOffset);
        if (!netName)
            return std::nullopt;
        // The share name and the suffix are joined with a backslash, unless the suffix is empty.
        return suffix->isEmpty() ? *netName : *netName + u'\\' + *suffix;
    }
    return std::nullopt;
}

// A 260-character path of an environment-variable block (Unicode when given, else ANSI).
QString environmentBlockPath(const Bytes& block) {
    // The block holds a 260-byte ANSI path at offset 8, followed by a 520-byte Unicode path. The
    // Unicode path wins when it is not empty.
    if (!block.has(8, 260 + 520))
        return {};
    if (const std::optional<QString> wide = block.sub(8 + 260, 520).utf16Z(0); wide && !wide->isEmpty())
        return *wide;
    return block.sub(8, 260).ansiZ(0).value_or(QString());
}

ShortcutInfo readShellLink(const QString& path) {
    const std::optional<QByteArray> data = icons::readRegularFile(path, kShortcutFileCap);
    if (!data)
        return {};
    const Bytes file(*data);
    // Checks the header size field, that the file holds a full header, and the 16-byte class id at
    // offset 4, before any other field is read.
    if (file.u32(0) != quint32(kHeaderSize) || !file.has(0, kHeaderSize) ||
        file.view(4, 16) != QByteArrayView(kLinkClsid.data(), kLinkClsid.size()))
        return {};

    ShortcutInfo info;
    info.FullName = path;
    // has(0, kHeaderSize) above covers offsets 20 to 65, so these four reads always have a value.
    const quint32 flags = *file.u32(20);
    const qint32 iconIndex = qint32(*file.u32(56));
    info.WindowStyle = QString::number(*file.u32(60));
    info.Hotkey = hotkeyText(*file.u16(64));

    QString linkTarget, environmentTarget, relativePath, iconLocation, environmentIcon;
    bool haveIcon = false;
    // Every exit after the header goes through finish, so a file cut short still gives whatever
    // was read so far. The target is taken from LinkInfo first, then from the environment block,
    // then from the relative path. An icon index is written only when some icon location is known.
    auto finish = [&] {
        info.TargetPath = !linkTarget.isEmpty()          ? linkTarget
                          : !environmentTarget.isEmpty() ? environmentTarget
                                                         : relativePath;
        if (!haveIcon && !environmentIcon.isEmpty()) {
            iconLocation = environmentIcon;
            haveIcon = true;
        }
        if (haveIcon)
            info.IconLocation = iconLocation + QStringLiteral(", ") + QString::number(iconIndex);
        return info;
    };

    qint64 pos = kHeaderSize;
    // The ID list is skipped, not read. Its u16 size counts the bytes after the size field itself,
    // hence pos += 2 + size.
    if (flags & HasLinkTargetIdList) {
        const auto size = file.u16(pos);
        if (!size || !file.has(pos + 2, *size))
            return finish();
        pos += 2 + *size;
    }
    if (flags & HasLinkInfo) {
        const auto size = file.u32(pos);
        // The LinkInfo size includes its own 4-byte size field, so pos moves by exactly size.
        if (!size || *size < 0x1C || !file.has(pos, *size))
            return finish();
        // With ForceNoLinkInfo the block is still skipped, but its path is not used as the target.
        if (!(flags & ForceNoLinkInfo))
            linkTarget = linkInfoTarget(file.sub(pos, *size)).value_or(QString());
        pos += *size;
    }

    const bool unicode = flags & IsUnicode;
    // The strings follow in this fixed order. Each present string is a u16 character count
    // followed by the characters, two bytes each when IsUnicode is set: count 5 means 10 bytes.
    const std::array<std::pair<LinkFlag, QString*>, 5> strings{{
        {HasName, &info.Description},
        {HasRelativePath, &relativePath},
        {HasWorkingDir, &info.WorkingDirectory},
        {HasArguments, &info.Arguments},
        {HasIconLocation, &iconLocation},
    }};
    for (const auto& [flag, field] : strings) {
        if (!(flags & flag))
            continue;
        const auto count = file.u16(pos);
        // A count that cannot be read gives -1, which has rejects. A count of 0 is a valid empty
        // string.
        const qint64 bytes = count ? qint64(*count) * (unicode ? 2 : 1) : -1;
        if (!count || !file.has(pos + 2, bytes))
            return finish();
        const QByteArrayView text = file.view(pos + 2, bytes);
        *field = unicode ? fromUtf16Le(text) : fromCp932(text);
        // A present but empty icon location still sets haveIcon, so the environment icon does not
        // replace it.
        if (flag == HasIconLocation)
            haveIcon = true;
        pos += 2 + bytes;
    }

    // Extra data blocks, up to the terminal block (a size below 4).
    while (true) {
        // Each block's size includes its 8-byte size and signature. The loop ends at the terminal
        // block, at a block that would run past the file, or at the end of the file. Blocks with
        // other signatures are skipped.
        const auto size = file.u32(pos);
        if (!size || *size < 8 || !file.has(pos, *size))
            break;
        const Bytes block = file.sub(pos, *size);
        // The block is at least 8 bytes long, so the signature read at offset 4 always has a
        // value.
        const quint32 signature = *block.u32(4);
        if (signature == kEnvironmentBlock && (flags & HasExpString))
            environmentTarget = environmentBlockPath(block);
        else if (signature == kIconEnvironmentBlock && (flags & HasExpIcon))
            environmentIcon = environmentBlockPath(block);
        pos += *size;
    }
    return finish();
}

// A hot key word (virtual key in the low byte, Shift 1 / Ctrl 2 / Alt 4 in the high byte) as key sequence
// text; empty when no key is set or the key has no name.
QString hotkeyText(quint16 hotkey) {
    // For example, 0x0341 is key 0x41 ("A") with modifiers 3 (Shift and Ctrl), and gives
    // "Ctrl+Shift+A". Modifiers are always written in the order Ctrl, Alt, Shift, whatever their
    // bit order.
    const int key = hotkey & 0xff;
    const int modifiers = hotkey >> 8;
    QString name;
    // Digits and letters name themselves. 0x70 gives F1, up to 0x87 for F24. 0x60 to 0x69 give
    // Num+0 to Num+9.
    if ((key >= 0x30 && key <= 0x39) || (key >= 0x41 && key <= 0x5A))
        name = QChar(key);
    else if (key >= 0x70 && key <= 0x87)
        name = QStringLiteral("F%1").arg(key - 0x6F);
    else if (key >= 0x60 && key <= 0x69)
        name = QStringLiteral("Num+%1").arg(key - 0x60);
    else {
        static const QHash<int, QString> kNames{
            {0x08, QStringLiteral("Backspace")}, {0x09, QStringLiteral("Tab")},
            {0x0D, QStringLiteral("Return")},    {0x13, QStringLiteral("Pause")},
            {0x1B, QStringLiteral("Esc")},       {0x20, QStringLiteral("Space")},
            {0x21, QStringLiteral("PgUp")},      {0x22, QStringLiteral("PgDown")},
            {0x23, QStringLiteral("End")},       {0x24, QStringLiteral("Home")},
            {0x25, QStringLiteral("Left")},      {0x26, QStringLiteral("Up")},
            {0x27, QStringLiteral("Right")},     {0x28, QStringLiteral("Down")},
            {0x2C, QStringLiteral("Print")},     {0x2D, QStringLiteral("Ins")},
            {0x2E, QStringLiteral("Del")},       {0x6A, QStringLiteral("Num+*")},
            {0x6B, QStringLiteral("Num++")},     {0x6D, QStringLiteral("Num+-")},
            {0x6E, QStringLiteral("Num+.")},     {0x6F, QStringLiteral("Num+/")},
            {0x90, QStringLiteral("NumLock")},   {0x91, QStringLiteral("ScrollLock")},
            {0xBA, QStringLiteral(";")},         {0xBB, QStringLiteral("=")},
            {0xBC, QStringLiteral(",")},         {0xBD, QStringLiteral("-")},
            {0xBE, QStringLiteral(".")},         {0xBF, QStringLiteral("/")},
            {0xC0, QStringLiteral("`")},         {0xDB, QStringLiteral("[")},
            {0xDC, QStringLiteral("\\")},        {0xDD, QStringLiteral("]")},
            {0xDE, QStringLiteral("'")},
        };
        name = kNames.value(key);
    }
    // A key with no name gives empty text even when modifiers are set; a hotkey of 0 gives empty
    // text as well.
    if (name.isEmpty())
        return {};
    QString text;
    if (modifiers & 0x2)
        text += QStringLiteral("Ctrl+");
    if (modifiers & 0x4)
        text += QStringLiteral("Alt+");
    if (modifiers & 0x1)
        text += QStringLiteral("Shift+");
    return text + name;
}

// The icon a new launcher shows: the one the desktop already uses for the program, else a generic one.
QString launcherIcon(const QString& target) {
    // When the desktop knows no icon for the target, a folder gets "folder" and anything else,
    // including a missing path, gets the generic executable icon.
    const QString icon = icons::ProgramIconIndex::system().iconFor(target);
    if (!icon.isEmpty())
        return icon;
    return QFileInfo(target).isDir() ? QStringLiteral("folder") : QStringLiteral("application-x-executable");
}

} // namespace

namespace icons {

// Splits an Exec value into words by hand. Inside double quotes a backslash escapes only ", `, $
// and itself, and backslash-newline disappears. Single quotes are literal. Outside quotes a
// backslash takes the next character as it is. The result is nullopt only for an unclosed quote.
std::optional<QStringList> splitDesktopExec(const QString& exec) {
    QStringList argv;
    QString current;
    bool inWord = false;
    const qsizetype n = exec.size();
    // "%%" is a percent sign and a field code stands for nothing here: there are no files to pass.
    auto percent = [&](qsizetype& i) {
        // A lone "%" at the very end stays as a literal percent sign.
        if (i + 1 >= n) {
            current += u'%';
            inWord = true;
            return;
        }
        const QChar code = exec[i + 1];
        // The code character is consumed whatever it is. "app %U" gives just ["app"], because %U
        // adds nothing and starts no word; "a%fb" gives "ab".
        ++i;
        // Field codes, and unknown codes as GIO has it, leave nothing behind.
        if (code == u'%') {
            current += u'%';
            inWord = true;
        }
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = exec[i];
        if (c == u' ' || c == u'\t' || c == u'\n') {
            if (inWord)
                argv.append(current);
            current.clear();
            inWord = false;
        } else if (c == u'#' && !inWord && current.isEmpty()) {
            // A word starting with "#" opens a comment up to the line's end, as GIO's parser has it.
            while (i + 1 < n && exec[i + 1] != u'\n')
                ++i;
        } else if (c == u'"') {
            // A quote starts a word even if nothing follows inside it, so "" gives an empty
            // argument.
            inWord = true;
            for (++i;; ++i) {
                if (i >= n)
                    return std::nullopt;
                const QChar q = exec[i];
                if (q == u'"')
                    break;
                if (q == u'\\' && i + 1 < n &&
                    (exec[i + 1] == u'"' || exec[i + 1] == u'`' || exec[i + 1] == u'$' ||
                     exec[i + 1] == u'\\')) {
                    current += exec[++i];
                } else if (q == u'\\' && i + 1 < n && exec[i + 1] == u'\n') {
                    // Backslash-newline inside double quotes is a line continuation and adds
                    // nothing.
                    ++i;
                } else if (q == u'%') {
                    percent(i);
                } else {
                    current += q;
                }
            }
        } else if (c == u'\'') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= n)
                    return std::nullopt;
                if (exec[i] == u'\'')
                    break;
                if (exec[i] == u'%')
                    percent(i);
                else
                    current += exec[i];
            }
        } else if (c == u'\\') {
            // A backslash before a newline removes both. A lone backslash at the very end is
            // dropped.
            if (i + 1 < n) {
                if (exec[i + 1] != u'\n') {
                    current += exec[i + 1];
                    inWord = true;
                }
                ++i;
            }
        } else if (c == u'%') {
            percent(i);
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        argv.append(current);
    return argv;
}

} // namespace icons

ShortcutInfo readShortcut(const QString& path) {
    if (path.isEmpty())
        return {};
    // A name with no known extension gets ".lnk" appended, so "foo" reads "foo.lnk". The extension
    // tests ignore case, so "A.URL" goes to the .url reader.
    QString file = path;
    const QString tail = file.right(4).toLower();
    const bool desktop = file.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive);
    if (tail != u".lnk" && tail != u".url" && !desktop)
        file += QStringLiteral(".lnk");
    if (desktop)
        return readDesktopEntry(file);
    if (file.right(4).toLower() == u".url")
        return readInternetShortcut(file);
    return readShellLink(file);
}

QString shortcutPath(const QString& name, const QString& folder) {
    if (name.isEmpty() || folder.isEmpty())
        return {};
    QString fileName = name;
    // Slashes and NUL become underscores, so the name cannot leave the folder or cut the path
    // short: "a/b" in "/x" gives "/x/a_b.desktop".
    fileName.replace(u'/', u'_').replace(QChar(0), u'_');
    return folder + (folder.endsWith(u'/') ? QString() : QStringLiteral("/")) + fileName +
           QStringLiteral(".desktop");
}

ShortcutPlace shortcutPlace(const QString& path) {
    // lstat judges a symbolic link itself instead of following it. Only a missing entry counts as
    // Free; any other lstat failure, such as a permission error, counts as Taken.
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return errno == ENOENT ? ShortcutPlace::Free : ShortcutPlace::Taken;
    // Whatever else is there (a link, a folder, a FIFO) is not ours to replace unasked.
    if (!S_ISREG(st.st_mode))
        return ShortcutPlace::Taken;
    const std::optional<QByteArray> data = icons::readRegularFile(path, kShortcutFileCap);
    if (!data)
        return ShortcutPlace::Taken;
    KeyFilePtr file(g_key_file_new());
    // Own requires the file to parse and the mark key to read as true. A missing or non-boolean
    // mark gives Taken.
    const bool own = g_key_file_load_from_data(file.get(), data->constData(), gsize(data->size()),
                                               G_KEY_FILE_NONE, nullptr) &&
                     g_key_file_get_boolean(file.get(), kDesktopGroup, kOwnMark, nullptr);
    return own ? ShortcutPlace::Own : ShortcutPlace::Taken;
}

bool makeShortcut(const QString& target, const QString& name, const QString& folder,
                  const QString& workingFolder, const QString& fileName) {
    // When fileName is given it names the file, while name still goes into Name. An empty folder
    // makes path empty and ends here.
    const QString path = shortcutPath(fileName.isEmpty() ? name : fileName, folder);
    if (name.isEmpty() || path.isEmpty() || target.isEmpty())
        return false;

    // A new entry from nothing: keys of an entry that was there before (MimeType, NoDisplay, actions,
    // translated names) would make it something else than a plain launcher of the target.
    KeyFilePtr file(g_key_file_new());
    g_key_file_set_string(file.get(), kDesktopGroup, "Type", "Application");
    g_key_file_set_string(file.get(), kDesktopGroup, "Name", name.toUtf8().constData());
    // Only the target becomes Exec, quoted and %-escaped by execArgument. When readDesktopEntry
    // reads it back through splitDesktopExec, it gets the same single word.
    g_key_file_set_string(file.get(), kDesktopGroup, "Exec", execArgument(target).toUtf8().constData());
    if (!workingFolder.isEmpty())
        g_key_file_set_string(file.get(), kDesktopGroup, "Path", workingFolder.toUtf8().constData());
    g_key_file_set_string(file.get(), kDesktopGroup, "Icon", launcherIcon(target).toUtf8().constData());
    g_key_file_set_boolean(file.get(), kDesktopGroup, "Terminal", FALSE);
    g_key_file_set_boolean(file.get(), kDesktopGroup, kOwnMark, TRUE);

    gsize length = 0;
    // The length from g_key_file_to_data is passed on, so the write does not depend on a
    // terminator.
    GCharPtr text(g_key_file_to_data(file.get(), &length, nullptr));
    if (!text)
        return false;
    // Written beside and renamed over, so a reader never sees half a file. Executable, as desktops want
    // launchers the user made to be before they start them.
    return g_file_set_contents_full(QFile::encodeName(path).constData(), text.get(), gssize(length),
                                    G_FILE_SET_CONTENTS_CONSISTENT, 0755, nullptr);
}
