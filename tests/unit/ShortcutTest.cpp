// Before any Qt header: Qt's "signals" keyword clashes with a GIO field name.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "Sandbox.h"
#include "TestFiles.h"
#include "items/Shortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Prints QString values as quoted text in gtest failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Prints every field with its name, so a failed comparison of whole ShortcutInfo values shows
// which field differs.
static void PrintTo(const ShortcutInfo& s, std::ostream* os) {
    *os << "{Arguments=\"" << s.Arguments.toStdString() << "\" Description=\"" << s.Description.toStdString()
        << "\" FullName=\"" << s.FullName.toStdString() << "\" IconLocation=\""
        << s.IconLocation.toStdString() << "\" Hotkey=\"" << s.Hotkey.toStdString() << "\" TargetPath=\""
        << s.TargetPath.toStdString() << "\" WindowStyle=\"" << s.WindowStyle.toStdString()
        << "\" WorkingDirectory=\"" << s.WorkingDirectory.toStdString() << "\"}";
}

namespace {

// ---- a Shell Link file, assembled from its published layout ----

void put16(QByteArray& out, quint32 v) {
    // Little-endian, low byte first; only the low 16 bits of v are written, so callers must pass
    // lengths that fit.
    out.append(char(v & 0xff)).append(char((v >> 8) & 0xff));
}
// The low half is written before the high half, so 0x4C comes out as the bytes 4C 00 00 00.
void put32(QByteArray& out, quint32 v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}
// Overwrites the four bytes at offset `at` without changing the array's size, so a length can be
// falsified in a link that is already built.
void set32(QByteArray& bytes, qsizetype at, quint32 v) {
    QByteArray le;
    put32(le, v);
    bytes.replace(at, 4, le);
}
// Each UTF-16 code unit is written little-endian, with no terminator; a character outside the BMP
// is already two surrogate units in a QString and comes out as four bytes.
QByteArray utf16(const QString& text) {
    QByteArray out;
    for (const QChar c : text)
        put16(out, c.unicode());
    return out;
}

// These are bits of the link's flags word. Lnk::bytes sets the presence bits itself, while the
// tests set kForceNoLinkInfo, kHasExpString and kHasExpIcon through extraFlags.
enum : quint32 {
    kHasIdList = 1u << 0,
    kHasLinkInfo = 1u << 1,
    kHasName = 1u << 2,
    kHasRelativePath = 1u << 3,
    kHasWorkingDir = 1u << 4,
    kHasArguments = 1u << 5,
    kHasIconLocation = 1u << 6,
    kIsUnicode = 1u << 7,
    kForceNoLinkInfo = 1u << 8,
    kHasExpString = 1u << 9,
    kHasExpIcon = 1u << 14,
};

// LinkInfo for a local path. ANSI strings are given as the bytes on disk; with `wide`, the Unicode
// fields are added and take precedence.
QByteArray localLinkInfo(const QByteArray& base, const QByteArray& suffix,
                         const std::optional<std::pair<QString, QString>>& wide = std::nullopt) {
    // The header is seven 32-bit fields, 0x1C bytes; the Unicode variant adds two more offsets,
    // 0x1C + 8 = 0x24.
    const quint32 headerSize = wide ? 0x24 : 0x1C;
    // The volume block is four 32-bit fields plus one zero byte, 16 + 1 = 0x11 bytes, and its
    // first field is its own size.
    QByteArray volume;
    put32(volume, 0x11);
    put32(volume, 3);
    put32(volume, 0x1234abcd);
    put32(volume, 0x10);
    volume.append('\0');
    QByteArray tail = volume;
    // Offsets count from the start of the LinkInfo, so each one adds headerSize to the bytes
    // already in tail; without `wide`, the base path starts at 0x1C + 0x11 = 0x2D.
    const quint32 baseOffset = headerSize + quint32(tail.size());
    // ANSI strings end in one zero byte; the UTF-16 strings below end in two.
    tail.append(base).append('\0');
    const quint32 suffixOffset = headerSize + quint32(tail.size());
    tail.append(suffix).append('\0');
    quint32 baseOffsetW = 0, suffixOffsetW = 0;
    if (wide) {
        baseOffsetW = headerSize + quint32(tail.size());
        tail.append(utf16(wide->first)).append(2, '\0');
        suffixOffsetW = headerSize + quint32(tail.size());
        tail.append(utf16(wide->second)).append(2, '\0');
    }
    QByteArray out;
    // The first field is the whole LinkInfo size, header plus tail, and LnkLengthsThatLie
    // overwrites exactly this field.
    put32(out, headerSize + quint32(tail.size()));
    put32(out, headerSize);
    put32(out, 0x1); // VolumeIDAndLocalBasePath
    // The volume block follows the header, so its offset is headerSize; the zero written after
    // baseOffset leaves out the network block offset.
    put32(out, headerSize);
    put32(out, baseOffset);
    put32(out, 0);
    put32(out, suffixOffset);
    if (wide) {
        put32(out, baseOffsetW);
        put32(out, suffixOffsetW);
    }
    return out + tail;
}

QByteArray networkLinkInfo(const QByteArray& netName, const QByteArray& suffix) {
    QByteArray network;
    // The network block header is five 32-bit fields, 0x14 bytes, followed by the name and its
    // terminator, so its size is 0x14 + name + 1.
    put32(network, quint32(0x14 + netName.size() + 1));
    put32(network, 0x2);
    put32(network, 0x14);
    put32(network, 0);
    put32(network, 0x00020000);
    network.append(netName).append('\0');
    QByteArray out;
    const quint32 headerSize = 0x1C;
    // The total counts the header, the network block, the suffix and the suffix's terminating
    // zero.
    put32(out, quint32(headerSize + network.size() + suffix.size() + 1));
    put32(out, headerSize);
    put32(out, 0x2); // CommonNetworkRelativeLinkAndPathSuffix
    // Volume and base-path offsets are zero because only the network part and the suffix exist;
    // the network block follows the header, and the suffix follows the network block.
    put32(out, 0);
    put32(out, 0);
    put32(out, headerSize);
    put32(out, quint32(headerSize + network.size()));
    return out + network + suffix + '\0';
}

// An environment-variable data block (also the layout of the icon one).
QByteArray environmentBlock(quint32 signature, const QString& path) {
    QByteArray out;
    // 0x314 = 788 bytes: 8 for size and signature, 260 for the ANSI copy and 520 for the UTF-16
    // copy.
    put32(out, 0x314);
    put32(out, signature);
    QByteArray ansi = path.toLatin1();
    // The copy is padded with zeros to 260 bytes; a longer path would be cut by resize.
    ansi.resize(260, '\0');
    QByteArray wide = utf16(path);
    wide.resize(520, '\0');
    return out + ansi + wide;
}

// A Shell Link described field by field and written out by bytes(). An empty idList or linkInfo,
// or a string left unset, leaves that part and its flag bit out of the file.
struct Lnk {
    quint32 extraFlags = 0;
    quint32 showCommand = 1;
    quint16 hotkey = 0;
    qint32 iconIndex = 0;
    QByteArray idList, linkInfo, extra;
    // unicode sets the kIsUnicode flag and decides how string lengths are counted, so strings
    // assigned directly must already be in the matching encoding.
    bool unicode = true;
    // As stored: UTF-16LE text when unicode, else the ANSI bytes.
    std::optional<QByteArray> name, relativePath, workingDir, arguments, iconLocation;
    // Where each part starts in the built file.
    mutable QHash<QString, qsizetype> at;

