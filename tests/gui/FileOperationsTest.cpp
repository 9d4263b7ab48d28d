/*
 * Exercises copyFiles, moveFiles and deleteFiles on real folders in a temporary directory, then
 * checks both what ends up on disk and every message box the calls raise. The fixture installs a
 * message-box hook that records each box and answers from a queue, so each test scripts its clash
 * or deletion questions, and any question beyond the queue gets Cancel. Helpers build a sample
 * tree, find a second file system for cross-device moves, and cap the file size to force a write
 * error partway through. A last group checks the filter conversion and the hook that stands in for
 * the file dialogs.
 */
#include "Sandbox.h"
#include "TestFiles.h"
#include "dialogs/MessageBox.h"
#include "dialogs/Module1Gui.h"
#include "items/Module1.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// gtest picks up this overload, so a failed comparison of QString values prints the text in quotes
// instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Button = QMessageBox::StandardButton;

// A file that cannot be opened reads as "<missing>", so a content check on an absent file fails
// with a readable value instead of matching an empty expectation.
QByteArray read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Fills whole 32-bit words, size / 4 of them; for the sample tree's 3 MiB + 123 bytes that is
// 786462 words.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// A failed lstat is reported as st_ino == 0; the disk-error test uses that to tell whether an item
// exists without following links.
struct stat lstatOf(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_ino = 0;
    return st;
}

// readlink does not NUL-terminate, so only the n bytes it reports are decoded; an error gives an
// empty string.
QString linkText(const QString& path) {
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, n));
}

// Hidden and system entries are included so leftover dot-named staging files show up; the list is
// name-sorted, so every expected list below is written in that order.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

enum class Op { Copy, Move };

// Lets parameterised tests run the same scenario as a copy or a move.
int run(Op op, const QStringList& paths, const QString& destination) {
    return op == Op::Copy ? copyFiles(QStringList(paths), destination)
                          : moveFiles(QStringList(paths), destination);
}

// A tree with text, a nested big file (more than one copy chunk), an executable and a relative link.
struct SampleTree {
    // The big file is written first, through missing parent folders, so inner/deep exists before
    // the link that points at it is made.
    explicit SampleTree(const QString& root) : root(root) {
        writeBytes(root + "/inner/deep/data.bin", big);
        writeBytes(root + "/run.sh", "#!/bin/sh\n");
        writeBytes(root + "/メモ.txt", "memo");
        ::chmod(QFile::encodeName(root + "/run.sh").constData(), 0750);
        // The target is relative, so the link stays valid in any copy, and expectCopyAt checks
        // that the text was kept rather than resolved.
        QFile::link("inner/deep/data.bin", root + "/link");
    }
    // Checks a tree at where, whether it is a copy or the original left behind: names, contents,
    // permission bits and the link.
    void expectCopyAt(const QString& where) const {
        EXPECT_EQ(entries(where), QStringList({"inner", "link", "run.sh", "メモ.txt"}));
        EXPECT_EQ(read(where + "/inner/deep/data.bin"), big);
        EXPECT_EQ(read(where + "/メモ.txt"), "memo");
        // Masking with 07777 drops the file-type bits, so only the 0750 permissions set above are
        // compared.
        EXPECT_EQ(lstatOf(where + "/run.sh").st_mode & 07777, 0750u);
        EXPECT_TRUE(S_ISLNK(lstatOf(where + "/link").st_mode));
        EXPECT_EQ(linkText(where + "/link"), "inner/deep/data.bin");
    }
    QString root;
    // Built once per tree and kept, so later checks compare against the very same bytes that were
    // written.
    QByteArray big = randomBytes(3 * 1024 * 1024 + 123);
};

