// What the settings dialog's About page shows without its widgets: the run-time components' versions
// and the program's links.
#include "platform/RuntimeVersions.h"
#include "window/ProgramPages.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using runtimeversions::fileNameVersion;
using runtimeversions::versionText;

// The text runtimeversions gives for any version it cannot get, made a QString so it compares with
// the functions' results; every failing case below expects it.
const QString kError = QString::fromUtf8(runtimeversions::kError);

// One versionText case: the name the instance is shown under, the version fed in, and the text it
// must give.
struct TextCase {
    const char* name;
    QVersionNumber version;
    const char* text;
};

class VersionTextTest : public testing::TestWithParam<TextCase> {};

// versionText pads the minor number to two digits, writes 0 for a missing third part and drops a
// fourth: 6.4.2 gives "6.04.2" and 16 gives "16.00.0". A major or minor number above 65535, or an
// empty version, gives kError.
TEST_P(VersionTextTest, Text) {
    EXPECT_EQ(versionText(GetParam().version), QString::fromUtf8(GetParam().text));
}

// The last argument names each instance after its case's name field, so a failure reports which
// case broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionTextTest,
    testing::Values(TextCase{"minor_0_has_two_digits", QVersionNumber(6, 0, 30), "6.00.30"},
                    TextCase{"minor_below_ten_has_a_leading_zero", QVersionNumber(6, 4, 2), "6.04.2"},
                    TextCase{"minor_12_stays", QVersionNumber(2, 12, 1), "2.12.1"},
                    TextCase{"two_parts_end_in_0", QVersionNumber(2, 36), "2.36.0"},
                    TextCase{"one_part", QVersionNumber(16), "16.00.0"},
                    TextCase{"fourth_part_left_out", QVersionNumber({1, 2, 3, 4}), "1.02.3"},
                    TextCase{"third_part_whole", QVersionNumber(1, 0, 1098000), "1.00.1098000"},
                    TextCase{"largest_halves", QVersionNumber(65535, 65535, 0), "65535.65535.0"},
                    TextCase{"major_beyond_its_half_word", QVersionNumber(65536, 1, 0), "取得エラー"},
                    TextCase{"minor_beyond_its_half_word", QVersionNumber(1, 65536, 0), "取得エラー"},
                    TextCase{"none", QVersionNumber(), "取得エラー"}),
    [](const testing::TestParamInfo<TextCase>& i) { return std::string(i.param.name); });

// One fileNameVersion case: its shown name, the path given, and the version expected, null when
// none can be read.
struct FileNameCase {
    const char* name;
    const char* path;
    QVersionNumber version;
};

class FileNameVersionTest : public testing::TestWithParam<FileNameCase> {};

// Only the numbers after ".so." at the end of the file name count: "libstdc++.so.6.0.30" gives
// 6.0.30. Letters after them, a trailing dot, numbers only in a folder name, or no ".so" at all
// give a null version.
TEST_P(FileNameVersionTest, Version) {
    EXPECT_EQ(fileNameVersion(QString::fromUtf8(GetParam().path)), GetParam().version);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameVersionTest,
    testing::Values(FileNameCase{"three_numbers", "/usr/lib/x86_64-linux-gnu/libxcb.so.1.1.0",
                                 QVersionNumber(1, 1, 0)},
                    FileNameCase{"plus_signs_in_the_name", "libstdc++.so.6.0.30", QVersionNumber(6, 0, 30)},
                    FileNameCase{"one_number", "libfoo.so.1", QVersionNumber(1)},
                    FileNameCase{"no_number", "/usr/lib/libfoo.so", QVersionNumber()},
                    FileNameCase{"letters_after_the_numbers", "libfoo.so.1.2a", QVersionNumber()},
                    FileNameCase{"dot_at_the_end", "libfoo.so.1.", QVersionNumber()},
                    FileNameCase{"numbers_in_a_folder_only", "/opt/x.so.1.2/libfoo.so", QVersionNumber()},
                    FileNameCase{"not_a_library", "/usr/bin/vopakidock", QVersionNumber()}),
    [](const testing::TestParamInfo<FileNameCase>& i) { return std::string(i.param.name); });

// Qt Core is loaded in this process, so the version read from its file must equal what qVersion()
// reports.
TEST(LoadedFileVersion, ReadsTheFileOfALoadedLibraryAndLoadsNothing) {
    // Qt Core's file carries the version Qt Core itself tells.
    EXPECT_EQ(runtimeversions::loadedFileVersion("libQt6Core.so.6"),
              QVersionNumber::fromString(QString::fromLatin1(qVersion())));
    // The unit tests have no widgets: that library is not loaded, and asking does not load it.
    EXPECT_TRUE(runtimeversions::loadedFileVersion("libQt6Widgets.so.6").isNull());
    // Asked a second time: had the first call loaded the library, this one would find it.
    EXPECT_TRUE(runtimeversions::loadedFileVersion("libQt6Widgets.so.6").isNull());
    // A library that exists nowhere gives a null version, and its text form is kError.
    EXPECT_TRUE(runtimeversions::loadedFileVersion("libvopaki-nowhere.so.3").isNull());
    EXPECT_EQ(runtimeversions::getFileVersionText("libvopaki-nowhere.so.3"), kError);
}