    // Encodes a string to match the unicode setting, so a test can set a field without caring
    // which mode is on.
    std::optional<QByteArray> text(const QString& s) const { return unicode ? utf16(s) : s.toLatin1(); }

    // Besides returning the bytes, this fills the mutable `at` map with the offset of each part
    // written, so tests read the offsets only after calling it.
    QByteArray bytes() const {
        quint32 flags = extraFlags | (unicode ? quint32(kIsUnicode) : 0u);
        if (!idList.isEmpty())
            flags |= kHasIdList;
        if (!linkInfo.isEmpty())
            flags |= kHasLinkInfo;
        const std::array<std::pair<quint32, const std::optional<QByteArray>*>, 5> strings{{
            {kHasName, &name},
            {kHasRelativePath, &relativePath},
            {kHasWorkingDir, &workingDir},
            {kHasArguments, &arguments},
            {kHasIconLocation, &iconLocation},
        }};
        for (const auto& [flag, value] : strings) {
            if (*value)
                flags |= flag;
        }
        // The fixed header is 4+16+4+4+24+4+4+4+2+10 = 76 = 0x4C bytes; any change here must keep
        // that sum equal to the size written first.
        QByteArray out;
        put32(out, 0x4C);
        out.append(QByteArray::fromHex("0114020000000000c000000000000046"));
        put32(out, flags);
        put32(out, 0x20);
        out.append(24, '\0');
        put32(out, 0);
        put32(out, quint32(iconIndex));
        put32(out, showCommand);
        put16(out, hotkey);
        out.append(10, '\0');
        if (!idList.isEmpty()) {
            at["idlist"] = out.size();
            // The stored size counts only the ID list's bytes, not the two size bytes in front of
            // it.
            put16(out, quint32(idList.size()));
            out.append(idList);
        }
        if (!linkInfo.isEmpty()) {
            at["linkinfo"] = out.size();
            out.append(linkInfo);
        }
        const char* names[] = {"name", "relative", "workingdir", "arguments", "icon"};
        // Strings are written in the order name, relative path, working folder, arguments, icon
        // location, and the truncation cases in LnkLengthsThatLie depend on that order.
        for (size_t i = 0; i < strings.size(); ++i) {
            const std::optional<QByteArray>& value = *strings[i].second;
            if (!value)
                continue;
            at[names[i]] = out.size();
            // The length is in characters: half the UTF-16 bytes in Unicode mode, the byte count
            // otherwise. The strings carry no terminator.
            put16(out, quint32(unicode ? value->size() / 2 : value->size()));
            out.append(*value);
        }
        // The offset is recorded even when `extra` is empty, so at["extra"] always marks where the
        // extra data begins.
        at["extra"] = out.size();
        out.append(extra);
        // Four zero bytes close the extra data after whatever blocks `extra` holds.
        put32(out, 0);
        return out;
    }
};

// A link as Windows writes one for a program: every part present, Unicode strings.
Lnk fullLink() {
    Lnk l;
    l.showCommand = 3;
    // The hotkey 0x0641 and window style 3 reappear in fullLinkInfo as "Ctrl+Alt+A" and "3".
    l.hotkey = 0x0641;
    l.iconIndex = 21;
    l.idList = QByteArray(40, '\x11');
    // The relative path below names a different path, so a TargetPath equal to this one shows that
    // the link info takes precedence.
    l.linkInfo = localLinkInfo("C:\\Program Files\\App\\app.exe", "");
    l.name = utf16(QStringLiteral("アプリの説明"));
    l.relativePath = utf16(QStringLiteral("..\\App\\app.exe"));
    l.workingDir = utf16(QStringLiteral("C:\\Program Files\\App"));
    l.arguments = utf16(QStringLiteral("--open \"a b.txt\""));
    l.iconLocation = utf16(QStringLiteral("%SystemRoot%\\system32\\SHELL32.dll"));
    // Nothing from this block appears in fullLinkInfo, so its text must not reach any field.
    l.extra = environmentBlock(0xA0000009, QStringLiteral("ignored block"));
    return l;
}

// The reading expected from fullLink. FullName is the path that was read, not anything stored in
// the file.
ShortcutInfo fullLinkInfo(const QString& path) {
    ShortcutInfo s;
    s.FullName = path;
    s.TargetPath = QStringLiteral("C:\\Program Files\\App\\app.exe");
    s.Description = QStringLiteral("アプリの説明");
    s.WorkingDirectory = QStringLiteral("C:\\Program Files\\App");
    s.Arguments = QStringLiteral("--open \"a b.txt\"");
    // The icon index is appended as a comma, a space and the decimal number, so 21 gives ", 21".
    s.IconLocation = QStringLiteral("%SystemRoot%\\system32\\SHELL32.dll, 21");
    s.WindowStyle = QStringLiteral("3");
    s.Hotkey = QStringLiteral("Ctrl+Alt+A");
    return s;
}

class ShortcutFiles : public ::testing::Test {
protected:
    // Writes the bytes into the fixture's temporary folder and returns the path; reusing a name
    // overwrites the earlier file.
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        writeBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir;
};

// ---- .lnk ----

TEST_F(ShortcutFiles, LnkWithEveryPart) {
    const QString path = file(QStringLiteral("app.lnk"), fullLink().bytes());
    EXPECT_EQ(readShortcut(path), fullLinkInfo(path));
}

TEST_F(ShortcutFiles, LnkTargets) {
    struct Case {
        const char* what;
        Lnk link;
        QString target;
    };
    // Each case is built in its own block, so no Lnk field carries over from one case to the next.
    std::vector<Case> cases;
    {
        // Unicode LinkInfo fields win over the ANSI ones.
        Lnk l;
        // The ANSI base path holds question marks where a lossy code page would lose characters,
        // and the Unicode pair is expected to win.
        l.linkInfo =
            localLinkInfo("C:\\????\\x.txt", "",
                          std::make_pair(QStringLiteral("C:\\ユーザー\\文書\\"), QStringLiteral("メモ.txt")));
        cases.push_back({"unicode link info", l, QStringLiteral("C:\\ユーザー\\文書\\メモ.txt")});
    }
    {
        // Shift_JIS, with second bytes that look like backslashes: C:\ソフト\表.exe
        Lnk l;
        // The whole path must be decoded as Shift_JIS before any separator is looked for; the
        // expected target has exactly two backslashes after the drive.
        l.linkInfo = localLinkInfo(QByteArray("C:\\\x83\x5c\x83\x74\x83\x67\\\x95\x5c.exe"), "");
        cases.push_back({"shift_jis link info", l, QStringLiteral("C:\\ソフト\\表.exe")});
    }
    {
        Lnk l;
        // The base path already ends in a backslash, and the suffix is joined to it with none
        // added.
        l.linkInfo = localLinkInfo("C:\\Data\\", "report.txt");
        cases.push_back({"base and suffix", l, QStringLiteral("C:\\Data\\report.txt")});
    }
    {
        Lnk l;
        // The share name and the suffix are joined by one backslash: "\\server\share" + "\" +
        // "dir\file.txt".
        l.linkInfo = networkLinkInfo("\\\\server\\share", "dir\\file.txt");
        cases.push_back({"network share", l, QStringLiteral("\\\\server\\share\\dir\\file.txt")});
    }
    {
        Lnk l;
        // Without link info, the relative path becomes the target exactly as stored.
        l.relativePath = l.text(QStringLiteral(".\\docs\\read me.txt"));
        cases.push_back({"relative path only", l, QStringLiteral(".\\docs\\read me.txt")});
    }
    {
        Lnk l;
        // kForceNoLinkInfo makes the reader ignore LinkInfo that is present in the file.
        l.extraFlags = kForceNoLinkInfo;
        l.linkInfo = localLinkInfo("C:\\ignored.exe", "");
        l.relativePath = l.text(QStringLiteral("used.exe"));
        cases.push_back({"link info switched off", l, QStringLiteral("used.exe")});
    }
    {
        Lnk l;
        // With kHasExpString and no link info, the block's path wins over the relative path.
        l.extraFlags = kHasExpString;
        l.relativePath = l.text(QStringLiteral("notepad.exe"));
        l.extra = environmentBlock(0xA0000001, QStringLiteral("%windir%\\notepad.exe"));
        cases.push_back({"environment target", l, QStringLiteral("%windir%\\notepad.exe")});
    }
    {
        Lnk l;
        // When both are present, the link info still outranks the block.
        l.extraFlags = kHasExpString;
        l.linkInfo = localLinkInfo("C:\\Windows\\notepad.exe", "");
        l.extra = environmentBlock(0xA0000001, QStringLiteral("%windir%\\notepad.exe"));
        cases.push_back({"link info before environment", l, QStringLiteral("C:\\Windows\\notepad.exe")});
    }
    {
        Lnk l;
        // An ID list alone yields no target text, so TargetPath stays empty.
        l.idList = QByteArray(300, '\x7f');
        cases.push_back({"id list only", l, QString()});
    }
    // The counter gives each case its own file, t0.lnk, t1.lnk and so on.
    int n = 0;
    for (const Case& c : cases) {
        // Adds the case's name to every failure reported inside this iteration.
        SCOPED_TRACE(c.what);
        const QString path = file(QStringLiteral("t%1.lnk").arg(n++), c.link.bytes());
        const ShortcutInfo info = readShortcut(path);
        EXPECT_EQ(info.TargetPath, c.target);
        // FullName is the path read, whatever the file holds.
        EXPECT_EQ(info.FullName, path);
    }
}

// Strings in the ANSI code page of a Japanese system.
TEST_F(ShortcutFiles, LnkAnsiStringsAreShiftJis) {
    Lnk l;
    // Clears kIsUnicode, so the strings are stored as raw bytes and their lengths are counted in
    // bytes.
    l.unicode = false;
    l.name = QByteArray("\x83\x65\x83\x58\x83\x67");                         // テスト
    l.workingDir = QByteArray("D:\\\x83\x5c\x83\x74\x83\x67");               // D:\ソフト
    l.arguments = QByteArray("/x \"\x95\x5c.csv\"");                         // /x "表.csv"
    l.iconLocation = QByteArray("D:\\\x83\x41\x83\x43\x83\x52\x83\x93.ico"); // D:\アイコン.ico
    // A negative index is printed with its sign, ", -3".
    l.iconIndex = -3;
    const QString path = file(QStringLiteral("ansi.lnk"), l.bytes());
    const ShortcutInfo info = readShortcut(path);
    EXPECT_EQ(info.Description, QStringLiteral("テスト"));
    EXPECT_EQ(info.WorkingDirectory, QStringLiteral("D:\\ソフト"));
    EXPECT_EQ(info.Arguments, QStringLiteral("/x \"表.csv\""));
    EXPECT_EQ(info.IconLocation, QStringLiteral("D:\\アイコン.ico, -3"));
}

TEST_F(ShortcutFiles, LnkIconFromEnvironmentBlock) {
    Lnk l;
    // With kHasExpIcon and no icon location string, the icon path comes from the block and the
    // index comes from the header.
    l.extraFlags = kHasExpIcon;
    l.iconIndex = 4;
    l.extra = environmentBlock(0xA0000007, QStringLiteral("%ProgramFiles%\\App\\app.ico"));
    EXPECT_EQ(readShortcut(file(QStringLiteral("i.lnk"), l.bytes())).IconLocation,
              QStringLiteral("%ProgramFiles%\\App\\app.ico, 4"));
    // Adding a location string to the same link makes the string win over the block, while the
    // index stays 4.
    l.iconLocation = l.text(QStringLiteral("C:\\App\\app.ico"));
    EXPECT_EQ(readShortcut(file(QStringLiteral("j.lnk"), l.bytes())).IconLocation,
              QStringLiteral("C:\\App\\app.ico, 4"));
}

TEST_F(ShortcutFiles, LnkHotkeyAndWindowStyle) {
    // 0x0600 has the same high byte as 0x0641 but no key, and it reads as empty, as do 0x0000 and
    // 0x02FF. Modifiers are named in the order Ctrl, Alt, Shift.
    const struct {
        quint16 hotkey;
        const char* text;
    } hotkeys[] = {
        {0x0000, ""},         {0x0600, ""},         {0x0641, "Ctrl+Alt+A"},
        {0x0170, "Shift+F1"}, {0x0239, "Ctrl+9"},   {0x0724, "Ctrl+Alt+Shift+Home"},
        {0x0487, "Alt+F24"},  {0x022E, "Ctrl+Del"}, {0x0061, "Num+1"},
        {0x02BC, "Ctrl+,"},   {0x02FF, ""},
    };
    for (const auto& h : hotkeys) {
        // A fresh Lnk for each hotkey means only the hotkey differs between cases; each case
        // overwrites h.lnk.
        Lnk l;
        l.hotkey = h.hotkey;
        l.showCommand = 7;
        const ShortcutInfo info = readShortcut(file(QStringLiteral("h.lnk"), l.bytes()));
        // std::hex makes a failure print the hotkey in hexadecimal, matching the table.
        EXPECT_EQ(info.Hotkey, QString::fromLatin1(h.text)) << std::hex << h.hotkey;
        // The window style comes back as decimal text, here "7".
        EXPECT_EQ(info.WindowStyle, QStringLiteral("7"));
    }
}

// Cut anywhere, a link gives what was read before the cut and nothing else: each field is either
// empty or exactly what the whole file says, and once there it stays for every longer cut.
TEST_F(ShortcutFiles, LnkCutAtEveryLength) {
    const QByteArray whole = fullLink().bytes();
    const QString path = dir.filePath(QStringLiteral("cut.lnk"));
    const ShortcutInfo full = fullLinkInfo(path);
    const std::array<QString ShortcutInfo::*, 8> fields{
        &ShortcutInfo::Arguments,    &ShortcutInfo::Description,     &ShortcutInfo::FullName,
        &ShortcutInfo::IconLocation, &ShortcutInfo::Hotkey,          &ShortcutInfo::TargetPath,
        &ShortcutInfo::WindowStyle,  &ShortcutInfo::WorkingDirectory};
    std::array<bool, 8> seen{};
    // Runs from 0 up to and including the full size, so the last pass reads the complete file.
    for (qsizetype length = 0; length <= whole.size(); ++length) {
        writeBytes(path, whole.left(length));
        const ShortcutInfo info = readShortcut(path);
        // Below 0x4C bytes the header is incomplete, and everything is empty, FullName included: a
        // file that short counts as no link at all.
        if (length < 0x4C) {
            ASSERT_EQ(info, ShortcutInfo()) << length;
            continue;
        }
        for (size_t f = 0; f < fields.size(); ++f) {
            const QString& value = info.*fields[f];
            // Each field is either empty or equal to the complete file's value; a partly read
            // string must never appear.
            ASSERT_TRUE(value.isEmpty() || value == full.*fields[f]) << length << ": " << value.toStdString();
            // Once a field has appeared, it must stay for every longer cut, so a later part being
            // cut off never drops an earlier one.
            ASSERT_TRUE(!seen[f] || !value.isEmpty()) << "field " << f << " lost at " << length;
            seen[f] = seen[f] || !value.isEmpty();
        }
    }
    // After the loop the file holds the whole link, so this checks the complete reading.
    EXPECT_EQ(readShortcut(path), full);
}

// Lengths that point beyond the file or their structure stop the reading there.
TEST_F(ShortcutFiles, LnkLengthsThatLie) {
    const Lnk link = fullLink();
    // bytes() must run before `at` is copied, because it fills the mutable map as it writes.
    const QByteArray whole = link.bytes();
    const auto at = link.at;
    const QString path = dir.filePath(QStringLiteral("liar.lnk"));
    // This is what survives when reading stops right after the header: FullName, window style and
    // hotkey. The icon index alone gives no IconLocation.
    ShortcutInfo headerOnly;
    headerOnly.FullName = path;
    headerOnly.WindowStyle = QStringLiteral("3");
    headerOnly.Hotkey = QStringLiteral("Ctrl+Alt+A");
    const ShortcutInfo full = fullLinkInfo(path);
    // The link info is rejected but the later strings are still read, so the target falls back to
    // the relative path.
    ShortcutInfo noLinkTarget = full;
    noLinkTarget.TargetPath = QStringLiteral("..\\App\\app.exe");
    // The link info was read, but the name's length runs past the end of the file, so the name and
    // every string after it are lost.
    ShortcutInfo cutAtName = headerOnly;
    cutAtName.TargetPath = full.TargetPath;
    // Name, relative path and working folder come before the arguments and survive; the icon
    // location after them is lost.
    ShortcutInfo cutAtArguments = cutAtName;
    cutAtArguments.Description = full.Description;
    cutAtArguments.WorkingDirectory = full.WorkingDirectory;
    cutAtArguments.TargetPath = full.TargetPath;

    // Offset of the LinkInfo's first field, its total size.
    const qsizetype linkInfo = at["linkinfo"];
    struct Case {
        const char* what;
        std::function<void(QByteArray&)> lie;
        ShortcutInfo expected;
    } cases[] = {
        {"id list longer than the file",
         [&](QByteArray& b) { b[at["idlist"]] = '\xff', b[at["idlist"] + 1] = '\xff'; }, headerOnly},
        {"link info longer than the file", [&](QByteArray& b) { set32(b, linkInfo, 0xffffffff); },
         headerOnly},
        {"link info shorter than its header", [&](QByteArray& b) { set32(b, linkInfo, 0x10); }, headerOnly},
        {"base path beyond the link info", [&](QByteArray& b) { set32(b, linkInfo + 16, 0x7fffff00); },
         noLinkTarget},
        {"base path without its end",
         [&](QByteArray& b) {
             // This is the low byte of the LinkInfo size, which is enough because fullLink's
             // LinkInfo is 0x1C + 0x11 + 29 + 1 = 75 bytes. Filling from the base path to the end
             // with 'A' removes both terminators.
             const qsizetype size = qsizetype(b[linkInfo] & 0xff);
             for (qsizetype i = linkInfo + 0x1C + 0x11; i < linkInfo + size; ++i)
                 b[i] = 'A';
         },
         noLinkTarget},
        {"name longer than the file",
         [&](QByteArray& b) { b[at["name"]] = '\xff', b[at["name"] + 1] = '\xff'; }, cutAtName},
        {"arguments longer than the file",
         [&](QByteArray& b) { b[at["arguments"]] = '\xff', b[at["arguments"] + 1] = '\x7f'; },
         cutAtArguments},
        {"extra block longer than the file", [&](QByteArray& b) { set32(b, at["extra"], 0xfffffff0); }, full},
        {"extra block shorter than its header", [&](QByteArray& b) { set32(b, at["extra"], 5); }, full},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an untouched copy of the whole link.
        QByteArray bytes = whole;
        c.lie(bytes);
        writeBytes(path, bytes);
        EXPECT_EQ(readShortcut(path), c.expected);
    }
}

TEST_F(ShortcutFiles, NotALink) {
    QByteArray wrongClass = fullLink().bytes();
    // Byte 4 is the first byte of the 16-byte identifier after the size, so the header no longer
    // matches.
    wrongClass[4] = '\x02';
    QByteArray wrongSize = fullLink().bytes();
    // The header size field becomes 0x4D instead of 0x4C.
    wrongSize[0] = '\x4d';
    const QString fifo = dir.filePath(QStringLiteral("pipe.lnk"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(dir.filePath(QStringLiteral("folder.lnk")));
    // Wrong header, plain text, an empty file, a FIFO, a folder, a missing file and a device: each
    // must give an all-empty result, FullName included.
    const QStringList paths{
        file(QStringLiteral("class.lnk"), wrongClass),
        file(QStringLiteral("size.lnk"), wrongSize),
        file(QStringLiteral("text.lnk"), "[Desktop Entry]\nExec=/bin/true\n"),
        file(QStringLiteral("empty.lnk"), QByteArray()),
        fifo,
        dir.filePath(QStringLiteral("folder.lnk")),
        dir.filePath(QStringLiteral("missing.lnk")),
        QStringLiteral("/dev/null"),
    };
    for (const QString& path : paths) {
        // Opening a FIFO for reading can wait for a writer. within gives an empty optional when
        // the read does not come back, and the assertion reports that as blocking.
        const auto info = within(10, [path] { return readShortcut(path); });
        ASSERT_TRUE(info) << "blocked on " << path.toStdString();
        EXPECT_EQ(*info, ShortcutInfo()) << path.toStdString();
    }
}

// ---- which reader, by the name ----

TEST_F(ShortcutFiles, ExtensionRule) {
    const QString link = file(QStringLiteral("prog.lnk"), fullLink().bytes());
    const QString appended = file(QStringLiteral("notes.txt.lnk"), fullLink().bytes());
    const QString url =
        file(QStringLiteral("Site.URL"), "[InternetShortcut]\r\nURL=https://example.com/\r\n");
    const QString desktop =
        file(QStringLiteral("App.DESKTOP"), "[Desktop Entry]\nType=Application\nExec=/bin/true\n");
    const QString upper = file(QStringLiteral("UP.LNK"), fullLink().bytes());
    // Holds internet-shortcut text but has no shortcut extension, and it is used at 720.
    file(QStringLiteral("plain.txt"), "[InternetShortcut]\nURL=https://example.com/\n");

    // An empty path gives an empty result.
    EXPECT_EQ(readShortcut(QString()), ShortcutInfo());
    // A name with no extension is read with ".lnk" added, and FullName reports the file actually
    // read.
    EXPECT_EQ(readShortcut(dir.filePath(QStringLiteral("prog"))).FullName, link);
    EXPECT_EQ(readShortcut(link).FullName, link);
    EXPECT_EQ(readShortcut(upper).FullName, upper);
    // ".txt" is not a shortcut extension, so ".lnk" is appended and notes.txt.lnk is read.
    EXPECT_EQ(readShortcut(dir.filePath(QStringLiteral("notes.txt"))).FullName, appended);
    // .URL and .DESKTOP in upper case are still read by their own readers.
    EXPECT_EQ(readShortcut(url).TargetPath, QStringLiteral("https://example.com/"));
    EXPECT_EQ(readShortcut(desktop).TargetPath, QStringLiteral("/bin/true"));
    // "plain.txt" is read as "plain.txt.lnk", which does not exist.
    EXPECT_EQ(readShortcut(dir.filePath(QStringLiteral("plain.txt"))), ShortcutInfo());
    // Read as /usr/bin/env.lnk, so a program without a shortcut extension gives an empty result.
    EXPECT_EQ(readShortcut(QStringLiteral("/usr/bin/env")), ShortcutInfo());
}

// ---- .desktop ----

TEST_F(ShortcutFiles, DesktopEntryFields) {
    // Exec is split so that the first word is the target and the rest are arguments, with the %F
    // field code dropped. Path gives the working folder, Comment gives the description, and Icon
    // gets the ", 0" index.
    const QString path = file(QStringLiteral("e.desktop"), "[Desktop Entry]\n"
                                                           "Type=Application\n"
                                                           "Name=Editor\n"
                                                           "Comment=Edits text\n"
                                                           "Exec=/usr/bin/editor --new %F\n"
                                                           "Path=/home/u/work\n"
                                                           "Icon=accessories-text-editor\n");
    ShortcutInfo expected;
    expected.FullName = path;
    expected.TargetPath = QStringLiteral("/usr/bin/editor");
    expected.Arguments = QStringLiteral("--new");
    expected.WorkingDirectory = QStringLiteral("/home/u/work");
    expected.Description = QStringLiteral("Edits text");
    expected.IconLocation = QStringLiteral("accessories-text-editor, 0");
    // An application entry reports window style "1".
    expected.WindowStyle = QStringLiteral("1");
    EXPECT_EQ(readShortcut(path), expected);

    // For a Link entry the URL is the target, kept with its blank, and without an Icon key there
    // is no icon location.
    const QString link = file(QStringLiteral("l.desktop"), "[Desktop Entry]\nType=Link\nName=Site\n"
                                                           "URL=https://example.com/a b\n");
    EXPECT_EQ(readShortcut(link).TargetPath, QStringLiteral("https://example.com/a b"));
    EXPECT_EQ(readShortcut(link).IconLocation, QString());

    for (const QByteArray& junk :
         {QByteArray("[Other]\nExec=/bin/true\n"), QByteArray("\x89PNG\r\n\x1a\n\0\0", 10), QByteArray()}) {
        EXPECT_EQ(readShortcut(file(QStringLiteral("junk.desktop"), junk)), ShortcutInfo())
            << junk.toStdString();
    }
}

// The Exec line as the Desktop Entry rules and GIO read it. The values are as written in the file,
// so the key-file escapes (a doubled backslash) come first.
TEST_F(ShortcutFiles, DesktopExecQuoting) {
    // Third case traced: "\\\\\\\\" in the C source is four backslashes in the file, two after
    // key-file unescaping and one after Exec quoting. "\\\\\"" gives \" and then ", so the target
    // is /p/a\b "q" $x `y`.
    const struct {
        const char* exec;
        const char* target;
        const char* arguments;
    } cases[] = {
        {"/usr/bin/foo %U", "/usr/bin/foo", ""},
        {"\"/opt/My App/run\" --x \"a b\" %f", "/opt/My App/run", "--x \"a b\""},
        {"\"/p/a\\\\\\\\b \\\\\"q\\\\\" \\\\$x \\\\`y\\\\`\"", "/p/a\\b \"q\" $x `y`", ""},
        {"foo --name=%c %k 100%% \"50%%\"", "foo", "--name= 100% 50%"},
        {"foo \"\" 'single quoted' plain\\\\ blank", "foo", "\"\" \"single quoted\" \"plain blank\""},
        {"  /bin/tool\t-a   -b  ", "/bin/tool", "-a -b"},
        {"\"/unterminated", "", ""},
        {"", "", ""},
    };
    // Field codes %U, %f, %c and %k are dropped and %% becomes %. Arguments are rejoined with
    // single blanks and double-quoted again when empty or holding a blank, and an unterminated
    // quote empties both fields.
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("x.desktop"),
                                  QByteArray("[Desktop Entry]\nType=Application\nExec=") + c.exec + "\n");
        const ShortcutInfo info = readShortcut(path);
        EXPECT_EQ(info.TargetPath, QString::fromUtf8(c.target)) << c.exec;
        EXPECT_EQ(info.Arguments, QString::fromUtf8(c.arguments)) << c.exec;
    }
}

// ---- .url ----

TEST_F(ShortcutFiles, InternetShortcut) {
    // Only the [InternetShortcut] group counts. Key names match without regard to case and the
    // first one wins, so "url=" beats the later "URL=".
    const QString path = file(QStringLiteral("s.url"), "[{000214A0-0000-0000-C000-000000000046}]\r\n"
                                                       "Prop3=19,11\r\n"
                                                       "URL=https://wrong.example/\r\n"
                                                       "[InternetShortcut]\r\n"
                                                       "IDList=\r\n"
                                                       "url=https://example.com/?q=1&r=2\r\n"
                                                       "URL=https://second.example/\r\n"
                                                       "IconFile=C:\\Icons\\site.ico\r\n"
                                                       "IconIndex=3\r\n"
                                                       "WorkingDirectory=C:\\Work\r\n"
                                                       "HotKey=1601\r\n");
    ShortcutInfo expected;
    expected.FullName = path;
    expected.TargetPath = QStringLiteral("https://example.com/?q=1&r=2");
    // IconFile and IconIndex are joined in the same "path, index" form as a link's icon location.
    expected.IconLocation = QStringLiteral("C:\\Icons\\site.ico, 3");
    expected.WorkingDirectory = QStringLiteral("C:\\Work");
    // The decimal 1601 is 0x0641, the same hotkey as fullLink.
    expected.Hotkey = QStringLiteral("Ctrl+Alt+A");
    EXPECT_EQ(readShortcut(path), expected);

    // Written by a Japanese Windows: Shift_JIS.
    const QString sjis = QStringLiteral(VOPAKI_FIXTURES "/sjis-shortcut.url");
    EXPECT_EQ(readShortcut(sjis).TargetPath, QStringLiteral("file:///C:/データ/"));
    EXPECT_EQ(readShortcut(sjis).IconLocation, QString());

    // Without a URL, or in the wrong group, the whole result is empty, even when an icon is given.
    EXPECT_EQ(readShortcut(file(QStringLiteral("n.url"), "[InternetShortcut]\nIconFile=x.ico\n")),
              ShortcutInfo());
    EXPECT_EQ(readShortcut(file(QStringLiteral("o.url"), "[Other]\nURL=https://example.com/\n")),
              ShortcutInfo());
}

// ---- writing ----

class ShortcutWriting : public ShortcutFiles {
protected:
    // Reads a written launcher as UTF-8 text so its lines can be checked.
    QString desktopText(const QString& name) { return QString::fromUtf8(readBytes(dir.filePath(name))); }
};

// No target, however it is spelt, can change the command: the file reads back to exactly the target,
// and the desktop starts exactly that program in the working folder.
TEST_F(ShortcutWriting, TargetsRoundTripAndStartExactly) {
    // Quotes, dollar, backtick, percent, separators, backslash and non-ASCII: the characters a
    // shell, the Exec field codes or the key-file escapes treat specially.
    const QString nasty = QStringLiteral("it's \"quoted\" $HOME `id` %f %% ; & | \\ 日本語 (x) #y");
    const QStringList targets{
        QStringLiteral("/usr/bin/plain"),
        QStringLiteral("/opt/My App/bin/run"),
        QStringLiteral("/tmp/") + nasty + QStringLiteral("/prog"),
        QStringLiteral("/tmp/tab\there/new\nline"),
        QStringLiteral("/tmp/100%/%u"),
        QStringLiteral("  /leading/blank"),
    };
    for (const QString& target : targets) {
        SCOPED_TRACE(target.toStdString());
        // Every target is written under the name "s", so each iteration overwrites s.desktop.
        ASSERT_TRUE(makeShortcut(target, QStringLiteral("s"), dir.path(), QStringLiteral("/work dir")));
        const ShortcutInfo info = readShortcut(dir.filePath(QStringLiteral("s.desktop")));
        EXPECT_EQ(info.TargetPath, target);
        // Empty arguments show that no part of the target leaked into the argument list.
        EXPECT_EQ(info.Arguments, QString());
        EXPECT_EQ(info.WorkingDirectory, QStringLiteral("/work dir"));
    }
    // s.desktop now holds the last target, "  /leading/blank", which is written in double quotes,
    // while a plain path is written bare.
    EXPECT_TRUE(desktopText(QStringLiteral("s.desktop")).contains(QStringLiteral("\nExec=\"")));
    ASSERT_TRUE(makeShortcut(QStringLiteral("/usr/bin/plain"), QStringLiteral("p"), dir.path(), QString()));
    EXPECT_TRUE(desktopText(QStringLiteral("p.desktop")).contains(QStringLiteral("\nExec=/usr/bin/plain\n")));

    // Started by GIO: the recorder, reached through a folder with every awkward character in its name
    // but "%", which GIO refuses in a program's path whatever the quoting.
    const QString folder = dir.filePath(QStringLiteral("it's \"quoted\" $HOME `id` ; & | \\ 日本語 (x) #y"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString program = folder + QStringLiteral("/rec");
    // A symlink to the recorder, so the program path GIO starts is this link's path, the one
    // compared with records[0].program.
    ASSERT_TRUE(QFile::link(sandbox::recorderPath(), program));
    ASSERT_TRUE(makeShortcut(program, QStringLiteral("launch"), dir.path(), folder));
    // The deleter releases the app info on every exit, including a failed ASSERT; the pointer is
    // null when GIO cannot load the file.
    std::unique_ptr<GDesktopAppInfo, decltype(&g_object_unref)> app(
        g_desktop_app_info_new_from_filename(
            QFile::encodeName(dir.filePath(QStringLiteral("launch.desktop")))),
        g_object_unref);
    ASSERT_TRUE(app);
    // Clearing first means waitForRecords sees only this launch.
    sandbox::clearRecords();
    GError* error = nullptr;
    // On failure GIO fills error, and its message is added to the report.
    ASSERT_TRUE(g_app_info_launch(G_APP_INFO(app.get()), nullptr, nullptr, &error))
        << (error ? error->message : "");
    const QList<sandbox::Record> records = sandbox::waitForRecords(1);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].program, program);
    // No arguments: the awkward folder name did not split into extra words.
    EXPECT_EQ(records[0].args, QStringList());
    // Canonical paths are compared, so a cwd reported through resolved links still matches.
    EXPECT_EQ(QFileInfo(records[0].cwd).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
}

TEST_F(ShortcutWriting, WritesALauncher) {
    const QString script = file(QStringLiteral("bin/tool"), "#!/bin/sh\n");
    ::chmod(QFile::encodeName(script).constData(), 0755);
    // A trailing slash on the folder is accepted, and the name is kept as the file name.
    ASSERT_TRUE(makeShortcut(script, QStringLiteral("ツール"), dir.path() + u'/', QString()));
    const QString path = dir.filePath(QStringLiteral("ツール.desktop"));
    ShortcutInfo expected;
    expected.FullName = path;
    expected.TargetPath = script;
    expected.IconLocation = QStringLiteral("application-x-executable, 0");
    expected.WindowStyle = QStringLiteral("1");
    EXPECT_EQ(readShortcut(path), expected);
    const QString text = desktopText(QStringLiteral("ツール.desktop"));
    for (const char* line :
         {"[Desktop Entry]\n", "\nType=Application\n", "\nName=ツール\n", "\nTerminal=false\n"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(line))) << line;
    // With no working folder given, no Path key is written.
    EXPECT_FALSE(text.contains(QStringLiteral("Path=")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The launcher file itself is made executable, mode 0755.
    EXPECT_EQ(st.st_mode & 0777, 0755u);

    ASSERT_TRUE(makeShortcut(dir.path(), QStringLiteral("here"), dir.path(), QString()));
    EXPECT_EQ(readShortcut(dir.filePath(QStringLiteral("here.desktop"))).IconLocation,
              QStringLiteral("folder, 0"));
}

// An entry that was there is replaced whole: none of its keys may turn the launcher into something
// else (a handler of file types, hidden from the menu, with another program's actions).
TEST_F(ShortcutWriting, ReplacesAnEntryWhole) {
    // A hand-made entry with keys that would change its role; it counts as taken before the
    // rewrite.
    const QString path = file(QStringLiteral("keep.desktop"), "# made by hand\n"
                                                              "[Desktop Entry]\n"
                                                              "Type=Application\n"
                                                              "Name=Old\n"
                                                              "Name[ja]=古い\n"
                                                              "Comment=old\n"
                                                              "TryExec=/nonexistent/old\n"
                                                              "Exec=/old/program %U\n"
                                                              "Path=/old\n"
                                                              "MimeType=text/plain;image/png;\n"
                                                              "NoDisplay=true\n"
                                                              "Hidden=true\n"
                                                              "Actions=new;\n"
                                                              "\n"
                                                              "[Desktop Action new]\n"
                                                              "Name=New Window\n"
                                                              "Exec=/old/program --new\n");
    EXPECT_EQ(shortcutPlace(path), ShortcutPlace::Taken);
    ASSERT_TRUE(makeShortcut(QStringLiteral("/new/program"), QStringLiteral("keep"), dir.path(), QString()));
    const ShortcutInfo info = readShortcut(path);
    // The description and working folder of the old entry are gone, not merged.
    EXPECT_EQ(info.TargetPath, QStringLiteral("/new/program"));
    EXPECT_EQ(info.Description, QString());
    EXPECT_EQ(info.WorkingDirectory, QString());
    const QString text = desktopText(QStringLiteral("keep.desktop"));
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=keep\n")));
    for (const char* gone : {"# made by hand", "Name[ja]", "TryExec", "Name=Old", "Comment", "Path=",
                             "MimeType", "NoDisplay", "Hidden", "Actions", "Desktop Action", "--new"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(gone))) << gone;
    // After the rewrite the entry counts as its own, so a later call knows it may replace it.
    EXPECT_EQ(shortcutPlace(path), ShortcutPlace::Own);

    // A free file name for the same name: the entry shows that name.
    ASSERT_TRUE(makeShortcut(QStringLiteral("/new/program"), QStringLiteral("keep"), dir.path(), QString(),
                             QStringLiteral("keep-2")));
    // The sixth argument sets the file name, while Name keeps the display name "keep".
    EXPECT_TRUE(desktopText(QStringLiteral("keep-2.desktop")).contains(QStringLiteral("\nName=keep\n")));
    // shortcutPath adds ".desktop" inside the folder and does not double the trailing slash.
    EXPECT_EQ(shortcutPath(QStringLiteral("keep-2"), dir.path() + u'/'), dir.filePath("keep-2.desktop"));
}

// Only what makeShortcut wrote counts as its own; anything else under that name is taken.
TEST_F(ShortcutWriting, TellsItsOwnEntriesFromOthers) {
    ASSERT_TRUE(makeShortcut(QStringLiteral("/usr/bin/true"), QStringLiteral("own"), dir.path(), QString()));
    // A symlink is taken even when it points to an own entry.
    ASSERT_TRUE(QFile::link(dir.filePath("own.desktop"), dir.filePath("link.desktop")));
    ASSERT_TRUE(QFile::link(dir.filePath("missing"), dir.filePath("dangling.desktop")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.desktop")));
    ::mkfifo(QFile::encodeName(dir.filePath("fifo.desktop")).constData(), 0600);
    file(QStringLiteral("other.desktop"), "[Desktop Entry]\nType=Application\nName=o\nExec=o\n");
    // An entry whose marker key is false still counts as taken.
    file(QStringLiteral("false.desktop"), "[Desktop Entry]\nName=o\nExec=o\nX-Vopakidock-Shortcut=false\n");
    file(QStringLiteral("broken.desktop"), "not a key file\n");
    const struct {
        const char* name;
        ShortcutPlace place;
    } cases[] = {
        {"own", ShortcutPlace::Own},      {"nothing", ShortcutPlace::Free},
        {"link", ShortcutPlace::Taken},   {"dangling", ShortcutPlace::Taken},
        {"folder", ShortcutPlace::Taken}, {"fifo", ShortcutPlace::Taken},
        {"other", ShortcutPlace::Taken},  {"false", ShortcutPlace::Taken},
        {"broken", ShortcutPlace::Taken},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortcutPlace(shortcutPath(QString::fromUtf8(c.name), dir.path())), c.place) << c.name;
}

TEST_F(ShortcutWriting, NamesAndFolders) {
    const QString target = QStringLiteral("/usr/bin/true");
    // Slashes become underscores, so ".." stays inside the name and nothing is created outside the
    // folder.
    ASSERT_TRUE(makeShortcut(target, QStringLiteral("a/b/../c"), dir.path(), QString()));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("a_b_.._c.desktop"))).isFile());
    // Exactly one entry exists afterwards: no folders "a" or "c" were made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("a_b_.._c.desktop")});

    const QString notAFolder = file(QStringLiteral("file"), "x");
    // Empty name, empty target, missing folder, a file given as the folder and an empty folder
    // each make the call fail.
    EXPECT_FALSE(makeShortcut(target, QString(), dir.path(), QString()));
    EXPECT_FALSE(makeShortcut(QString(), QStringLiteral("x"), dir.path(), QString()));
    EXPECT_FALSE(
        makeShortcut(target, QStringLiteral("x"), dir.filePath(QStringLiteral("missing")), QString()));
    EXPECT_FALSE(makeShortcut(target, QStringLiteral("x"), notAFolder, QString()));
    EXPECT_FALSE(makeShortcut(target, QStringLiteral("x"), QString(), QString()));
    // Skipped as root, since root can write into a read-only folder.
    if (::geteuid() != 0) {
        const QString locked = dir.filePath(QStringLiteral("locked"));
        QDir().mkpath(locked);
        ::chmod(QFile::encodeName(locked).constData(), 0555);
        // After this check the mode is restored so that QTemporaryDir can delete the folder.
        EXPECT_FALSE(makeShortcut(target, QStringLiteral("x"), locked, QString()));
        ::chmod(QFile::encodeName(locked).constData(), 0755);
    }
    // None of the failed calls left a nameless ".desktop" behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral(".desktop"))));
}

} // namespace