// A folder on another file system than the temporary folder: /dev/shm when it differs, else a tmpfs
// mounted for the test when we may.
class SecondFileSystem {
public:
    // Leaves path() empty when neither /dev/shm on another device nor a root-only tmpfs mount is
    // available; callers skip the test then.
    explicit SecondFileSystem(const QString& near) {
        const dev_t nearDevice = lstatOf(near).st_dev;
        // /dev/shm is used only when its device differs from that of near; otherwise a move there
        // would still be a rename.
        if (QFileInfo(QStringLiteral("/dev/shm")).isDir() && lstatOf("/dev/shm").st_dev != nearDevice) {
            m_dir.emplace(QStringLiteral("/dev/shm/vopaki-test-XXXXXX"));
            if (m_dir->isValid()) {
                m_path = m_dir->path();
                return;
            }
        }
        // Mounting needs root; the tmpfs is mounted over a fresh temporary folder and capped at 32
        // MiB.
        if (::geteuid() == 0) {
            m_dir.emplace();
            if (m_dir->isValid() &&
                ::mount("tmpfs", QFile::encodeName(m_dir->path()).constData(), "tmpfs", 0, "size=32m") == 0) {
                m_mounted = true;
                m_path = m_dir->path();
            }
        }
    }
    // The destructor body runs before m_dir is destroyed, so the tmpfs is detached before
    // QTemporaryDir removes its mount point.
    ~SecondFileSystem() {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    QString path() const { return m_path; }

private:
    // Optional because the temporary folder is made in one of two places, or not at all.
    std::optional<QTemporaryDir> m_dir;
    QString m_path;
    bool m_mounted = false;
};

// Makes writes past `limit` bytes fail with EFBIG for as long as it lives: a disk error on demand.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard limit is left as it was, so the destructor can
    // raise the soft limit back.
    explicit FileSizeLimit(rlim_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; ignoring it
        // makes the write fail with EFBIG instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_old;
        lowered.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

class FileOperations : public ::testing::Test {
protected:
    // src and dst are made fresh inside a new temporary folder for each test, so tests share no
    // files apart from the sandbox's trash.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        ASSERT_TRUE(QDir().mkpath(src));
        ASSERT_TRUE(QDir().mkpath(dst));
        // Each box is recorded before it is answered; an empty queue answers Cancel, so an
        // unexpected question stops the operation instead of overwriting.
        msgbox::setTestAnswerer([this](const msgbox::Shown& box) {
            shown.append(box);
            return answers.isEmpty() ? Button::Cancel : answers.takeFirst();
        });
    }
    // Both hooks are cleared so later tests, including those without this fixture, see real
    // dialogs unless they set their own.
    void TearDown() override {
        msgbox::setTestAnswerer({});
        module1::setTestDialogAnswerer({});
    }
    // Expects exactly one box per entry, each a critical warning with the fixed title whose text
    // holds every given fragment.
    void expectWarnings(const QList<QStringList>& fragmentsPerBox) {
        ASSERT_EQ(shown.size(), fragmentsPerBox.size());
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].title, "警告");
            EXPECT_EQ(shown[i].icon, QMessageBox::Critical);
            for (const QString& fragment : fragmentsPerBox[i])
                EXPECT_TRUE(shown[i].text.contains(fragment))
                    << shown[i].text.toStdString() << "\nlacks " << fragment.toStdString();
        }
    }

    // Declared before src and dst, so it is already constructed when their initialisers call
    // filePath.
    QTemporaryDir tmp;
    QString src = tmp.filePath("src");
    QString dst = tmp.filePath("dst");
    QList<msgbox::Shown> shown;
    QList<Button> answers;
};

