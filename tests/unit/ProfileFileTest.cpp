/*
 * Exercises ProfileFile, which reads and rewrites an INI-style settings file, and the INICont
 * helpers that choose that file's path. Reads go through a parsed copy kept in memory, which is
 * parsed again only when the file on disk changes. Writes edit that copy and write the file,
 * keeping every untouched line, its line endings and its byte order mark. Section and key names
 * match without regard to case, and the first of duplicate sections or keys wins. Each line is
 * decoded as UTF-8 or Shift_JIS on its own and written back as UTF-8. Entries that are not plain
 * files, huge files, unreadable files and read-only files are never written over.
 */
#include "settings/ProfileFile.h"
#include "TestFiles.h"
#include "settings/INICont.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <tuple>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Members initialise in declaration order: the folder first, then the path inside it, then the
// reader built on that path. Nothing exists at the path until a test writes it.
class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("taro.ini");
    ProfileFile file{path};
};

// Reads of a missing file return their defaults without creating it. The first put creates the
// file with mode 0600, holding just the section and the key.
TEST_F(ProfileFileTest, MissingFileGivesDefaultsAndFirstWriteCreatesAPrivateFile) {
    EXPECT_EQ(file.getInt("Setting", "maxicon", 28), 28);
    EXPECT_EQ(file.getString("Setting", "skinfile", "default"), "default");
    EXPECT_FALSE(QFileInfo::exists(path));

    ASSERT_TRUE(file.put("Setting", "maxicon", QString("48")));
    EXPECT_EQ(readBytes(path), "[Setting]\nmaxicon=48\n");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(file.getInt("setting", "MAXICON", 28), 48);
}

// Writing an existing key rewrites its line with the key spelled as passed, so closeLimitTime
// becomes closelimittime. A new key goes after the section's last key.
TEST_F(ProfileFileTest, NamesMatchWithoutRegardToCase) {
    writeBytes(path, "[Setting]\ncloseLimitTime=100\nother=1\n");
    ASSERT_TRUE(file.put("setting", "top", QString("3000")));
    EXPECT_EQ(file.getInt("Setting", "Top", -1), 3000);
    ASSERT_TRUE(file.put("Setting", "closelimittime", QString("500")));
    EXPECT_EQ(readBytes(path), "[Setting]\ncloselimittime=500\nother=1\ntop=3000\n");
    EXPECT_EQ(file.getInt("SETTING", "closeLimitTime", 0), 500);
}

// One stored text and the number parseInt must give for it, with −77 as the default.
struct IntCase {
    const char* stored;
    int32_t expected;
};
class IntRule : public ::testing::TestWithParam<IntCase> {};
TEST_P(IntRule, LeadingDigitsCount) {
    EXPECT_EQ(ProfileFile::parseInt(GetParam().stored, -77), GetParam().expected) << GetParam().stored;
}
// Blanks around the number are skipped and one sign is taken. Reading stops at the first
// non-digit, so 12abc gives 12 and 0x10 gives 0. Text with no digits gives 0, and only an empty
// value gives the default. Values beyond 32 bits are clamped to INT32_MAX or INT32_MIN.
INSTANTIATE_TEST_SUITE_P(Values, IntRule,
                         ::testing::Values(IntCase{"28", 28}, IntCase{"12abc", 12}, IntCase{"True", 0},
                                           IntCase{"", -77}, IntCase{"  7  ", 7}, IntCase{"-5", -5},
                                           IntCase{"+9", 9}, IntCase{"-", 0},
                                           IntCase{"99999999999", INT32_MAX},
                                           IntCase{"-99999999999", INT32_MIN}, IntCase{"0x10", 0}));

// Spaces and tabs around a value are trimmed, and one matching pair of quotes, double or single,
// is removed. Doubled quotes keep their inner pair, and a lone opening quote stays.
TEST_F(ProfileFileTest, ReadsTrimBlanksAndOnePairOfQuotes) {
    writeBytes(path, "[s]\na =  spaced \t\nb=\"quoted\"\nc='single'\nd=\"\"inner\"\"\ne=\"open\nf=  "
                     "\xE3\x80\x80x\xE3\x80\x80\n");
    EXPECT_EQ(file.getString("s", "a", "?"), "spaced");
    EXPECT_EQ(file.getString("s", "b", "?"), "quoted");
    EXPECT_EQ(file.getString("s", "c", "?"), "single");
    EXPECT_EQ(file.getString("s", "d", "?"), "\"inner\"");
    EXPECT_EQ(file.getString("s", "e", "?"), "\"open");
    EXPECT_EQ(file.getString("s", "f", "?"),
              QString::fromUtf8("\u3000x\u3000")); // ideographic blanks are text
}

