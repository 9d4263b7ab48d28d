#include "settings/ProfileFile.h"
#include "TestFiles.h"
#include "settings/INICont.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("taro.ini");
    ProfileFile file{path};
};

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

TEST_F(ProfileFileTest, NamesMatchWithoutRegardToCase) {
    writeBytes(path, "[Setting]\ncloseLimitTime=100\nother=1\n");
    ASSERT_TRUE(file.put("setting", "top", QString("3000")));
    EXPECT_EQ(file.getInt("Setting", "Top", -1), 3000);
    ASSERT_TRUE(file.put("Setting", "closelimittime", QString("500")));
    EXPECT_EQ(readBytes(path), "[Setting]\ncloselimittime=500\nother=1\ntop=3000\n");
    EXPECT_EQ(file.getInt("SETTING", "closeLimitTime", 0), 500);
}

struct IntCase {
    const char* stored;
    int32_t expected;
};
class IntRule : public ::testing::TestWithParam<IntCase> {};
TEST_P(IntRule, LeadingDigitsCount) {
    EXPECT_EQ(ProfileFile::parseInt(GetParam().stored, -77), GetParam().expected) << GetParam().stored;
}
INSTANTIATE_TEST_SUITE_P(Values, IntRule,
                         ::testing::Values(IntCase{"28", 28}, IntCase{"12abc", 12}, IntCase{"True", 0},
                                           IntCase{"", -77}, IntCase{"  7  ", 7}, IntCase{"-5", -5},
                                           IntCase{"+9", 9}, IntCase{"-", 0},
                                           IntCase{"99999999999", INT32_MAX},
                                           IntCase{"-99999999999", INT32_MIN}, IntCase{"0x10", 0}));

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
    ASSERT_TRUE(file.put("s", "k", std::nullopt));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readBytes(path), "");
}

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
    EXPECT_EQ(file.getString("Setting", "orphan", "none"), "none");
}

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

TEST_F(ProfileFileTest, ByteOrderMarkAndMissingFinalLineBreak) {
    writeBytes(path, "\xEF\xBB\xBF[Setting]\nmaxicon=48");
    EXPECT_EQ(file.getInt("Setting", "maxicon", 28), 48);
    ASSERT_TRUE(file.put("Setting", "spaceok", QString("1")));
    EXPECT_EQ(readBytes(path), "\xEF\xBB\xBF[Setting]\nmaxicon=48\nspaceok=1\n");
}

TEST_F(ProfileFileTest, FirstOfTwoEqualSectionsAndKeysCounts) {
    writeBytes(path, "[Setting]\nmaxicon=30\nmaxicon=40\n[setting]\nmaxicon=50\nmoveValue=6\n");
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 30);
    EXPECT_EQ(file.getInt("Setting", "moveValue", 3), 3);
    ASSERT_TRUE(file.put("Setting", "maxicon", QString("32")));
    ASSERT_TRUE(file.put("Setting", "moveValue", QString("2")));
    EXPECT_EQ(readBytes(path),
              "[Setting]\nmaxicon=32\nmaxicon=40\nmoveValue=2\n[setting]\nmaxicon=50\nmoveValue=6\n");
}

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
    EXPECT_EQ(readBytes(path), "[Setting]\r\nTop=1\r\n; note\r\n\r\n[item_1]\r\nappName=\r\n"
                               "appPath=/bin/a\r\nappToolTip=\x1b新しい\\n二行\r\n[Élan]\r\nÉTÉ=2\r\n"
                               "hiver=3\r\n[item_2]\r\nappName=bb\r\n[item_3]\r\nappName=c\r\n");
}

TEST_F(ProfileFileTest, DamagedFilesNeverCrashAndKeepTheirLines) {
    static const char withNuls[] = "[Setting]\nmaxicon=\0\0\0\nzero\0byte=1\n";
    QByteArray garbage;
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
    EXPECT_EQ(file.getString("Setting", "huge", "").size(), 1 << 20);
}

TEST_F(ProfileFileTest, AFileOfGigabytesIsReadAsEmptyAndNeverWrittenOver) {
    writeBytes(path, "[Setting]\nmaxicon=48\n");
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
    EXPECT_EQ(file.parseCount(), 1);

    ::usleep(10000);
    writeBytes(path, "[Setting]\nmaxicon=48\n"); // same size, edited in place
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 48);
    QFile::remove(path);
    EXPECT_EQ(file.getInt("Setting", "maxicon", 0), 0);
}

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
    ASSERT_TRUE(file.put("s", "k", QString("2")));
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    const QString link = dir.filePath("link.ini");
    ASSERT_TRUE(QFile::link(path, link));
    ProfileFile viaLink(link);
    ASSERT_TRUE(viaLink.put("s", "k", QString("3")));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(path), "[s]\nk=3\n");
}

// Makes a folder refuse new files, for root too where the file system allows it (immutable flag).
bool lockFolder(const QString& folder, bool lock) {
    const QByteArray name = QFile::encodeName(folder);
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
    EXPECT_EQ(INICont::iniFileNameFor("/opt/vopaki", true, "/home/taro/.config", "taro"),
              "/opt/vopaki/taro.ini");
    EXPECT_EQ(INICont::iniFileNameFor("/", true, "/home/taro/.config", "taro"), "/taro.ini");
    EXPECT_EQ(INICont::iniFileNameFor("/usr/bin", false, "/home/taro/.config", "taro"),
              "/home/taro/.config/vopakidock/taro.ini");
}

TEST(IniFileName, OverrideRoutesTheFourCalls) {
    QTemporaryDir dir;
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