TEST_F(FileOperations, CopiesFilesAndNestedFolders) {
    const SampleTree tree(src + "/tree");
    writeBytes(src + "/a.txt", "alpha");
    // The trailing slash on the folder still yields dst/tree, not its contents spread into dst.
    EXPECT_EQ(copyFiles(QStringList({src + "/a.txt", src + "/tree/"}), dst), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(read(dst + "/a.txt"), "alpha");
    tree.expectCopyAt(dst + "/tree");
    EXPECT_EQ(read(src + "/a.txt"), "alpha");
    tree.expectCopyAt(src + "/tree");
}

TEST_F(FileOperations, CopyIntoItsOwnFolderMakesNumberedCopies) {
    writeBytes(src + "/a.txt", "alpha");
    ASSERT_TRUE(QDir().mkpath(src + "/box"));
    // Copying into the folder that already holds the items gives a " - コピー" name the first time
    // and " (2)" the second, placed before a file's extension and at the end of a folder's name.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(copyFiles(QStringList({src + "/a.txt", src + "/box"}), src), 0);
    EXPECT_TRUE(shown.isEmpty());
    // Space sorts before '.', which puts the "(2)" file ahead of the first copy.
    EXPECT_EQ(entries(src), QStringList({"a - コピー (2).txt", "a - コピー.txt", "a.txt", "box",
                                         "box - コピー", "box - コピー (2)"}));
    EXPECT_EQ(read(src + "/a - コピー (2).txt"), "alpha");
}

// Three listed items all clash: two files and a folder, merged into its namesake, where one file
// clashes again. Each row answers the questions in turn.
struct ClashCase {
    const char* name;
    QList<Button> answers;
    int questions;
    bool replaced[3]; // one.txt, two.txt, box/same.txt
    // False when a Cancel stopped the run before the folder was reached, so box/new.txt never
    // arrived.
    bool merged;      // the folder was reached
};

class FileOperationsClash : public FileOperations,
                            public ::testing::WithParamInterface<std::tuple<Op, ClashCase>> {};

TEST_P(FileOperationsClash, AnswersDecideEachItem) {
    const auto& [op, c] = GetParam();
    writeBytes(src + "/one.txt", "new one");
    writeBytes(src + "/two.txt", "new two");
    writeBytes(src + "/box/new.txt", "new box");
    writeBytes(src + "/box/same.txt", "new same");
    writeBytes(dst + "/one.txt", "old one");
    writeBytes(dst + "/two.txt", "old two");
    writeBytes(dst + "/box/old.txt", "old box");
    writeBytes(dst + "/box/same.txt", "old same");
    answers = c.answers;

    // Questions arrive in the order one.txt, two.txt, then same.txt inside the merged folder,
    // matching names[] and replaced[].
    const int result = run(op, {src + "/one.txt", src + "/two.txt", src + "/box"}, dst);

    // Any skipped or cancelled item makes the call return nonzero; for example SkipSome replaces
    // only two.txt, so result is not 0.
    const bool all = c.replaced[0] && c.replaced[1] && c.replaced[2];
    EXPECT_EQ(result == 0, all);
    ASSERT_EQ(shown.size(), c.questions);
    const char* names[] = {"one.txt", "two.txt", "same.txt"};
    // NoToAll and YesToAll end the asking: in NoToAllAsksOnce the second answer also skips
    // same.txt with no third question.
    for (int i = 0; i < c.questions; ++i) {
        EXPECT_EQ(shown[i].title, "vopakidock - 確認");
        EXPECT_EQ(shown[i].icon, QMessageBox::Question);
        EXPECT_TRUE(
            shown[i].text.contains(QStringLiteral("「%1」は既にあります。上書きしますか？").arg(names[i])))
            << shown[i].text.toStdString();
        EXPECT_TRUE(shown[i].buttons.testFlags(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel |
                                               QMessageBox::YesToAll | QMessageBox::NoToAll));
    }
    EXPECT_EQ(read(dst + "/one.txt"), c.replaced[0] ? "new one" : "old one");
    EXPECT_EQ(read(dst + "/two.txt"), c.replaced[1] ? "new two" : "old two");
    // The folders are merged: what only the destination held stays, whatever the answers.
    EXPECT_EQ(entries(dst + "/box"), c.merged ? QStringList({"new.txt", "old.txt", "same.txt"})
                                              : QStringList({"old.txt", "same.txt"}));
    EXPECT_EQ(read(dst + "/box/old.txt"), "old box");
    EXPECT_EQ(read(dst + "/box/same.txt"), c.replaced[2] ? "new same" : "old same");
    EXPECT_EQ(entries(dst), QStringList({"box", "one.txt", "two.txt"}));

    const bool move = op == Op::Move;
    // A move takes a source item away only when it was written to the destination; a copy always
    // leaves the source.
    EXPECT_EQ(QFileInfo::exists(src + "/one.txt"), !(move && c.replaced[0]));
    EXPECT_EQ(QFileInfo::exists(src + "/two.txt"), !(move && c.replaced[1]));
    EXPECT_EQ(QFileInfo::exists(src + "/box/new.txt"), !(move && c.merged));
    // A skipped file stays where it was, in its folder.
    EXPECT_EQ(QFileInfo::exists(src + "/box/same.txt"), !(move && c.replaced[2]));
    // The source folder goes only when all of its content has moved; a skipped same.txt keeps it
    // alive.
    EXPECT_EQ(QFileInfo::exists(src + "/box"), !(move && c.replaced[2]));
}

INSTANTIATE_TEST_SUITE_P(
    FileOperations, FileOperationsClash,
    ::testing::Combine(
        ::testing::Values(Op::Copy, Op::Move),
        ::testing::Values(
            ClashCase{"OverwriteAll", {Button::Yes, Button::Yes, Button::Yes}, 3, {true, true, true}, true},
            ClashCase{"SkipSome", {Button::No, Button::Yes, Button::No}, 3, {false, true, false}, true},
            ClashCase{"CancelStopsTheRest", {Button::Yes, Button::Cancel}, 2, {true, false, false}, false},
            ClashCase{"YesToAllAsksOnce", {Button::YesToAll}, 1, {true, true, true}, true},
            ClashCase{"NoToAllAsksOnce", {Button::No, Button::NoToAll}, 2, {false, false, false}, true})),
    [](const auto& info) {
        // Produces names such as CopyOverwriteAll, letters only, as gtest requires of instance
        // names.
        return std::string(std::get<0>(info.param) == Op::Copy ? "Copy" : "Move") +
               std::get<1>(info.param).name;
    });

TEST_F(FileOperations, RefusalsAndMissingItemsAreShown) {
    writeBytes(src + "/folder/sub/x.txt", "x");
    writeBytes(src + "/a.txt", "alpha");
    writeBytes(src + "/nest/nest/y.txt", "y");
    // Each case must be refused with exactly one warning naming the item: into itself or its own
    // subfolder, onto the same folder, onto a parent it sits inside, or to a destination that is
    // missing or not a folder.
    struct Case {
        Op op;
        QStringList paths;
        QString destination;
        QStringList fragments;
    } const cases[] = {
        {Op::Copy,
         {src + "/folder"},
         src + "/folder/sub",
         {"「" + src + "/folder」", "それ自身の中にコピー"}},
        {Op::Move, {src + "/folder"}, src + "/folder/sub", {"「" + src + "/folder」", "それ自身の中に移動"}},
        {Op::Move, {src + "/folder"}, src + "/folder", {"「" + src + "/folder」", "それ自身の中に移動"}},
        {Op::Move, {src + "/a.txt"}, src, {"「" + src + "/a.txt」", "移動元と移動先が同じ"}},
        // Overwriting "nest" with its own child would lose the child.
        {Op::Copy,
         {src + "/nest/nest"},
         src,
         {"「" + src + "/nest/nest」", "「" + src + "/nest」の中にある"}},
        {Op::Move, {src + "/nest/nest"}, src, {"「" + src + "/nest/nest」", "上書きできません"}},
        {Op::Copy,
         {src + "/a.txt"},
         tmp.filePath("nowhere"),
         {"コピー先のフォルダー", tmp.filePath("nowhere")}},
        {Op::Move, {src + "/a.txt"}, src + "/a.txt", {"移動先のフォルダー", src + "/a.txt"}},
    };
    // shown is cleared per case so each case's warnings are counted on their own.
    for (const Case& c : cases) {
        shown.clear();
        // On failure, the fragments identify which case it was.
        EXPECT_NE(run(c.op, c.paths, c.destination), 0) << c.fragments.join(' ').toStdString();
        expectWarnings({c.fragments});
    }
    // None of the refusals touched the tree.
    EXPECT_EQ(entries(src + "/folder"), QStringList("sub"));
    EXPECT_EQ(entries(src + "/folder/sub"), QStringList("x.txt"));
    EXPECT_EQ(entries(src), QStringList({"a.txt", "folder", "nest"}));
    EXPECT_EQ(read(src + "/nest/nest/y.txt"), "y");

    // A missing item is reported by name; the rest is still done.
    shown.clear();
    // The missing item is warned about and makes the result nonzero, but a.txt, listed after it,
    // is still copied.
    EXPECT_NE(copyFiles(QStringList({src + "/gone.txt", src + "/a.txt"}), dst), 0);
    expectWarnings({{"「" + src + "/gone.txt」が見つかりません。"}});
    EXPECT_EQ(read(dst + "/a.txt"), "alpha");
}

TEST_F(FileOperations, MoveWithinOneFileSystemRenames) {
    const SampleTree tree(src + "/tree");
    writeBytes(src + "/a.txt", "alpha");
    // Inodes are taken before the move so the check below can tell a rename from a copy and
    // delete.
    const ino_t fileInode = lstatOf(src + "/a.txt").st_ino;
    const ino_t treeInode = lstatOf(src + "/tree").st_ino;

    // The trailing slash on the destination is accepted as the same folder.
    EXPECT_EQ(moveFiles(QStringList({src + "/a.txt", src + "/tree"}), dst + "/"), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(entries(src), QStringList());
    EXPECT_EQ(read(dst + "/a.txt"), "alpha");
    tree.expectCopyAt(dst + "/tree");
    // The very same items, not copies.
    EXPECT_EQ(lstatOf(dst + "/a.txt").st_ino, fileInode);
    EXPECT_EQ(lstatOf(dst + "/tree").st_ino, treeInode);
}

TEST_F(FileOperations, MoveAcrossFileSystemsCopiesThenRemoves) {
    // Needs a different device from tmp so the move cannot be a rename.
    const SecondFileSystem other(tmp.path());
    if (other.path().isEmpty())
        GTEST_SKIP() << "no second file system available (no /dev/shm on another device, not root for tmpfs)";
    const SampleTree tree(src + "/tree");
    writeBytes(src + "/a.txt", "alpha");

    EXPECT_EQ(moveFiles(QStringList({src + "/a.txt", src + "/tree"}), other.path()), 0);
    EXPECT_TRUE(shown.isEmpty());
    // Confirms the move really crossed devices, so the copy-then-remove path was taken.
    EXPECT_NE(lstatOf(other.path()).st_dev, lstatOf(src).st_dev);
    EXPECT_EQ(entries(src), QStringList());
    EXPECT_EQ(entries(other.path()), QStringList({"a.txt", "tree"}));
    EXPECT_EQ(read(other.path() + "/a.txt"), "alpha");
    tree.expectCopyAt(other.path() + "/tree");
}

// A write error halfway through the big file: the source stays whole, the destination keeps nothing
// new. Into a folder of the same name, the items merged before the error stay merged (a move has moved
// them), the big file stays whole at its source, and what the folder held is untouched.
TEST_F(FileOperations, DiskErrorMidwayLeavesSourceAndDestinationAsTheyWere) {
    const SecondFileSystem other(tmp.path());
    if (other.path().isEmpty())
        GTEST_SKIP() << "no second file system available (no /dev/shm on another device, not root for tmpfs)";
    const SampleTree tree(src + "/tree");
    // With existing set, the destination already holds a tree folder, so the items are merged into
    // it instead of the folder being placed whole.
    struct Case {
        Op op;
        QString destination;
        bool existing;
    } const cases[] = {
        {Op::Move, other.path(), false},
        {Op::Copy, dst, false},
        {Op::Copy, dst, true},
        {Op::Move, other.path(), true}, // last: it leaves the source tree split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.op == Op::Copy ? "copy to " : "move to ") + c.destination.toStdString() +
                     (c.existing ? " over an existing item" : ""));
        // The previous case may have left a tree at this destination; clearing it gives each case
        // a known start.
        QDir(c.destination + "/tree").removeRecursively();
        if (c.existing)
            writeBytes(c.destination + "/tree/old.txt", "old");
        shown.clear();
        int result;
        {
            // The 1 MiB cap lasts only for the operation; the 3 MiB + 123 byte data.bin fails
            // partway through while the small files fit. The scope ends before any check writes or
            // reads.
            const FileSizeLimit limit(1024 * 1024);
            result = run(c.op, {src + "/tree"}, c.destination);
        }
        EXPECT_NE(result, 0);
        const QString verb = c.op == Op::Copy ? "コピー" : "移動";
        // When merging, the error is reported for inner, the subfolder being copied when data.bin
        // failed; otherwise for the whole tree.
        const QString failed = c.existing ? src + "/tree/inner" : src + "/tree";
        expectWarnings({{"「" + failed + "」を" + verb + "できませんでした。", "data.bin"}});
        // A new destination keeps nothing; a merged one keeps only the tree folder that was
        // already there.
        EXPECT_EQ(entries(c.destination), c.existing ? QStringList("tree") : QStringList());
        // A move into an existing folder has already moved some items out of the source, so the
        // whole source tree is checked only in the other cases.
        if (!c.existing || c.op == Op::Copy) {
            tree.expectCopyAt(src + "/tree");
        }
        if (c.existing) {
            EXPECT_EQ(read(c.destination + "/tree/old.txt"), "old");
            EXPECT_FALSE(QFileInfo::exists(c.destination + "/tree/inner"));
            EXPECT_EQ(read(src + "/tree/inner/deep/data.bin"), tree.big);
            // The small items were handled before or after the failing folder; each must still be
            // somewhere.
            for (const QString name : {"run.sh", "メモ.txt", "link"}) {
                const bool atSource = lstatOf(src + "/tree/" + name).st_ino != 0;
                const bool atDestination = lstatOf(c.destination + "/tree/" + name).st_ino != 0;
                EXPECT_TRUE(atDestination || atSource) << name.toStdString();
                if (c.op == Op::Move) {
                    // For a move, an item is in exactly one place, never both.
                    EXPECT_NE(atSource, atDestination) << name.toStdString();
                }
            }
            // Names starting with a dot would be partial items kept during the failed copy.
            for (const QString& name : entries(c.destination + "/tree"))
                EXPECT_FALSE(name.startsWith('.')) << "a staging item left behind: " << name.toStdString();
        }
    }
}

class FileOperationsTrash : public FileOperations, public ::testing::WithParamInterface<int16_t> {};

// Mode 0, and any mode but the permanent one, moves to the trash without asking.
TEST_P(FileOperationsTrash, ItemsLandInTheTrash) {
    const QString trash = sandbox::root() + "/home/.local/share/Trash";
    // Names differ per mode, -1 giving the tag "m1", so items from each instance do not meet in
    // the shared sandbox trash.
    const QString tag = QString::number(GetParam()).replace('-', 'm');
    const QString file = src + "/メモ" + tag + ".txt";
    const QString folder = src + "/folder" + tag;
    writeBytes(file, "memo");
    writeBytes(folder + "/inner/x.txt", "x");

    EXPECT_EQ(deleteFiles(QStringList({file, folder}), GetParam()), 0);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(folder));
    for (const QString& original : {file, folder}) {
        const QString name = getFileNamePart(original);
        EXPECT_TRUE(QFileInfo::exists(trash + "/files/" + name)) << name.toStdString();
        const QByteArray info = read(trash + "/info/" + name + ".trashinfo");
        EXPECT_TRUE(info.startsWith("[Trash Info]\n")) << info.toStdString();
        // The path may be written escaped or as it is.
        const qsizetype at = info.indexOf("\nPath=");
        ASSERT_GE(at, 0) << info.toStdString();
        // Takes the text after "\nPath=" (6 characters) up to the next newline.
        const QByteArray recorded = info.mid(at + 6, info.indexOf('\n', at + 1) - at - 6);
        EXPECT_EQ(QUrl::fromPercentEncoding(recorded), original);
    }
    EXPECT_EQ(read(trash + "/files/" + getFileNamePart(file)), "memo");
    EXPECT_EQ(read(trash + "/files/folder" + tag + "/inner/x.txt"), "x");

    // What is not there is reported, and the rest still goes.
    writeBytes(file, "again");
    // The missing item is warned about and makes the result nonzero; the file listed after it is
    // trashed anyway.
    EXPECT_NE(deleteFiles(QStringList({src + "/gone", file}), GetParam()), 0);
    expectWarnings({{"「" + src + "/gone」が見つかりません。"}});
    EXPECT_FALSE(QFileInfo::exists(file));
}

