/*
 * Unit tests for the path, text, file and folder helpers of Module1. A parameterised suite fixes
 * how paths split at the last slash and dot, including how extensions are lowercased. The
 * fileExists tests run on a temporary directory of files, links, a FIFO and an unreadable file,
 * and they check both the answer and the trailing-slash trimming done on the in-out path. The
 * association test runs its own binary again as a child in a private XDG environment, because GIO
 * reads those folders only once per process.
 */
#include "items/Module1.h"
#include "Sandbox.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

// Lets gtest print QString values as quoted text in failure messages.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

struct PathCase {
    QString path, folder, fileName, extension, withoutExtension;
};

// Names each parameter case by its path in gtest output.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.path.toStdString() << '"';
}

class Module1PathParts : public ::testing::TestWithParam<PathCase> {};

TEST_P(Module1PathParts, SplitsAtLastSlashAndDot) {
    const PathCase& c = GetParam();
    EXPECT_EQ(getFolderPart(c.path), c.folder);
    EXPECT_EQ(getFileNamePart(c.path), c.fileName);
    EXPECT_EQ(getExtension(c.path), c.extension);
    EXPECT_EQ(removeExtension(c.path), c.withoutExtension);
}

// getExtension lowercases what follows the last dot and gives "none" when there is nothing after
// it or no dot at all; removeExtension cuts at that dot, keeping the case of the rest.
INSTANTIATE_TEST_SUITE_P(
    Module1Cases, Module1PathParts,
    ::testing::Values(PathCase{"/usr/bin/app", "/usr/bin/", "app", "none", "/usr/bin/app"},
                      PathCase{"app", "", "app", "none", "app"}, PathCase{"/", "/", "", "none", "/"},
                      PathCase{"/usr/", "/usr/", "", "none", "/usr/"}, PathCase{"", "", "", "none", ""},
                      PathCase{"Setup.EXE", "", "Setup.EXE", "exe", "Setup"},
                      PathCase{"/opt/x.tar.GZ", "/opt/", "x.tar.GZ", "gz", "/opt/x.tar"},
                      PathCase{"archive.", "", "archive.", "none", "archive"},
                      // The extension walk crosses folders; removing an extension never does.
                      PathCase{"/my.dir/tool", "/my.dir/", "tool", "dir/tool", "/my.dir/tool"},
                      PathCase{"/a.b/c", "/a.b/", "c", "b/c", "/a.b/c"},
                      // A leading dot hides a name; it does not start an extension.
                      PathCase{"/home/u/.bashrc", "/home/u/", ".bashrc", "bashrc", "/home/u/.bashrc"},
                      PathCase{"/home/u/.config.bak", "/home/u/", ".config.bak", "bak", "/home/u/.config"},
                      PathCase{"/home/u/..", "/home/u/", "..", "none", "/home/u/.."},
                      PathCase{"/home/u/写真.JPG", "/home/u/", "写真.JPG", "jpg", "/home/u/写真"}));

// The text is cut at the first NUL character, so a leading NUL leaves an empty string.
TEST(Module1Text, TrimAtNull) {
    EXPECT_EQ(trimAtNull(QStringLiteral("abc") + QChar(0) + "def"), "abc");
    EXPECT_EQ(trimAtNull(QChar(0) + QStringLiteral("abc")), "");
    EXPECT_EQ(trimAtNull("no nul"), "no nul");
}

class Module1FileExists : public ::testing::Test {
protected:
    // Each test gets a regular file holding "data" and an empty folder inside a fresh temporary
    // directory.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        writeBytes(file, "data");
        ASSERT_TRUE(QDir().mkdir(folder));
    }
    QTemporaryDir dir;
    QString file = dir.filePath("file.txt");
    QString folder = dir.filePath("folder");
};