// Each value is written, then read back through the same reader and through a fresh one. The
// values include line breaks, a NUL, a leading escape character, a literal backslash-n, an empty
// value and one of 100,000 characters.
TEST_F(ProfileFileTest, ValuesReadBackExactlyAsWritten) {
    const QString values[] = {
        QString(300, u'あ'),
        QString(100000, u'x'),
        "line one\nline two\r\nline three\n",
        "  leading and trailing  ",
        "\"quoted\"",
        "'single'",
        "tab\there",
        QString("\x1b starts with the escape mark"),
        "back\\slash \\n not a break",
        QString("nul") + QChar(0) + "inside",
        "",
        "C:\\Program Files\\x.exe",
        "日本語のメモ",
    };
    int i = 0;
    for (const QString& v : values) {
        const QString key = QString("k%1").arg(i++);
        ASSERT_TRUE(file.put("memo", key, v));
        EXPECT_EQ(file.getString("memo", key, "default"), v) << key.toStdString();
        ProfileFile fresh(path);
        EXPECT_EQ(fresh.getString("memo", key, "default"), v) << key.toStdString();
    }
    // Every value is on one line of its own: the file has one line per key plus the section.
    EXPECT_EQ(readBytes(path).count('\n'), 1 + i);
    // Plain values stay plain text.
    EXPECT_TRUE(readBytes(path).contains("k12=日本語のメモ\n"));
    EXPECT_TRUE(readBytes(path).contains("k11=C:\\Program Files\\x.exe\n"));
}

// Deleting removes only the key's line, and the section header stays even when the section is left
// empty. Deleting a key or section that does not exist leaves the file's bytes unchanged.
TEST_F(ProfileFileTest, NullValueDeletesOnlyTheKey) {
    writeBytes(path, "[item_3]\nappName=x\nappPath=/bin/x\n[Other]\nk=v\n");
    ASSERT_TRUE(file.put("item_3", "appName", std::nullopt));
    ASSERT_TRUE(file.put("item_3", "apppath", std::nullopt));
    EXPECT_EQ(readBytes(path), "[item_3]\n[Other]\nk=v\n");

    const QByteArray before = readBytes(path);
    ASSERT_TRUE(file.put("item_3", "missing", std::nullopt));
    ASSERT_TRUE(file.put("NoSection", "missing", std::nullopt));
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(ProfileFileTest, NullValueWithNoFileCreatesAnEmptyFile) {
    // A put that deletes nothing still creates the file, with no content.
    ASSERT_TRUE(file.put("s", "k", std::nullopt));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readBytes(path), "");
}

// A new key is inserted right after the section's last key line, before the blank line and comment
// that close the section. Lines before any section, lines without '=' and comments are all kept,
// and a new section is appended at the end.
TEST_F(ProfileFileTest, NewKeysAndSectionsKeepEveryOtherLine) {
    const QByteArray original = "; written by hand\n"
                                "orphan=before any section\n"
                                "\n"
                                "[Setting]\n"
                                "maxicon=28\n"
                                "a line without equals\n"
                                "unknownKey=keep me\n"
                                "\n"
                                "# trailing comment\n"
                                "[Command]\n"
                                "cmdcnt=0\n";
    writeBytes(path, original);
    ASSERT_TRUE(file.put("Setting", "moveValue", QString("5")));
    ASSERT_TRUE(file.put("clipmemo", "memo0", QString("hello")));
    ASSERT_TRUE(file.put("Setting", "maxicon", QString("48")));
    EXPECT_EQ(readBytes(path), "; written by hand\n"
                               "orphan=before any section\n"
                               "\n"
                               "[Setting]\n"
                               "maxicon=48\n"
                               "a line without equals\n"
                               "unknownKey=keep me\n"
                               "moveValue=5\n"
                               "\n"
                               "# trailing comment\n"
                               "[Command]\n"
                               "cmdcnt=0\n"
                               "[clipmemo]\n"
                               "memo0=hello\n");
    // A key above the first section belongs to no section, so it is not read as part of [Setting].
    EXPECT_EQ(file.getString("Setting", "orphan", "none"), "none");
}

// The rewrite keeps CRLF on every line, the new one included, and turns the Shift_JIS text into
// UTF-8.
TEST_F(ProfileFileTest, ShiftJisFileIsReadAndRewrittenAsUtf8) {
    // "[clipmemo]\nmemo0=日本語\n[Setting]\nskinfile=スキン.bmp\n" in Shift_JIS, with CRLF
    const QByteArray sjis = readBytes(QStringLiteral(VOPAKI_FIXTURES "/sjis-settings.ini"));
    ASSERT_FALSE(sjis.isEmpty());
    writeBytes(path, sjis);
    EXPECT_EQ(file.getString("clipmemo", "memo0", ""), "日本語");
    EXPECT_EQ(file.getString("Setting", "skinfile", ""), "スキン.bmp");
    ASSERT_TRUE(file.put("Setting", "maxicon", QString("30")));
    EXPECT_EQ(
        readBytes(path),
        QString("[clipmemo]\r\nmemo0=日本語\r\n[Setting]\r\nskinfile=スキン.bmp\r\nmaxicon=30\r\n").toUtf8());
}

// Each line is decoded on its own: a stray byte changes nothing but its own line, a line valid in
// no encoding keeps its bytes, and a file of the older program (Shift_JIS throughout) reads as it
// always did. After reading, one new key is written: `written` is the whole file then.
struct DecodeCase {
    // Shown as the case's name in test names and failure output.
    const char* name;
    QByteArray bytes;
    QList<QPair<const char*, QString>> values; // [s] key -> value read
    QByteArray written;
    // PrintTo makes gtest print the case's name rather than its bytes.
    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};
