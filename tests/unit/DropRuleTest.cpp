/*
 * Tests the rules for files dropped on a dock item. drop::plan picks an action and the files it
 * acts on from the item's kind, path and mode, and takesDrops must agree with it for every kind
 * and mode. readAddress and readUriList turn a drop's address list into local paths, refusing any
 * file address that cannot name exactly one path on this computer. roleOf and registeredItem
 * decide how a single dropped file becomes a new item, and pages::resolve and helpOf build the
 * program's page addresses.
 */
#include "window/DropRule.h"
#include "window/ProgramPages.h"

#include <gtest/gtest.h>

namespace {

using drop::Action;

// appFlag is the item's kind as the case names give it: 0 is an empty slot, 1 an application, 2 a
// folder, 4 the recycle bin, 5 delete forever, 3 a document, and 6 and 7 volume up and down.
struct PlanCase {
    const char* name;
    int32_t appFlag;
    const char* appPath;
    int32_t mode;
    QStringList files;
    Action action;
    QStringList acted; // the files the action works on
};

// Lets gtest print a failing parameter by its case name instead of dumping its bytes.
void PrintTo(const PlanCase& c, std::ostream* os) {
    *os << c.name;
}

class DropPlan : public ::testing::TestWithParam<PlanCase> {};

TEST_P(DropPlan, KindModeAndListDecide) {
    const PlanCase& c = GetParam();
    const drop::Plan p = drop::plan(c.appFlag, QString::fromUtf8(c.appPath), c.mode, c.files);
    // Both sides are compared as ints, so a mismatch prints as a number.
    EXPECT_EQ(int(p.action), int(c.action));
    EXPECT_EQ(p.files, c.acted);
}

const QStringList one{"/home/u/tool"};
// The second file has a non-ASCII name with a space, to show that paths pass through plan
// unchanged.
const QStringList three{"/a/one.txt", "/b/二 番.txt", "/c/three"};

// In the move cases, files lying directly in the destination folder are left out, so "/dest/a" and
// "/dest/./d" are dropped and "/dest/sub/e" is kept, even when the slot path has a trailing slash.
// If nothing is left, the action becomes Nothing. A copy keeps such files, and for the root slot
// "/a" is left out while "/x/b" moves.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DropPlan,
    ::testing::Values(
        PlanCase{"EmptySlotOneFileRegisters", 0, " ", 1, one, Action::Register, one},
        PlanCase{"EmptySlotTwoFilesNothing", 0, " ", 1, {"/a/x", "/a/y"}, Action::Nothing, {}},
        PlanCase{"EmptyListNothing", 1, "/usr/bin/prog", 1, {}, Action::Nothing, {}},
        PlanCase{"ApplicationOpensEachInOrder", 1, "/usr/bin/prog", 1, three, Action::OpenWith, three},
        PlanCase{"FolderMode0Copies", 2, "/dest", 0, three, Action::Copy, three},
        PlanCase{"FolderMode1Moves", 2, "/dest", 1, three, Action::Move, three},
        PlanCase{"FolderMode2Nothing", 2, "/dest", 2, three, Action::Nothing, {}},
        PlanCase{"FolderUnknownModeNothing", 2, "/dest", 7, three, Action::Nothing, {}},
        PlanCase{"MoveLeavesFilesOfTheFolderItself",
                 2,
                 "/dest/",
                 1,
                 {"/dest/a", "/b/c", "/dest/./d", "/dest/sub/e"},
                 Action::Move,
                 {"/b/c", "/dest/sub/e"}},
        PlanCase{"MoveOfOnlyTheFolder'sOwnFilesNothing", 2, "/dest", 1, {"/dest/a"}, Action::Nothing, {}},
        PlanCase{"CopyIntoTheOwnFolderStays", 2, "/dest", 0, {"/dest/a"}, Action::Copy, {"/dest/a"}},
        PlanCase{"RootFolderSlot", 2, "/", 1, {"/a", "/x/b"}, Action::Move, {"/x/b"}},
        PlanCase{"RecycleBinTrashes", 4, "", 1, three, Action::Trash, three},
        PlanCase{"DeleteForeverDeletes", 5, "", 1, three, Action::DeleteForever, three},
        PlanCase{"DocumentNothing", 3, "/a/doc.txt", 1, three, Action::Nothing, {}},
        PlanCase{"VolumeUpNothing", 6, "", 1, three, Action::Nothing, {}},
        PlanCase{"VolumeDownNothing", 7, "", 1, three, Action::Nothing, {}},
        PlanCase{"NeverOfferedKindNothing", 9, "", 1, three, Action::Nothing, {}},
        PlanCase{"NegativeKindNothing", -1, "", 1, three, Action::Nothing, {}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names must be plain identifiers, so the apostrophe in
        // "MoveOfOnlyTheFolder'sOwnFilesNothing" is removed.
        std::erase(n, '\'');
        return n;
    });

TEST(DropPlan, KindsThatTakeDropsAreTheKindsThatPlanAnAction) {
    // The sweep covers kinds -1 to 12 and modes -1 to 3. The one file lies outside "/dest", so the
    // folder's own-file rule never empties the list and only kind and mode decide.
    for (int32_t kind = -1; kind <= 12; ++kind)
        for (int32_t mode = -1; mode <= 3; ++mode)
            EXPECT_EQ(drop::takesDrops(kind, mode),
                      drop::plan(kind, "/dest", mode, {"/elsewhere/f"}).action != Action::Nothing)
                << "kind " << kind << ", mode " << mode;
}

TEST(DropPlan, TenThousandFilesOnAnEmptySlotRegisterNothing) {
    QStringList many;
    for (int i = 0; i < 10000; ++i)
        many << QStringLiteral("/tmp/f%1").arg(i);
    // An empty slot registers only a drop of exactly one file, so 10000 files give Nothing. An
    // application keeps all 10000 for OpenWith.
    EXPECT_EQ(drop::plan(0, " ", 1, many).action, Action::Nothing);
    EXPECT_EQ(drop::plan(1, "/bin/true", 1, many).files.size(), 10000);
}

// How each line of a drop's address list is read: the path it names, byte for byte, or a refusal.
struct AddressCase {
    const char* name;
    QByteArray line;
    drop::Address::Kind kind;
    const char* path; // UTF-8, for taken files
};

void PrintTo(const AddressCase& c, std::ostream* os) {
    *os << c.name;
}

class DropAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(DropAddress, NamesOnePathOfThisComputerOrNone) {
    const AddressCase& c = GetParam();
    // The own host name is given as "MyHost", so the "myhost" line shows that host names match
    // regardless of letter case.
    const drop::Address a = drop::readAddress(c.line, QStringLiteral("MyHost"));
    EXPECT_EQ(int(a.kind), int(c.kind));
    // Only taken files carry a path; a refused or ignored line must leave it empty.
    EXPECT_EQ(a.path, c.kind == drop::Address::Kind::File ? QString::fromUtf8(c.path) : QString());
}

using K = drop::Address::Kind;

// File means the line names one absolute local path, Refused means a file address that cannot be
// reduced to exactly one such path, and None means a line that is not a file address at all.
// Refused examples: an escaped or raw NUL would cut the path in two, "%FF" and a raw 0xFF are not
// UTF-8, an escaped surrogate is not valid UTF-8, a query or fragment could name a second path,
// and a cut or non-hex escape cannot be decoded. A replacement character spelled as its own UTF-8
// bytes is taken as it stands.
INSTANTIATE_TEST_SUITE_P(
    Lines, DropAddress,
    ::testing::Values(
        AddressCase{"Escaped", "file:///home/u/a%20b.txt", K::File, "/home/u/a b.txt"},
        AddressCase{"Localhost", "file://LocalHost/tmp/x", K::File, "/tmp/x"},
        AddressCase{"OwnHostName", "file://myhost/tmp/x", K::File, "/tmp/x"},
        AddressCase{"NoAuthority", "file:/tmp/x", K::File, "/tmp/x"},
        AddressCase{"UpperCaseScheme", "FILE:///tmp/x", K::File, "/tmp/x"},
        AddressCase{"LineEndTrimmed", "file:///tmp/x\r", K::File, "/tmp/x"},
        AddressCase{"RawUtf8", "file:///tmp/日本語 名.txt", K::File, "/tmp/日本語 名.txt"},
        AddressCase{"EscapedUtf8", "file:///tmp/%E6%97%A5", K::File, "/tmp/日"},
        AddressCase{"EscapedHashAndQuestionMark", "file:///tmp/a%23b%3f", K::File, "/tmp/a#b?"},
        AddressCase{"AReplacementCharacterNamedAsSuch", "file:///tmp/bad%EF%BF%BDname.txt", K::File,
                    "/tmp/bad\uFFFDname.txt"},
        AddressCase{"Root", "file:///", K::File, "/"},
        AddressCase{"EscapedNul", "file:///tmp/harmless.txt%00/tmp/victim/important.txt", K::Refused, ""},
        AddressCase{"RawNul", QByteArray("file:///tmp/a\0/tmp/b", 20), K::Refused, ""},
        AddressCase{"Relative", "file:cwdfile.txt", K::Refused, ""},
        AddressCase{"RelativeDot", "file:./x", K::Refused, ""},
        AddressCase{"OtherHost", "file://otherhost/tmp/x", K::Refused, ""},
        AddressCase{"UserAtLocalhost", "file://user@localhost/tmp/x", K::Refused, ""},
        AddressCase{"HostWithoutPath", "file://localhost", K::Refused, ""},
        AddressCase{"EscapedNonUtf8", "file:///tmp/bad%FFname.txt", K::Refused, ""},
        AddressCase{"RawNonUtf8", "file:///tmp/bad\xffname.txt", K::Refused, ""},
        AddressCase{"EscapedSurrogate", "file:///tmp/%ED%A0%80", K::Refused, ""},
        AddressCase{"Query", "file:///tmp/a.txt?/etc/passwd", K::Refused, ""},
        AddressCase{"Fragment", "file:///tmp/a.txt#x", K::Refused, ""},
        AddressCase{"CutEscape", "file:///tmp/a%2", K::Refused, ""},
        AddressCase{"NotHexEscape", "file:///tmp/a%zz", K::Refused, ""},
        AddressCase{"ControlCharacter", "file:///tmp/a\tb", K::Refused, ""},
        AddressCase{"WebAddress", "https://example.org/x", K::None, ""},
        AddressCase{"Mail", "mailto:x@y", K::None, ""},
        AddressCase{"Comment", "# file:///tmp/x", K::None, ""}, AddressCase{"Blank", "  \r", K::None, ""},
        AddressCase{"BarePath", "/tmp/x", K::None, ""}, AddressCase{"BareName", "cwdfile.txt", K::None, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DropFiles, AListKeepsItsOrderAndGathersTheRefused) {
    const QByteArray list = "file:///home/u/a%20b.txt\r\n"
                            "https://example.org/x\r\n"
                            "# a comment\r\n"
                            "file:///z\r\n"
                            "file:cwdfile.txt\r\n"
                            "file:///home/u/%E6%97%A5%E6%9C%AC.txt\r\n"
                            "file:///a%00/b\r\n";
    // With host "h", the taken files keep the list's order, and each refused line is kept as its
    // raw text. Web, mail and comment lines go to neither list.
    const drop::Dropped d = drop::readUriList(list, QStringLiteral("h"));
    EXPECT_EQ(d.files, (QStringList{"/home/u/a b.txt", "/z", "/home/u/日本.txt"}));
    EXPECT_EQ(d.refused, (QStringList{"file:cwdfile.txt", "file:///a%00/b"}));
    // A list with no file addresses yields an empty Dropped, with no files and no refusals.
    EXPECT_EQ(drop::readUriList("http://a/b\nmailto:x@y\n", "h"), drop::Dropped{});
}

TEST(DropFiles, RoleOfTheDroppedFile) {
    using drop::FileRole;
    struct Case {
        const char* path;
        bool executable;
        FileRole role;
    };
    // A ".desktop" or ".lnk" name, in any letter case, is a Shortcut even when executable.
    // Otherwise the executable flag alone makes a Program, so "setup.exe" without it is Other.
    const Case cases[] = {
        {"/a/b/tool.desktop", false, FileRole::Shortcut},
        {"/a/Tool.LNK", false, FileRole::Shortcut},
        {"/a/tool.desktop", true, FileRole::Shortcut},
        {"/a/run.sh", true, FileRole::Program},
        {"/a/prog", true, FileRole::Program},
        {"/a/notes.txt", false, FileRole::Other},
        {"/a/setup.exe", false, FileRole::Other},
        {"/a/x.url", false, FileRole::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(drop::roleOf(QString::fromUtf8(c.path), c.executable)), int(c.role)) << c.path;
}

TEST(DropFiles, RegisteredItemFromTheTarget) {
    // With no folder given, the tooltip is the file name without its last suffix ("my.tool.sh"
    // gives "my.tool"), and the default folder is the file's directory with a trailing slash. The
    // item becomes an application with icon flag 1 and no address or options.
    const AppItem plain = drop::registeredItem("/opt/ツール/my.tool.sh", "");
    EXPECT_EQ(plain.appPath, "/opt/ツール/my.tool.sh");
    EXPECT_EQ(plain.appToolTip, "my.tool");
    EXPECT_EQ(plain.appDefaultFolder, "/opt/ツール/");
    EXPECT_EQ(plain.appFlag, kindApplication);
    EXPECT_EQ(plain.appiconFlag, 1);
    EXPECT_EQ(plain.appiconNum, 0);
    EXPECT_EQ(plain.appExecutionOption, 0);
    EXPECT_TRUE(plain.appHPAddress.isEmpty());
    EXPECT_TRUE(plain.appCmdLineOption.isEmpty());

    // A given folder, as a shortcut supplies, replaces the file's own directory as the default
    // folder.
    const AppItem shortcut = drop::registeredItem("/usr/bin/editor", "/home/u/work");
    EXPECT_EQ(shortcut.appDefaultFolder, "/home/u/work");
    EXPECT_EQ(shortcut.appToolTip, "editor");
}

TEST(ProgramPages, AddressesResolveAgainstTheProgramFolder) {
    struct Case {
        const char* address;
        const char* resolved;
    };
    const Case cases[] = {
        {"guide/index.html", "/opt/vd/guide/index.html"},
        {"https://example.org/dock/", "https://example.org/dock/"},
        {"/usr/share/doc/vd/index.html", "/usr/share/doc/vd/index.html"},
        {"file:///x/y.html", "file:///x/y.html"},
        {"", ""},
    };
    // A relative address is joined to the program folder with one slash. Absolute paths, addresses
    // with a scheme and the empty address come back unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(pages::resolve(c.address, "/opt/vd"), c.resolved) << c.address;
    // A trailing slash on the folder gives no doubled slash: "/opt/vd/" and "a.html" make
    // "/opt/vd/a.html".
    EXPECT_EQ(pages::resolve("a.html", "/opt/vd/"), "/opt/vd/a.html");
}

TEST(ProgramPages, HelpIsTheFolderHelpBesideTheHomePage) {
    // A folder address gets "help/" appended, and one without a trailing slash gets "/help/"
    // instead.
    EXPECT_EQ(pages::helpOf("https://example.org/dock/"), "https://example.org/dock/help/");
    EXPECT_EQ(pages::helpOf("https://example.org"), "https://example.org/help/");
    // For a page address, "help/" goes in before the file name, so the help page keeps the home
    // page's file name.
    EXPECT_EQ(pages::helpOf("/opt/vd/guide/index.html"), "/opt/vd/guide/help/index.html");
}

} // namespace
