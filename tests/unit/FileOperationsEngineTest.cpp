// The file operations without any window: what they report and ask goes to a recording report.
#include "items/FileOperations.h"

#include "TestFiles.h"
#include "items/Module1.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Clash = FileOperationReport::Clash;

// Records every call an operation makes on its report. Queued answers are handed out in order, and
// once they are used up each further clash is answered Cancel.
struct RecordingReport : FileOperationReport {
    void failed(const QString& text) override { failures << text; }
    Clash askReplace(const QString& name, bool severalItems) override {
        asked << name;
        offeredForAll = severalItems;
        return answers.isEmpty() ? Clash::Cancel : answers.takeFirst();
    }
    bool confirmPermanentDeletion(const QStringList& paths) override {
        confirmed = paths;
        return agree;
    }
    void begin(int steps) override { this->steps = steps; }
    void working(const QString& text) override { workingOn << text; }
    bool progress(int done) override {
        EXPECT_GE(done, last); // the bar never goes back
        last = done;
        // calls counts from 1, so progress returns false on call number cancelAtCall, which the
        // operation takes as a cancel. The default -1 never matches.
        return ++calls != cancelAtCall;
    }
    void end() override { ended = true; }

    QList<Clash> answers;
    bool agree = true;
    int cancelAtCall = -1;
    QStringList failures, asked, confirmed, workingOn;
    bool offeredForAll = false, ended = false;
    int steps = 0, last = 0, calls = 0;
};

class FileOperationsEngine : public ::testing::Test {
protected:
    QString src(const QString& name) const { return dir.filePath("src/" + name); }
    QString dst(const QString& name) const { return dir.filePath("dst/" + name); }
    // Only dst is made here. src comes from the files a test writes, and the "nowhere" destination
    // is never made.
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath("dst")); }
    QTemporaryDir dir;
    RecordingReport report;
};