class LineDecoding : public ::testing::TestWithParam<DecodeCase> {};
// Each case reads its keys, adds one key and compares the file's bytes. It then reads every key
// again with a fresh reader, proving that the rewritten file decodes the same.
TEST_P(LineDecoding, EachLineKeepsItsText) {
    const DecodeCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("taro.ini");
    writeBytes(path, c.bytes);
    ProfileFile file(path);
    for (const auto& [key, value] : c.values)
        EXPECT_EQ(file.getString("s", key, "<none>"), value) << key;
    ASSERT_TRUE(file.put("s", "new", QString("x")));
    EXPECT_EQ(readBytes(path), c.written);
    ProfileFile fresh(path);
    for (const auto& [key, value] : c.values)
        EXPECT_EQ(fresh.getString("s", key, "<none>"), value) << key << " read again";
}
// A literal's bytes, NULs too.
template <size_t N> QByteArray bytesOf(const char (&s)[N]) {
    // N − 1 drops the literal's closing NUL, whereas building from the pointer alone would stop at
    // the first embedded NUL.
    return QByteArray(s, N - 1);
}
// 日本語 and テスト in Shift_JIS; ﾃｽ in Shift_JIS (half-width) is also valid UTF-8 ("ý").
#define SJIS_NIHONGO "\x93\xfa\x96\x7b\x8c\xea"
#define SJIS_TESUTO "\x83\x65\x83\x58\x83\x67"
#define SJIS_HANKAKU "\xc3\xbd"
// A line that no encoding can read keeps its bytes, and the new key goes after the last key of
// [s], before any such line. With a byte order mark, a line valid as UTF-8 is read as UTF-8 even
// if it is also valid Shift_JIS. Without one, a file that is valid Shift_JIS throughout is read
// that way. A key valid in neither encoding reads with replacement characters and keeps its bytes
// until it is written.
INSTANTIATE_TEST_SUITE_P(
    Files, LineDecoding,
    ::testing::Values(DecodeCase{"StrayByteInAUtf8File",
                                 "[s]\r\n; note \xff\r\ntip=日本語のヒント\r\narg=引数 テスト\r\n",
                                 {{"tip", "日本語のヒント"}, {"arg", "引数 テスト"}},
                                 "[s]\r\n; note \xff\r\ntip=日本語のヒント\r\narg=引数 テスト\r\nnew=x\r\n"},
                      DecodeCase{"BinaryLinesKeepTheirBytes",
                                 bytesOf("[s]\nk=1\n\x80\x00\xfe\xff\x01\n[t]\nbin=\xa0\xfd\n"),
                                 {{"k", "1"}},
                                 bytesOf("[s]\nk=1\nnew=x\n\x80\x00\xfe\xff\x01\n[t]\nbin=\xa0\xfd\n")},
                      DecodeCase{"AShiftJisLineInAUtf8File",
                                 "[s]\nutf=日本語\nsjis=" SJIS_NIHONGO "\nkana=ｱｲ\n",
                                 {{"utf", "日本語"}, {"sjis", "日本語"}, {"kana", "ｱｲ"}},
                                 "[s]\nutf=日本語\nsjis=日本語\nkana=ｱｲ\nnew=x\n"},
                      DecodeCase{"OlderProgramsFileReadsAsShiftJisThroughout",
                                 "[s]\r\na=" SJIS_NIHONGO "\r\nb=" SJIS_TESUTO "\r\nc=" SJIS_HANKAKU "\r\n",
                                 {{"a", "日本語"}, {"b", "テスト"}, {"c", "ﾃｽ"}},
                                 "[s]\r\na=日本語\r\nb=テスト\r\nc=ﾃｽ\r\nnew=x\r\n"},
                      DecodeCase{"AByteOrderMarkSaysUtf8",
                                 "\xEF\xBB\xBF[s]\na=" SJIS_NIHONGO "\nc=" SJIS_HANKAKU "\n",
                                 {{"a", "日本語"}, {"c", "ý"}},
                                 "\xEF\xBB\xBF[s]\na=日本語\nc=" SJIS_HANKAKU "\nnew=x\n"},
                      DecodeCase{"AKeyValidInNeitherKeepsItsBytesUntilChanged",
                                 "[s]\nbad=ab\xff\xfe\nnew=old\n",
                                 {{"bad", QString("ab") + QChar::ReplacementCharacter +
                                              QChar::ReplacementCharacter}},
                                 "[s]\nbad=ab\xff\xfe\nnew=x\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing the key replaces its undecodable line with the new UTF-8 value, while the other
// undecodable line is left as it was.
TEST_F(ProfileFileTest, ALineValidInNoEncodingIsReplacedWhenItsKeyChanges) {
    writeBytes(path, "[s]\nbad=\xff\xfe\n; \xff kept\n");
    ASSERT_TRUE(file.put("s", "bad", QString("日本語")));
    EXPECT_EQ(readBytes(path), "[s]\nbad=日本語\n; \xff kept\n");
    EXPECT_EQ(ProfileFile(path).getString("s", "bad", ""), "日本語");
}

// decodeFileText decodes each line by itself and marks bytes valid in no encoding with the
// replacement character. It strips a leading byte order mark and reports it through the flag.
TEST(DecodeFileText, LinesOfEachEncoding) {
    EXPECT_EQ(ProfileFile::decodeFileText("a=日本\n; \xff\nb=" SJIS_TESUTO "\n"),
              QString("a=日本\n; ") + QChar::ReplacementCharacter + "\nb=テスト\n");
    bool bom = false;
    EXPECT_EQ(ProfileFile::decodeFileText("\xEF\xBB\xBFk=" SJIS_NIHONGO, &bom), "k=日本語");
    EXPECT_TRUE(bom);
}

// The byte order mark survives the rewrite, and the last line gains the line break it lacked
// before the new key is added.
TEST_F(ProfileFileTest, ByteOrderMarkAndMissingFinalLineBreak) {
    writeBytes(path, "\xEF\xBB\xBF[Setting]\nmaxicon=48");
    EXPECT_EQ(file.getInt("Setting", "maxicon", 28), 48);
    ASSERT_TRUE(file.put("Setting", "spaceok", QString("1")));
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[Setting]\nmaxicon=48\nspaceok=1\n");
}

// Only the first [Setting] and the first maxicon in it are read, so moveValue=6 in the second
// section is never seen. Writes change the first occurrence and add new keys to the first section.
TEST_F(ProfileFileTest, FirstOfTwoEqualSectionsAndKeysCounts) {
    writeBytes(path, "[Setting]\nmaxicon=30\nmaxicon=40\n[setting]\nmaxicon=50\nmoveValue=6\n");
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 30);
    EXPECT_EQ(file.getInt("Setting", "moveValue", 3), 3);
    ASSERT_TRUE(file.put("Setting", "maxicon", QString("32")));
    ASSERT_TRUE(file.put("Setting", "moveValue", QString("2")));
    EXPECT_EQ(readBytes(path),
              "[Setting]\nmaxicon=32\nmaxicon=40\nmoveValue=2\n[setting]\nmaxicon=50\nmoveValue=6\n");
}

// keys lists the first matching section's keys in file order, trimmed. It skips comment lines,
// lines without '=' and later duplicates of a name. Once the first 0cmd is deleted, 0CMD becomes
// the one listed, and new keys go last.
TEST_F(ProfileFileTest, KeysOfASectionAreTheOnesItsReadsSee) {
    writeBytes(path, "[Other]\nx=1\n[Command]\n; 9cmd=comment\ncmdcnt=2\n0cmd=a\n0CMD=again\nnot a key\n"
                     "  1path = /b \n\n[command]\n5cmd=second section\n[Last]\ny=2\n");
    EXPECT_EQ(file.keys("command"), QStringList({"cmdcnt", "0cmd", "1path"}));
    EXPECT_EQ(file.keys("Missing"), QStringList());
    EXPECT_EQ(file.sectionLength("COMMAND"), 6);
    EXPECT_EQ(file.sectionLength("Missing"), 0);
    ASSERT_TRUE(file.put("Command", "7flag", QString("0")));
    ASSERT_TRUE(file.put("Command", "0cmd", std::nullopt));
    EXPECT_EQ(file.keys("Command"), QStringList({"cmdcnt", "0CMD", "1path", "7flag"}));
}

// value is compared for every section and key pair, with the fresh reader given upper-case names.
// Matching without regard to case must therefore hold for É as well as for ASCII.
TEST_F(ProfileFileTest, AfterEveryWriteReadsAgreeWithAFreshReadOfTheFile) {
    // Values made longer and shorter, keys added in the middle of the file and deleted, a new
    // section, names in other letters than ASCII: after each, every key of the file reads the same
    // through the file kept in memory as through a new reader of what was written.
    writeBytes(path, "[Setting]\r\nmaxicon=28\r\nTop=3000\r\n; note\r\n\r\n[item_1]\r\nappName=a\r\n"
                     "appPath=/bin/a\r\n[Élan]\r\nÉté=1\r\n[item_2]\r\nappName=b\r\n");
    const struct {
        const char *section, *key;
        std::optional<QString> value;
    } edits[] = {
        {"setting", "MAXICON", QString("48")}, {"Setting", "top", QString(200, u'x')},
        {"ITEM_1", "appName", QString("")},    {"item_1", "appToolTip", QString("新しい\n二行")},
        {"élan", "ÉTÉ", QString("2")},         {"élan", "hiver", QString("3")},
        {"Setting", "maxicon", std::nullopt},  {"item_3", "appName", QString("c")},
        {"item_2", "appName", QString("bb")},  {"Setting", "Top", QString("1")},
    };
    const QStringList keys{"maxicon", "top", "appname", "apppath", "apptooltip", "été", "hiver"};
    const QStringList sections{"setting", "item_1", "élan", "item_2", "item_3"};
    for (const auto& e : edits) {
        ASSERT_TRUE(file.put(e.section, e.key, e.value)) << e.section << " " << e.key;
        ProfileFile fresh(path);
        for (const QString& section : sections)
            for (const QString& key : keys)
                EXPECT_EQ(file.value(section, key), fresh.value(section.toUpper(), key.toUpper()))
                    << "after " << e.section << "/" << e.key << ": " << qPrintable(section) << "/"
                    << qPrintable(key);
    }
    EXPECT_EQ(file.getString("ÉLAN", "été", ""), "2");
    EXPECT_EQ(file.getString("item_1", "appToolTip", ""), "新しい\n二行");
    // The final bytes show deleted keys gone, each key spelled as last written (Top, ÉTÉ), and the
    // new section last. A two-line value is stored as the escape character followed by the text,
    // with a backslash-n in place of the break.
    EXPECT_EQ(readBytes(path), "[Setting]\r\nTop=1\r\n; note\r\n\r\n[item_1]\r\nappName=\r\n"
                               "appPath=/bin/a\r\nappToolTip=\x1b新しい\\n二行\r\n[Élan]\r\nÉTÉ=2\r\n"
                               "hiver=3\r\n[item_2]\r\nappName=bb\r\n[item_3]\r\nappName=c\r\n");
}

// Each damaged file is read and then written. The write must succeed, read back, and leave at
// least one more line than before, so no existing line is dropped.
TEST_F(ProfileFileTest, DamagedFilesNeverCrashAndKeepTheirLines) {
    static const char withNuls[] = "[Setting]\nmaxicon=\0\0\0\nzero\0byte=1\n";
    QByteArray garbage;
    // 7919 is odd, so any 256 consecutive values of i give each byte value once, and the 4096
    // bytes hold every value 16 times.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 7919 + 13) & 0xff));
    const QByteArray cases[] = {
        garbage,
        QByteArray(withNuls, sizeof withNuls - 1),
        "[Setting]\nhuge=" + QByteArray(1 << 20, 'x') + "\nmaxicon=48\n",
        "[Setting\nmaxicon=48\n]\n=novalue\n[]\n",
        "\n\n\n",
    };
    for (const QByteArray& bytes : cases) {
        writeBytes(path, bytes);
        ProfileFile f(path);
        (void)f.getInt("Setting", "maxicon", 28);
        const int lines = readBytes(path).count('\n');
        ASSERT_TRUE(f.put("Version", "Version", QString("100001")));
        EXPECT_EQ(f.getInt("Version", "Version", 0), 100001);
        EXPECT_GE(readBytes(path).count('\n'), lines + 1);
    }
    writeBytes(path, "[Setting]\nhuge=" + QByteArray(1 << 20, 'x') + "\nmaxicon=48\n");
    EXPECT_EQ(file.getInt("Setting", "maxicon", 28), 48);
    // A 1 MiB value is read back whole.
    EXPECT_EQ(file.getString("Setting", "huge", "").size(), 1 << 20);
}

TEST_F(ProfileFileTest, AFileOfGigabytesIsReadAsEmptyAndNeverWrittenOver) {
    writeBytes(path, "[Setting]\nmaxicon=48\n");
    // truncate grows the file to 1 GiB plus one byte without writing data. A file of that size
    // reads as empty, and put refuses to write, so the size and the leading bytes stay.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), (qint64(1) << 30) + 1), 0); // sparse
    EXPECT_EQ(file.getInt("Setting", "maxicon", 28), 28);
    EXPECT_FALSE(file.put("Setting", "maxicon", QString("30")));
    EXPECT_EQ(QFileInfo(path).size(), (qint64(1) << 30) + 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(21), "[Setting]\nmaxicon=48\n");
}

TEST_F(ProfileFileTest, EditsByOtherProgramsAreSeenAndUnchangedFilesAreNotReparsed) {
    writeBytes(path, "[Setting]\nmaxicon=28\n");
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 28);
    for (int i = 0; i < 2560; ++i)
        (void)file.getString("item_1", QString("appName%1").arg(i), "");
    // The 2,561 reads parse the file only once.
    EXPECT_EQ(file.parseCount(), 1);

    ::usleep(10000);
    // The pause lets a same-size rewrite carry a later modification time, so the reader sees the
    // change. A removed file then reads as defaults.
    writeBytes(path, "[Setting]\nmaxicon=48\n"); // same size, edited in place
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 48);
    QFile::remove(path);
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 0);
}