INSTANTIATE_TEST_SUITE_P(FileOperations, FileOperationsTrash,
                         ::testing::Values(int16_t(0), int16_t(2), int16_t(-1)));

class FileOperationsPermanent : public FileOperations, public ::testing::WithParamInterface<Button> {};

TEST_P(FileOperationsPermanent, AsksAndDeletesOnlyOnYes) {
    const bool yes = GetParam() == Button::Yes;
    QStringList paths;
    for (int i = 1; i <= 6; ++i) {
        paths << src + QStringLiteral("/file%1.txt").arg(i);
        writeBytes(paths.last(), "x");
    }
    writeBytes(src + "/folder/inner/deep.txt", "deep");
    paths << src + "/folder";
    // Mode 1 asks once for the whole list, and this answer decides everything.
    answers = {GetParam()};

    // A No answer leaves every item and returns nonzero.
    EXPECT_EQ(deleteFiles(QStringList(paths), 1) == 0, yes);

    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].title, "vopakidock - 確認");
    EXPECT_EQ(shown[0].icon, QMessageBox::Question);
    EXPECT_TRUE(shown[0].text.startsWith("選択したファイルを完全に削除しますか？この操作は元に戻せません。"));
    // The question names the first five paths only; the seventh item is counted rather than named,
    // 7 - 5 = 2.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(shown[0].text.contains(paths[i])) << paths[i].toStdString();
    EXPECT_FALSE(shown[0].text.contains(paths[5]));
    EXPECT_TRUE(shown[0].text.contains("ほか 2 件"));

    // Yes removes all seven items, the folder with its contents included.
    EXPECT_EQ(entries(src).size(), yes ? 0 : 7);
    // Permanent deletion does not go through the trash.
    EXPECT_FALSE(QFileInfo::exists(sandbox::root() + "/home/.local/share/Trash/files/file1.txt"));
}