// What a program prints, trimmed; empty when it cannot run.
QString output(const QString& program, const QStringList& args) {
    // Waits up to ten seconds; a program that cannot start or does not finish in time gives the
    // empty string, which callers treat as no answer.
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// runtimeVersionLines gives one line per name of runtimeComponents, in the same order, each "NAME
// : VERSION".
TEST(RuntimeVersions, EachLineNamesAComponentAndItsVersionAsLoaded) {
    const QStringList lines = runtimeversions::runtimeVersionLines();
    const QStringList names = runtimeversions::runtimeComponents();
    // Equal sizes let index i pair each line with its component name.
    ASSERT_EQ(lines.size(), names.size());
    for (const char* needed : {"libQt6Core.so.6", "libglib-2.0.so.0", "libgio-2.0.so.0", "libpulse.so.0",
                               "libxcb.so.1", "libstdc++.so.6", "libc.so.6"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(needed))) << needed;
    QMap<QString, QString> shown;
    for (int i = 0; i < lines.size(); ++i) {
        // The prefix pins the line's form; what follows it is stored in shown under the
        // component's name.
        const QString prefix = names[i] + QStringLiteral(" : ");
        ASSERT_TRUE(lines[i].startsWith(prefix)) << lines[i].toStdString();
        shown[names[i]] = lines[i].mid(prefix.size());
    }

    // Checked against what other programs of the system say.
    const QRegularExpression linked(QStringLiteral("Linked with libpulse ([0-9.]+)"));
    // pactl's version output holds a line "Linked with libpulse X.Y"; the test needs pactl
    // installed.
    const QRegularExpressionMatch pa =
        linked.match(output(QStringLiteral("pactl"), {QStringLiteral("--version")}));
    ASSERT_TRUE(pa.hasMatch()) << "pactl is installed with the sound server's tools";
    EXPECT_EQ(shown["libpulse.so.0"], versionText(QVersionNumber::fromString(pa.captured(1))));
    // getconf prints "glibc 2.36"; section 1 is the part after the space, here "2.36", shown as
    // "2.36.0".
    const QString libc =
        output(QStringLiteral("getconf"), {QStringLiteral("GNU_LIBC_VERSION")}); // "glibc 2.36"
    EXPECT_EQ(shown["libc.so.6"], versionText(QVersionNumber::fromString(libc.section(u' ', 1))));
    EXPECT_EQ(shown["libQt6Core.so.6"],
              versionText(QVersionNumber::fromString(QString::fromLatin1(qVersion()))));
    const QString glib =
        output(QStringLiteral("pkg-config"), {QStringLiteral("--modversion"), QStringLiteral("glib-2.0")});
    // pkg-config or glib's build files may be absent; the glib check is then skipped.
    if (!glib.isEmpty()) { // the headers built against, the same release on this system
        EXPECT_EQ(shown["libglib-2.0.so.0"], versionText(QVersionNumber::fromString(glib)));
    }
    // gio and glib are expected to come from the same release, so their texts must match.
    EXPECT_EQ(shown["libgio-2.0.so.0"], shown["libglib-2.0.so.0"]);
    // The C++ run-time's file is version 6.0.n: its minor number shows as 00.
    EXPECT_TRUE(shown["libstdc++.so.6"].startsWith(QStringLiteral("6.00.")))
        << shown["libstdc++.so.6"].toStdString();
    // libxcb only has to give some version; its exact number is not checked.
    EXPECT_NE(shown["libxcb.so.1"], kError);
    // Not loaded in the unit tests, which have no widgets.
    EXPECT_EQ(shown["libQt6Widgets.so.6"], kError);
}

// A test process started again with a library path that holds a broken libpulse.so.0, as on a system
// where the library cannot be loaded: it writes its lines to the file VOPAKI_LINES_OUT names.
constexpr char kChildVariable[] = "VOPAKI_LINES_OUT";

// This test runs in two processes. The outer one starts the test program again with only this test
// selected and VOPAKI_LINES_OUT set; that inner run takes the first branch, writes its lines and
// returns.
TEST(RuntimeVersions, ASoundLibraryThatCannotBeLoadedIsAnErrorOnItsLineOnly) {
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        QFile out(qEnvironmentVariable(kChildVariable));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(runtimeversions::runtimeVersionLines().join(u'\n').toUtf8());
        return;
    }
    // An empty libpulse.so.0 in a fresh folder, put first on LD_LIBRARY_PATH, is found before the
    // installed library and fails to load.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile broken(dir.filePath(QStringLiteral("libpulse.so.0")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly)); // empty: the loader stops at it with an error
    broken.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_LIBRARY_PATH"), dir.path());
    env.insert(QString::fromLatin1(kChildVariable), dir.filePath(QStringLiteral("lines")));
    child.setProcessEnvironment(env);
    // applicationFilePath is this test program; the filter keeps the inner run to this one test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral(
                    "--gtest_filter=RuntimeVersions.ASoundLibraryThatCannotBeLoadedIsAnErrorOnItsLineOnly")});
    ASSERT_TRUE(child.waitForFinished(30000));
    // Exit code 0 means the inner run's assertions passed; otherwise its output is printed with
    // the failure.
    ASSERT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
    QFile in(dir.filePath(QStringLiteral("lines")));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The lines were joined without a trailing newline, so splitting gives back exactly as many
    // lines as the outer run's own list.
    const QStringList without = QString::fromUtf8(in.readAll()).split(u'\n');
    const QStringList with = runtimeversions::runtimeVersionLines();
    ASSERT_EQ(without.size(), with.size());
    // Every line but libpulse's must be the same in both runs: the failed load marks only its own
    // line as an error.
    for (int i = 0; i < with.size(); ++i) {
        if (with[i].startsWith(QStringLiteral("libpulse.so.0 : ")))
            EXPECT_EQ(without[i], QStringLiteral("libpulse.so.0 : 取得エラー"));
        else
            EXPECT_EQ(without[i], with[i]);
    }
    // The outer run must show a real libpulse version, or the comparison above would prove
    // nothing.
    EXPECT_FALSE(with.contains(QStringLiteral("libpulse.so.0 : 取得エラー"))) << "installed here";
}