// Inside a batch, puts change only the copy in memory, and reads see them. endBatch writes once,
// with [Version] appended and the deletion of a missing key changing nothing.
TEST_F(ProfileFileTest, BatchWritesOnceAtTheEnd) {
    writeBytes(path, "[s]\nk=1\n");
    file.beginBatch();
    ASSERT_TRUE(file.put("Version", "Version", QString("100001")));
    ASSERT_TRUE(file.putMany("s", {{"k", QString("2")}, {"gone", std::nullopt}, {"new", QString("x")}}));
    EXPECT_EQ(file.getInt("s", "k", 0), 2); // the batch reads its own writes
    EXPECT_EQ(readBytes(path), "[s]\nk=1\n");
    ASSERT_TRUE(file.endBatch());
    EXPECT_EQ(readBytes(path), "[s]\nk=2\nnew=x\n[Version]\nVersion=100001\n");
}

TEST_F(ProfileFileTest, WritesKeepPermissionsAndSymbolicLinks) {
    writeBytes(path, "[s]\nk=1\n");
    ::chmod(QFile::encodeName(path).constData(), 0640);
    // A rewrite keeps the file's existing mode, here 0640.
    ASSERT_TRUE(file.put("s", "k", QString("2")));
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(path, link));
    // Through a link, the write goes to the file the link names, and the link stays a link.
    ProfileFile viaLink(link);
    ASSERT_TRUE(viaLink.put("s", "k", QString("3")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(path), "[s]\nk=3\n");

    // A dangling link, through a second one with a relative target: the file it names is created.
    ASSERT_TRUE(QDir().mkdir(dir.filePath("real")));
    // dangling.ini points at real/hop.ini, which points at target.ini relative to real/. The file
    // created is therefore real/target.ini, given mode 0600 as a new file.
    const QString dangling = dir.filePath("dangling.ini"), hop = dir.filePath("real/hop.ini");
    ASSERT_EQ(::symlink("real/hop.ini", QFile::encodeName(dangling).constData()), 0);
    ASSERT_EQ(::symlink("target.ini", QFile::encodeName(hop).constData()), 0);
    ProfileFile viaDangling(dangling);
    EXPECT_EQ(viaDangling.getInt("s", "k", 7), 7);
    ASSERT_TRUE(viaDangling.put("s", "k", QString("4")));
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_TRUE(QFileInfo(hop).isSymLink());
    EXPECT_EQ(readBytes(dir.filePath("real/target.ini")), "[s]\nk=4\n");
    ::stat(QFile::encodeName(dir.filePath("real/target.ini")).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ProfileFile(dangling).getInt("s", "k", 0), 4);
}