INSTANTIATE_TEST_SUITE_P(FileOperations, FileOperationsPermanent, ::testing::Values(Button::Yes, Button::No));

TEST(FileOperationsDialogs, FilterPairsBecomeQtFilters) {
    // Each case is a list of name and pattern pairs separated by NUL characters, ending in an
    // extra NUL.
    const QChar nul(0);
    struct Case {
        QString filter, expected;
        QList<QStringList> patternsQtSees;
    } const cases[] = {
        {"テキスト (*.txt)" + QString(nul) + "*.txt" + nul + "すべてのファイル (*.*)" + nul + "*.*" + nul +
             nul,
         "テキスト (*.txt);;すべてのファイル (*)",
         {{"*.txt"}, {"*"}}},
        {"画像" + QString(nul) + "*.bmp;*.JPG; *.png" + nul,
         "画像 (*.bmp *.JPG *.png)",
         {{"*.bmp", "*.JPG", "*.png"}}},
        {"C++ (source)" + QString(nul) + "*.cpp;*.h" + nul, "C++ (source) (*.cpp *.h)", {{"*.cpp", "*.h"}}},
        {"名前だけ", "名前だけ (*)", {{"*"}}},
        {"", "", {}},
    };
    // "*.*" becomes "*", patterns separated by ';' lose their spaces and are joined with spaces, a
    // name with no patterns gets "*", and pairs are joined by ";;".
    for (const Case& c : cases) {
        const QString converted = module1::toQtFileFilter(c.filter);
        EXPECT_EQ(converted, c.expected);
        // The file dialog itself reads the patterns back out of each entry.
        QFileDialog dialog;
        // The non-native dialog parses the filter string itself and applies it to its
        // QFileSystemModel, which is what the check reads back.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(converted);
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        // Empty input is compared as no filters at all, whatever the dialog reports when given an
        // empty filter.
        const QStringList filters = converted.isEmpty() ? QStringList() : dialog.nameFilters();
        ASSERT_EQ(filters.size(), c.patternsQtSees.size()) << converted.toStdString();
        for (qsizetype i = 0; i < filters.size(); ++i) {
            dialog.selectNameFilter(filters[i]);
            // Selecting each entry applies its patterns to the model, so this shows the patterns
            // Qt really took from the converted text.
            EXPECT_EQ(model->nameFilters(), c.patternsQtSees[i]) << filters[i].toStdString();
        }
    }
}

TEST(FileOperationsDialogs, HookAnswersStandInForTheDialogs) {
    QStringList titles;
    QString answer;
    // Records each dialog's title and returns answer, so both functions run without showing a
    // window.
    module1::setTestDialogAnswerer([&](const QString& title) {
        titles << title;
        return answer;
    });
    answer = "/tmp/chosen.txt";
    EXPECT_EQ(chooseFileToOpen(nullptr, "テキスト" + QString(QChar(0)) + "*.txt", "/tmp", "開く"), answer);
    EXPECT_EQ(browseForFolder(nullptr, "フォルダーの選択"), answer);
    answer.clear();
    EXPECT_EQ(chooseFileToOpen(nullptr, "", "", "開く2"), "");
    // With an empty answer, the file chooser gives an empty string but the folder browser gives
    // "none".
    EXPECT_EQ(browseForFolder(nullptr, "選択2"), "none");
    EXPECT_EQ(titles, QStringList({"開く", "フォルダーの選択", "開く2", "選択2"}));
    // This test has no fixture to clear the hook.
    module1::setTestDialogAnswerer({});
}

} // namespace