// One aboutLinks case: its shown name, the Deployment fields given, and the rows expected in
// order.
struct LinksCase {
    const char* name;
    pages::Deployment deployment;
    QList<pages::Link> links;
};

class AboutLinksTest : public testing::TestWithParam<LinksCase> {};

// aboutLinks is given the install folder "/opt/vd"; each row carries a row number, a title and an
// address, all compared.
TEST_P(AboutLinksTest, Rows) {
    const QList<pages::Link> got = pages::aboutLinks(GetParam().deployment, QStringLiteral("/opt/vd"));
    const QList<pages::Link>& want = GetParam().links;
    ASSERT_EQ(got.size(), want.size());
    for (int i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].row, want[i].row) << i;
        EXPECT_EQ(got[i].title, want[i].title) << i;
        EXPECT_EQ(got[i].address, want[i].address) << i;
    }
}

// Field order, from the cases: help page, site, skins, mail, authors. The site becomes row 0
// titled by its host, or by the whole address when it has none. Help becomes row 1. Skins, row 2,
// is always present: a relative name resolves under the folder, and an empty one gives "/opt/vd/".
// Mail, row 3, gets "mailto:" unless it already has that scheme in any case. Empty help, site or
// mail fields leave their rows out.
INSTANTIATE_TEST_SUITE_P(
    Cases, AboutLinksTest,
    testing::Values(LinksCase{"everything_set",
                              {"https://vd.example.org/dock/", "https://vd.example.org/", "skins.html",
                               "dock@example.org", "A and B"},
                              {{0, "vd.example.org", "https://vd.example.org/"},
                               {1, "vopakidock Help Page", "https://vd.example.org/dock/"},
                               {2, "vopakidock skin files", "/opt/vd/skins.html"},
                               {3, "mail to A and B", "mailto:dock@example.org"}}},
                    LinksCase{"nothing_but_the_local_guide",
                              {"guide/index.html", "", "", "", "A"},
                              {{1, "vopakidock Help Page", "/opt/vd/guide/index.html"},
                               {2, "vopakidock skin files", "/opt/vd/"}}},
                    LinksCase{"mail_given_with_its_scheme",
                              {"", "", "https://skins.example.org/", "MAILTO:x@example.org", "A"},
                              {{2, "vopakidock skin files", "https://skins.example.org/"},
                               {3, "mail to A", "MAILTO:x@example.org"}}},
                    LinksCase{"site_without_a_host",
                              {"", "/srv/site/index.html", "", "", ""},
                              {{0, "/srv/site/index.html", "/srv/site/index.html"},
                               {2, "vopakidock skin files", "/opt/vd/"}}}),
    [](const testing::TestParamInfo<LinksCase>& i) { return std::string(i.param.name); });

// built() gives this build's own deployment; row 1, the help row, must open the same address that
// homePage() gives for the same folder.
TEST(AboutLinks, TheHelpRowOpensWhatTheMenusHomePageEntryOpens) {
    const QList<pages::Link> links = pages::aboutLinks(pages::built(), QStringLiteral("/opt/vd"));
    ASSERT_FALSE(links.isEmpty());
    bool found = false;
    for (const pages::Link& l : links) {
        if (l.row == 1) {
            EXPECT_EQ(l.address, pages::homePage(QStringLiteral("/opt/vd")));
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

} // namespace