TEST_F(FileOperationsEngine, AnAnswerForAllHoldsForTheRestAndTheProgressEndsFull) {
    for (const QString name : {"a.txt", "b.txt", "c.txt"}) {
        writeBytes(src(name), "new " + name.toUtf8());
        writeBytes(dst(name), "old");
    }
    // A single ReplaceAll answers the first clash and holds for b.txt and c.txt, so only a.txt is
    // asked about. offeredForAll is set because three items were listed.
    report.answers = {Clash::ReplaceAll};
    EXPECT_EQ(fileops::copyFiles(QStringList({src("a.txt"), src("b.txt"), src("c.txt")}), dir.filePath("dst"),
                                 report),
              0);
    EXPECT_EQ(report.asked, QStringList({"a.txt"}));
    EXPECT_TRUE(report.offeredForAll);
    for (const QString name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(readBytes(dst(name)), "new " + name.toUtf8());
    EXPECT_EQ(report.workingOn,
              QStringList({"「a.txt」をコピーしています...", "「b.txt」をコピーしています...",
                           "「c.txt」をコピーしています..."}));
    // The bar ends full: the last progress value equals the steps announced in begin.
    EXPECT_EQ(report.last, report.steps);
    EXPECT_TRUE(report.ended);
    EXPECT_TRUE(report.failures.isEmpty());

    // Skipping for all leaves every existing item, and says the work was not all done.
    RecordingReport skipping;
    // SkipAll on a move: a.txt is asked about and both items are skipped, so dst keeps "new
    // a.txt", b.txt stays in src, and the result is nonzero.
    skipping.answers = {Clash::SkipAll};
    writeBytes(src("a.txt"), "newer");
    writeBytes(src("b.txt"), "newer");
    EXPECT_NE(fileops::moveFiles(QStringList({src("a.txt"), src("b.txt")}), dir.filePath("dst"), skipping),
              0);
    EXPECT_EQ(skipping.asked, QStringList({"a.txt"}));
    EXPECT_EQ(readBytes(dst("a.txt")), "new a.txt");
    EXPECT_EQ(readBytes(src("b.txt")), "newer");
}

TEST_F(FileOperationsEngine, CancelledFromTheProgressLeavesNothingHalfCopied) {
    // 3 MiB spans several chunks, and cancelling at the first progress call must leave neither a
    // partial file nor a failure report.
    writeBytes(src("big.bin"), QByteArray(3 << 20, 'x')); // several copy chunks
    report.cancelAtCall = 1;
    EXPECT_NE(fileops::copyFiles(QStringList({src("big.bin")}), dir.filePath("dst"), report), 0);
    EXPECT_TRUE(QDir(dir.filePath("dst")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(report.failures.isEmpty()); // the user's own cancel is no failure
    EXPECT_TRUE(report.ended);
}

TEST_F(FileOperationsEngine, FailuresAndTheDeletionQuestionGoToTheReport) {
    // src("a.txt") is never written here. The failure names the missing destination folder, which
    // is checked before the source.
    EXPECT_NE(fileops::copyFiles(QStringList({src("a.txt")}), dir.filePath("nowhere"), report), 0);
    EXPECT_EQ(
        report.failures,
        QStringList({QString("コピー先のフォルダー「%1」が見つかりません。").arg(dir.filePath("nowhere"))}));

    writeBytes(src("keep.txt"), "k");
    RecordingReport declining;
    declining.agree = false;
    // With mode 1, the paths go to confirmPermanentDeletion first. Declining returns nonzero and
    // leaves the file in place.
    EXPECT_NE(fileops::deleteFiles(QStringList({src("keep.txt")}), 1, declining), 0);
    EXPECT_EQ(declining.confirmed, QStringList({src("keep.txt")}));
    EXPECT_TRUE(QFile::exists(src("keep.txt")));

    RecordingReport agreeing;
    EXPECT_EQ(fileops::deleteFiles(QStringList({src("keep.txt")}), 1, agreeing), 0);
    EXPECT_FALSE(QFile::exists(src("keep.txt")));
    // A second delete of the now missing file fails and reports it as not found.
    EXPECT_NE(fileops::deleteFiles(QStringList({src("keep.txt")}), 1, agreeing), 0);
    EXPECT_EQ(agreeing.failures, QStringList({QString("「%1」が見つかりません。").arg(src("keep.txt"))}));
}

// Folders meet folders of their name at every depth: merged, each clashing file asked about, what only
// the destination holds kept. A file and a folder of one name never replace each other.
TEST_F(FileOperationsEngine, FoldersMergeAndFilesNeverReplaceFolders) {
    // The same tree runs once as a copy and once as a move, with src and dst cleared before each
    // round.
    for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "move" : "copy");
        QDir(dir.filePath("src")).removeRecursively();
        QDir(dir.filePath("dst")).removeRecursively();
        writeBytes(src("top/mid/deep/new.txt"), "new");
        writeBytes(src("top/mid/clash.txt"), "new clash");
        writeBytes(src("top/kind"), "a file for a folder");
        writeBytes(src("top/other/inner.txt"), "a folder for a file");
        writeBytes(src("plain"), "a listed file for a folder");
        writeBytes(dst("top/mid/deep/old.txt"), "old");
        writeBytes(dst("top/mid/only.txt"), "only");
        writeBytes(dst("top/mid/clash.txt"), "old clash");
        writeBytes(dst("top/kind/keep.txt"), "keep");
        writeBytes(dst("top/other"), "file");
        writeBytes(dst("plain/keep.txt"), "keep too");
        RecordingReport r;
        // One Replace is queued because clash.txt is the only file-to-file clash;
        // file-versus-folder meetings are refused without a question.
        r.answers = {Clash::Replace};

        const QStringList listed{src("top"), src("plain")};
        const int result = move ? fileops::moveFiles(listed, dir.filePath("dst"), r)
                                : fileops::copyFiles(listed, dir.filePath("dst"), r);

        // The result is nonzero because three items were refused, even though the rest were
        // merged.
        EXPECT_NE(result, 0);
        EXPECT_EQ(r.asked, QStringList({"clash.txt"}));
        EXPECT_EQ(readBytes(dst("top/mid/deep/old.txt")), "old");
        EXPECT_EQ(readBytes(dst("top/mid/deep/new.txt")), "new");
        EXPECT_EQ(readBytes(dst("top/mid/only.txt")), "only");
        EXPECT_EQ(readBytes(dst("top/mid/clash.txt")), "new clash");
        EXPECT_EQ(readBytes(dst("top/kind/keep.txt")), "keep");
        EXPECT_EQ(readBytes(dst("top/other")), "file");
        EXPECT_EQ(readBytes(dst("plain/keep.txt")), "keep too");
        // The folder's items come in the order the system lists them.
        const auto refused = [&](const QString& prefix) {
            return std::count_if(r.failures.begin(), r.failures.end(),
                                 [&](const QString& f) { return f.startsWith(prefix); }) == 1;
        };
        // Exactly three refusals: top/kind and plain are folders in dst, and top/other is a file
        // there.
        EXPECT_EQ(r.failures.size(), 3) << r.failures.join('\n').toStdString();
        EXPECT_TRUE(refused("「" + dst("top/kind") + "」はフォルダーのため"));
        EXPECT_TRUE(refused("「" + dst("top/other") + "」はファイルのため"));
        EXPECT_TRUE(refused("「" + dst("plain") + "」はフォルダーのため"));
        // The refused stay where they were; a move took the rest.
        EXPECT_EQ(readBytes(src("top/kind")), "a file for a folder");
        EXPECT_EQ(readBytes(src("top/other/inner.txt")), "a folder for a file");
        EXPECT_EQ(readBytes(src("plain")), "a listed file for a folder");
        EXPECT_EQ(QFile::exists(src("top/mid/deep/new.txt")), !move);
        EXPECT_EQ(QFile::exists(src("top/mid/clash.txt")), !move);
        // A move removes src/top/mid once all its files are gone, while the refused items keep
        // src/top.
        EXPECT_EQ(QFile::exists(src("top/mid")), !move) << "an emptied folder goes with the move";
    }
}

// A path is worked on as the very bytes it names, or not at all.
TEST_F(FileOperationsEngine, NamesThatCannotBeKeptExactlyAreRefused) {
    writeBytes(src("harmless.txt"), "h");
    writeBytes(src("victim/important.txt"), "v");
    // The NUL makes a single name that, cut at its first byte, would name harmless.txt alone, so
    // each operation must refuse it as it stands.
    const QString joined = src("harmless.txt") + QChar(0) + src("victim/important.txt");
    // op 0 copies, op 1 moves, and ops 2 and 3 delete with modes 0 and 1.
    for (int op = 0; op < 4; ++op) {
        SCOPED_TRACE(op);
        RecordingReport r;
        const int result = op == 0   ? fileops::copyFiles({joined}, dir.filePath("dst"), r)
                           : op == 1 ? fileops::moveFiles({joined}, dir.filePath("dst"), r)
                                     : fileops::deleteFiles({joined}, int16_t(op - 2), r);
        EXPECT_NE(result, 0);
        ASSERT_EQ(r.failures.size(), 1);
        EXPECT_TRUE(r.failures[0].contains("このシステムのパスとして扱えない名前"))
            << r.failures[0].toStdString();
        // The refusal comes before any deletion question, so confirmPermanentDeletion is never
        // called.
        EXPECT_TRUE(r.confirmed.isEmpty()) << "nothing to ask about";
    }
    EXPECT_EQ(readBytes(src("harmless.txt")), "h");
    EXPECT_EQ(readBytes(src("victim/important.txt")), "v");
    EXPECT_TRUE(QDir(dir.filePath("dst")).isEmpty());

    // In a folder: a name that is not UTF-8, beside the look-alike that reading it as UTF-8 would give.
    writeBytes(src("box/bad\uFFFDname.txt"), "twin");
    // This name holds a raw 0xFF byte. Read as UTF-8, it would turn into the twin written just
    // above, so a lossy read would act on the wrong file.
    const QByteArray bad = QFile::encodeName(src("box/")) + "bad\xff"
                                                            "name.txt";
    // O_EXCL makes sure a new file is created under the raw byte name.
    const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "bad", 3), 3);
    ::close(fd);
    RecordingReport copying, deleting;
    // The unreadable name makes the whole folder copy fail with one report, and nothing reaches
    // dst, not even the twin.
    EXPECT_NE(fileops::copyFiles({src("box")}, dir.filePath("dst"), copying), 0);
    ASSERT_EQ(copying.failures.size(), 1);
    EXPECT_TRUE(copying.failures[0].contains("名前を正しく読めない項目"))
        << copying.failures[0].toStdString();
    EXPECT_TRUE(QDir(dir.filePath("dst")).isEmpty());
    // The delete fails too, and both the twin and the raw-named file are still there.
    EXPECT_NE(fileops::deleteFiles({src("box")}, 1, deleting), 0);
    EXPECT_EQ(readBytes(src("box/bad\uFFFDname.txt")), "twin");
    EXPECT_EQ(::access(bad.constData(), F_OK), 0);
    ::unlink(bad.constData()); // the temporary folder's own clean-up reads names as UTF-8 too
}

} // namespace