// Whatever takes the settings file's place that is not a plain file is left alone: start-up must not
// wait for a FIFO's writer nor read a device without end, nothing is written over it, and standard
// error says so once.
struct KindCase {
    const char* name;
    // make builds the entry at the path, and unchanged then checks that it is still the same
    // entry, untouched.
    std::function<bool(const QString& path)> make; // false: cannot be made here
    std::function<bool(const QString& path)> unchanged;
    friend void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }
};
class NotAPlainFile : public ::testing::TestWithParam<KindCase> {};
TEST_P(NotAPlainFile, ReadsAsDefaultsAndIsNeverWrittenOver) {
    QTemporaryDir dir;
    const QString path = dir.filePath("taro.ini");
    if (!GetParam().make(path))
        GTEST_SKIP() << "cannot make it here";
    ::testing::internal::CaptureStderr();
    // The work runs through within(5, …), and a missing result fails with the message that the
    // file was not given up on. Every read must give defaults, every write must fail, and standard
    // error must carry exactly one line naming the path.
    const auto result = within(5, [path] {
        ProfileFile file(path);
        const int32_t maxicon = file.getInt("Setting", "maxicon", 28);
        const bool written = file.put("Setting", "maxicon", QString("48"));
        file.beginBatch();
        (void)file.put("Version", "Version", QString("100001"));
        const bool batchWritten = file.endBatch() && file.getInt("Version", "Version", 0) == 100001;
        return std::tuple(maxicon, written, batchWritten, file.getInt("Setting", "maxicon", 28));
    });
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(result) << "the settings file was not given up on";
    EXPECT_EQ(*result, std::tuple(28, false, false, 28));
    EXPECT_TRUE(GetParam().unchanged(path));
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find(QFile::encodeName(path).toStdString()), std::string::npos) << err;
}
bool isKind(const QString& path, mode_t kind) {
    struct stat st {};
    // lstat reports the entry itself, not what a link names.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}
INSTANTIATE_TEST_SUITE_P(
    Kinds, NotAPlainFile,
    ::testing::Values(
        KindCase{"Fifo",
                 [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0600) == 0; },
                 [](const QString& p) { return isKind(p, S_IFIFO); }},
        KindCase{"LinkToAnEndlessDevice", [](const QString& p) { return QFile::link("/dev/zero", p); },
                 [](const QString& p) { return QFileInfo(p).symLinkTarget() == "/dev/zero"; }},
        KindCase{"Folder", [](const QString& p) { return QDir().mkdir(p); },
                 [](const QString& p) { return isKind(p, S_IFDIR) && QDir(p).isEmpty(); }},
        KindCase{"Socket",
                 [](const QString& p) {
                     const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                     sockaddr_un addr{};
                     addr.sun_family = AF_UNIX;
                     const QByteArray name = QFile::encodeName(p);
                     // The name must fit in sun_path with room to spare, and because addr is
                     // zeroed the copy leaves a terminating NUL.
                     if (fd < 0 || name.size() >= qsizetype(sizeof addr.sun_path))
                         return false;
                     std::memcpy(addr.sun_path, name.constData(), name.size());
                     const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
                     ::close(fd);
                     // Closing the descriptor leaves the socket's file in place, which is all the
                     // case needs.
                     return ok;
                 },
                 [](const QString& p) { return isKind(p, S_IFSOCK); }},
        KindCase{"UnreadableFile",
                 [](const QString& p) {
                     writeBytes(p, "[Setting]\nmaxicon=40\n");
                     // Root can read a file whatever its mode, so the case is skipped for root.
                     // Mode 0200 leaves only the owner's write permission.
                     return ::geteuid() != 0 && ::chmod(QFile::encodeName(p).constData(), 0200) == 0;
                 },
                 [](const QString& p) {
                     ::chmod(QFile::encodeName(p).constData(), 0600);
                     // Mode 0600 is restored first so the bytes can be read for the comparison.
                     return readBytes(p) == "[Setting]\nmaxicon=40\n";
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// On a read-only file, put and endBatch report success and keep their changes in memory. The file
// keeps its bytes, inode and mode, and standard error gets one line mentioning read-only however
// many writes are made.
TEST_F(ProfileFileTest, AReadOnlyFileIsNeverReplacedAndChangesStayInMemory) {
    const QByteArray original = "[Setting]\nmaxicon=40\n";
    writeBytes(path, original);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
    struct stat before {};
    ::stat(QFile::encodeName(path).constData(), &before);

    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(file.put("Setting", "maxicon", QString("48")));
    file.beginBatch();
    EXPECT_TRUE(file.put("Version", "Version", QString("100001")));
    EXPECT_TRUE(file.endBatch());
    EXPECT_TRUE(file.put("Setting", "top", QString("3000")));
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 48);
    EXPECT_EQ(file.getInt("Version", "Version", 0), 100001);
    EXPECT_EQ(file.getInt("Setting", "top", 0), 3000);
    EXPECT_EQ(readBytes(path), original);
    struct stat after {};
    ::stat(QFile::encodeName(path).constData(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 0777, 0444u);
    EXPECT_EQ(ProfileFile(path).getInt("Setting", "maxicon", 0), 40);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("read-only"), std::string::npos) << err;

    // Made writable again by the user: the file is read afresh, and written.
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // Once the file is writable, it is read again, so the in-memory 48 gives way to the 40 on disk
    // before the next put writes 50.
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 40);
    ASSERT_TRUE(file.put("Setting", "maxicon", QString("50")));
    EXPECT_EQ(readBytes(path), "[Setting]\nmaxicon=50\n");
}

// Makes a folder refuse new files, for root too where the file system allows it (immutable flag).
bool lockFolder(const QString& folder, bool lock) {
    const QByteArray name = QFile::encodeName(folder);
    // A normal user is stopped by removing write permission with mode 0500. Root ignores
    // permissions, so for root the immutable flag is set through the file-system ioctls, which
    // fail where the file system lacks that flag.
    if (::geteuid() != 0)
        return ::chmod(name.constData(), lock ? 0500 : 0700) == 0;
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = lock ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// With the folder locked the write fails. The file keeps its bytes, no temporary is left beside it
// (one entry, hidden ones counted), and the copy in memory still reads 1.
TEST_F(ProfileFileTest, FailedWriteLeavesTheFileAndNoDebris) {
    writeBytes(path, "[s]\nk=1\n");
    if (!lockFolder(dir.path(), true))
        GTEST_SKIP() << "cannot make a folder read-only here";
    const bool written = file.put("s", "k", QString("2"));
    lockFolder(dir.path(), false);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path), "[s]\nk=1\n");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_EQ(file.getInt("s", "k", 0), 1);
}

TEST(IniFileName, ProgramFolderWhenWritableElseConfigFolder) {
    // Given a writable program folder, the user's file goes there, and for / the slash is not
    // doubled. Otherwise it goes in the vopakidock folder under the config folder.
    EXPECT_EQ(INICont::iniFileNameFor("/opt/vopaki", true, "/home/taro/.config", "taro"),
              "/opt/vopaki/taro.ini");
    EXPECT_EQ(INICont::iniFileNameFor("/", true, "/home/taro/.config", "taro"), "/taro.ini");
    EXPECT_EQ(INICont::iniFileNameFor("/usr/bin", false, "/home/taro/.config", "taro"),
              "/home/taro/.config/vopakidock/taro.ini");
}

TEST(ReplaceFile, LeftoversOfWritesCutShortAreRemovedOnlyWhenOursAndOld) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("taro.ini");
    writeBytes(ini, "[s]\nk=1\n");
    // make writes 64 bytes and, when old is true, sets the modification time an hour back.
    const auto make = [&](const QString& name, bool old) {
        writeBytes(dir.filePath(name), QByteArray(64, 'x'));
        if (old) {
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                      QFileDevice::FileModificationTime));
        }
    };
    make(".taro.ini.aB3xYz", true);  // removed
    make(".taro.ini.Q9q9Q9", true);  // removed
    make(".taro.ini.fresh1", false); // maybe another launcher's write in progress: kept
    make(".taro.ini.aB3x", true);    // not the template's six characters
    make(".taro.ini.aB3x-z", true);  // nor of its letters
    make(".hanako.ini.aB3xYz", true);
    make("taro.ini.aB3xYz", true);
    ASSERT_TRUE(QDir().mkdir(dir.filePath(".taro.ini.Folder")));
    ASSERT_TRUE(QFile::link(dir.filePath("taro.ini"), dir.filePath(".taro.ini.Link00")));

    // Only hidden plain files named after this settings file with a six-character suffix of
    // letters or digits, and old, are removed: two here. Fresh files, near-miss names, other
    // files' names, folders and links all stay.
    EXPECT_EQ(ProfileFile::removeLeftoverTemporaries(ini), 2);
    QStringList left =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left,
              QStringList({".hanako.ini.aB3xYz", ".taro.ini.Folder", ".taro.ini.Link00", ".taro.ini.aB3x",
                           ".taro.ini.aB3x-z", ".taro.ini.fresh1", "taro.ini", "taro.ini.aB3xYz"}));
    EXPECT_EQ(readBytes(ini), "[s]\nk=1\n");

    // Through a link to the settings file: the leftovers lie beside the file it names.
    QTemporaryDir other;
    const QString link = other.filePath("taro.ini");
    ASSERT_TRUE(QFile::link(ini, link));
    make(".taro.ini.zzzzzz", true);
    // Given a link, leftovers are looked for beside the file it names, so the one made in dir is
    // removed.
    EXPECT_EQ(ProfileFile::removeLeftoverTemporaries(link), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".taro.ini.zzzzzz")));
}