TEST_F(Module1FileExists, KindsOfPathAndTrailingSlash) {
    ASSERT_TRUE(QFile::link(file, dir.filePath("link")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));
    // pathAfter is the path as fileExists leaves it: one trailing slash is removed, so "folder//"
    // comes back as "folder/". Folders, missing paths, dangling links, "" and "/" all count as not
    // existing.
    struct Case {
        QString path;
        bool exists;
        QString pathAfter;
    } const cases[] = {
        {file, true, file},
        {file + "/", true, file},
        {dir.filePath("link"), true, dir.filePath("link")},
        {folder, false, folder},
        {folder + "/", false, folder},
        {folder + "//", false, folder + "/"},
        {dir.filePath("missing"), false, dir.filePath("missing")},
        {dir.filePath("dangling"), false, dir.filePath("dangling")},
        {"", false, ""},
        {"/", false, "/"},
    };
    for (const Case& c : cases) {
        QString path = c.path;
        EXPECT_EQ(fileExists(path), c.exists) << c.path.toStdString();
        EXPECT_EQ(path, c.pathAfter) << c.path.toStdString();
    }
}

TEST_F(Module1FileExists, FifoIsNotAFileAndDoesNotBlock) {
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Runs the check on another thread so that a blocking open cannot hang the test runner.
    auto result = std::async(std::launch::async, [fifo] {
        QString path = fifo;
        return fileExists(path);
    });
    if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        // Release the stuck reader so the test can end.
        ::close(::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK));
        FAIL() << "fileExists blocked on a FIFO";
    }
    EXPECT_FALSE(result.get());
}

TEST_F(Module1FileExists, UnreadableFileIsNotThere) {
    const QString locked = dir.filePath("locked.txt");
    writeBytes(locked, "secret");
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // The directory and the readable file are opened up so that the other filesystem user can
    // reach them and only the mode of locked.txt can make a difference.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);

    // Root reads anything; checking as another user (this thread only) makes the mode count.
    const bool asRoot = ::geteuid() == 0;
    if (asRoot) {
        ::setfsuid(65534);
        // setfsuid returns the previous value, so calling it with -1 reads back whether the switch
        // took effect.
        if (::setfsuid(-1) != 65534)
            GTEST_SKIP() << "cannot check file access as another user here";
    }
    QString readable = file, unreadable = locked;
    const bool readableSeen = fileExists(readable);
    const bool unreadableSeen = fileExists(unreadable);
    // The filesystem uid is restored before the assertions, so the temporary directory can still
    // be removed as root.
    if (asRoot)
        ::setfsuid(0);
    EXPECT_TRUE(readableSeen);
    EXPECT_FALSE(unreadableSeen);
}

TEST(Module1Folders, ShortPathAndDesktopFolders) {
    QTemporaryDir dir;
    const QString file = dir.filePath("f");
    writeBytes(file, "x");
    // An existing path comes back unchanged, while a missing or empty one gives "".
    EXPECT_EQ(getShortPath(file), file);
    EXPECT_EQ(getShortPath(dir.path()), dir.path());
    EXPECT_EQ(getShortPath(dir.filePath("missing")), "");
    EXPECT_EQ(getShortPath(""), "");

    EXPECT_EQ(getSystemFolder(), QCoreApplication::applicationDirPath() + "/system");

    // The test process runs in a private desktop whose XDG folders are set.
    EXPECT_EQ(getWindowsFolder(), sandbox::root() + "/home/.local/share/applications");
    // These expected folders come from the XDG variables set for the private desktop the test runs
    // in.
    EXPECT_EQ(getStartupFolder(), sandbox::root() + "/home/.config/autostart");
}

// GIO reads the XDG folders once per process, so the association checks run in a child of this test
// binary. The child's system-wide folders, MIME types included, are ours alone: nothing installed on the
// machine takes part.
constexpr char kAssocRoot[] = "VOPAKI_ASSOC_ROOT";

TEST(Module1Association, DefaultProgramsFromMimeapps) {
    // Set only in the child started below, where the real checks run against the prepared folder
    // tree.
    if (qEnvironmentVariableIsSet(kAssocRoot)) {
        const QDir root(qEnvironmentVariable(kAssocRoot));
        // The private desktop's own default for text, from the user's mimeapps.list.
        EXPECT_EQ(findAssociatedProgram(root.filePath("docs/note.txt")), sandbox::recorderPath());
        // A system-wide default whose program is found through PATH.
        EXPECT_EQ(findAssociatedProgram(root.filePath("docs/report.vopakidoc")),
                  root.filePath("bin/vopaki-viewer"));
        // The only handler names a program that is not there.
        EXPECT_EQ(findAssociatedProgram(root.filePath("docs/plan.vopakibroken")), "none");
        // Nobody handles this type.
        EXPECT_EQ(findAssociatedProgram(root.filePath("docs/blob.vopakiraw")), "none");
        // A file that does not exist, and an empty path, both give "none".
        EXPECT_EQ(findAssociatedProgram(root.filePath("docs/missing.txt")), "none");
        EXPECT_EQ(findAssociatedProgram(""), "none");
        return;
    }

    // The parent's part: builds the fake system-wide share, etc and bin folders, then runs this
    // same test in a child.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QDir root(tmp.path());
    for (const char* sub : {"share/applications", "share/mime", "etc", "bin", "docs"})
        ASSERT_TRUE(root.mkpath(sub));
    // A globs2 file in the shared MIME format of weight:type:glob, mapping the test extensions to
    // their types.
    writeBytes(root.filePath("share/mime/globs2"),
               "50:text/plain:*.txt\n50:application/x-vopaki-doc:*.vopakidoc\n"
               "50:application/x-vopaki-broken:*.vopakibroken\n");

    const QString viewer = root.filePath("bin/vopaki-viewer");
    writeBytes(viewer, "#!/bin/sh\nexit 0\n");
    // The viewer has to be executable for the lookup through PATH to accept it.
    ASSERT_TRUE(QFile::setPermissions(viewer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    writeBytes(root.filePath("share/applications/test-viewer.desktop"),
               "[Desktop Entry]\nType=Application\nName=Test Viewer\nExec=vopaki-viewer %f\n"
               "MimeType=application/x-vopaki-doc;\n");
    writeBytes(root.filePath("share/applications/broken-viewer.desktop"),
               "[Desktop Entry]\nType=Application\nName=Broken Viewer\nExec=vopaki-no-such-program %f\n"
               "MimeType=application/x-vopaki-broken;\n");
    // System-wide defaults; the broken entry names a program that is not on PATH.
    writeBytes(root.filePath("etc/mimeapps.list"), "[Default Applications]\n"
                                                   "application/x-vopaki-doc=test-viewer.desktop\n"
                                                   "application/x-vopaki-broken=broken-viewer.desktop\n");
    writeBytes(root.filePath("docs/note.txt"), "plain words\n");
    writeBytes(root.filePath("docs/report.vopakidoc"), "report\n");
    writeBytes(root.filePath("docs/plan.vopakibroken"), "plan\n");
    // Binary content with an extension that no glob registers, so it has no handler.
    writeBytes(root.filePath("docs/blob.vopakiraw"), QByteArray("\x00\x01\x02\xff\xfe\x00\x7f\x80", 8));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kAssocRoot, root.path());
    // Makes the temporary tree the child's only system data and config folders.
    env.insert("XDG_DATA_DIRS", root.filePath("share"));
    env.insert("XDG_CONFIG_DIRS", root.filePath("etc"));
    env.insert("PATH", root.filePath("bin") + ":/usr/bin:/bin");
    env.insert("GIO_USE_VFS", "local");
    // Without a desktop name, no desktop-specific mimeapps list is looked up.
    env.remove("XDG_CURRENT_DESKTOP");

    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The filter makes the child run only this test, and the child then takes the
    // environment-variable branch.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Module1Association.DefaultProgramsFromMimeapps", "--gtest_color=no"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code alone would also be 0 if the filter matched no test, so the output must show
    // that exactly one test passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