TEST(IniFileName, AnInstalledCopyNeverKeepsSettingsBesideItself) {
    // Whoever runs it, root included: the marker the install step leaves decides, not the folder's
    // permissions. Only a plain file counts as the marker.
    QTemporaryDir dir;
    // keepsSettingsBeside is true for an existing folder without the marker, or with a folder in
    // the marker's place. It is false once the marker is a plain file, and false for a missing
    // folder or an empty path.
    EXPECT_TRUE(INICont::keepsSettingsBeside(dir.path()));
    const QString marker = dir.filePath(INICont::kInstalledMarker);
    ASSERT_TRUE(QDir().mkdir(marker));
    EXPECT_TRUE(INICont::keepsSettingsBeside(dir.path()));
    ASSERT_TRUE(QDir().rmdir(marker));
    writeBytes(marker, "");
    EXPECT_FALSE(INICont::keepsSettingsBeside(dir.path()));
    EXPECT_FALSE(INICont::keepsSettingsBeside(dir.filePath("missing")));
    EXPECT_FALSE(INICont::keepsSettingsBeside(QString()));
}

TEST(IniFileName, ASettingsFileInAReadOnlyProgramFolderIsCopiedOnce) {
    QTemporaryDir dir;
    const QString program = dir.filePath("prog/taro.ini"), user = dir.filePath("config/vopakidock/taro.ini");
    const QByteArray original = "[Setting]\nmaxicon=40\n[item_1]\nappPath=/usr/bin/gedit\n";
    writeBytes(program, original);
    ::chmod(QFile::encodeName(program).constData(), 0644);
    // The program folder's file is copied to the user path with mode 0600, and the source is left
    // as it was.
    EXPECT_TRUE(INICont::adoptProgramFolderFile(program, user));
    EXPECT_EQ(readBytes(user), original);
    EXPECT_EQ(readBytes(program), original);
    struct stat st {};
    ::stat(QFile::encodeName(user).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Once: the copy is the user's file from then on.
    ProfileFile(user).put("Setting", "maxicon", QString("48"));
    // Once the user's file exists no copy is made, so the user's 48 survives.
    EXPECT_FALSE(INICont::adoptProgramFolderFile(program, user));
    EXPECT_EQ(ProfileFile(user).getInt("Setting", "maxicon", 0), 48);
    EXPECT_EQ(readBytes(program), original);

    // Nothing to copy: no file there, or no plain file.
    const QString other = dir.filePath("other/taro.ini");
    EXPECT_FALSE(INICont::adoptProgramFolderFile(dir.filePath("prog/none.ini"), other));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("prog/fifo.ini")).constData(), 0600), 0);
    // within guards against the copy blocking on the FIFO, and no file may appear at the user
    // path.
    const auto fifo =
        within(5, [&] { return INICont::adoptProgramFolderFile(dir.filePath("prog/fifo.ini"), other); });
    ASSERT_TRUE(fifo);
    EXPECT_FALSE(*fifo);
    EXPECT_FALSE(QFileInfo::exists(other));
}

TEST(IniFileName, OverrideRoutesTheFourCalls) {
    QTemporaryDir dir;
    // The override sends the four free functions to the given file, and an empty override returns
    // them to a file named after the user name.
    INICont::setIniFileNameOverride(dir.filePath("x.ini"));
    EXPECT_EQ(getIniFileName(), dir.filePath("x.ini"));
    EXPECT_TRUE(putIniString("Setting", "maxicon", QString("40")));
    EXPECT_EQ(getIniInt("SETTING", "MaxIcon", 28), 40);
    EXPECT_EQ(getIniString("Setting", "maxicon", ""), "40");
    INICont::setIniFileNameOverride({});
    EXPECT_FALSE(getWindowsUserName().isEmpty());
    EXPECT_TRUE(getIniFileName().endsWith("/" + getWindowsUserName() + ".ini"));
}

} // namespace
