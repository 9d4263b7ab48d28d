// The file operations without any window: what they report and ask goes to a recording report.
#include "items/FileOperations.h"

#include "TestFiles.h"
#include "items/Module1.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Clash = FileOperationReport::Clash;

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
    void SetUp() override { ASSERT_TRUE(QDir(dir.path()).mkpath("dst")); }
    QTemporaryDir dir;
    RecordingReport report;
};

TEST_F(FileOperationsEngine, AnAnswerForAllHoldsForTheRestAndTheProgressEndsFull) {
    for (const QString name : {"a.txt", "b.txt", "c.txt"}) {
        writeBytes(src(name), "new " + name.toUtf8());
        writeBytes(dst(name), "old");
    }
    report.answers = {Clash::ReplaceAll};
    EXPECT_EQ(fileops::copyFiles(makeFileList({src("a.txt"), src("b.txt"), src("c.txt")}),
                                 dir.filePath("dst"), report),
              0);
    EXPECT_EQ(report.asked, QStringList({"a.txt"}));
    EXPECT_TRUE(report.offeredForAll);
    for (const QString name : {"a.txt", "b.txt", "c.txt"})
        EXPECT_EQ(readBytes(dst(name)), "new " + name.toUtf8());
    EXPECT_EQ(report.workingOn,
              QStringList({"「a.txt」をコピーしています...", "「b.txt」をコピーしています...",
                           "「c.txt」をコピーしています..."}));
    EXPECT_EQ(report.last, report.steps);
    EXPECT_TRUE(report.ended);
    EXPECT_TRUE(report.failures.isEmpty());

    // Skipping for all leaves every existing item, and says the work was not all done.
    RecordingReport skipping;
    skipping.answers = {Clash::SkipAll};
    writeBytes(src("a.txt"), "newer");
    writeBytes(src("b.txt"), "newer");
    EXPECT_NE(fileops::moveFiles(makeFileList({src("a.txt"), src("b.txt")}), dir.filePath("dst"), skipping),
              0);
    EXPECT_EQ(skipping.asked, QStringList({"a.txt"}));
    EXPECT_EQ(readBytes(dst("a.txt")), "new a.txt");
    EXPECT_EQ(readBytes(src("b.txt")), "newer");
}

TEST_F(FileOperationsEngine, CancelledFromTheProgressLeavesNothingHalfCopied) {
    writeBytes(src("big.bin"), QByteArray(3 << 20, 'x')); // several copy chunks
    report.cancelAtCall = 1;
    EXPECT_NE(fileops::copyFiles(makeFileList({src("big.bin")}), dir.filePath("dst"), report), 0);
    EXPECT_TRUE(QDir(dir.filePath("dst")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(report.failures.isEmpty()); // the user's own cancel is no failure
    EXPECT_TRUE(report.ended);
}

TEST_F(FileOperationsEngine, FailuresAndTheDeletionQuestionGoToTheReport) {
    EXPECT_NE(fileops::copyFiles(makeFileList({src("a.txt")}), dir.filePath("nowhere"), report), 0);
    EXPECT_EQ(
        report.failures,
        QStringList({QString("コピー先のフォルダー「%1」が見つかりません。").arg(dir.filePath("nowhere"))}));

    writeBytes(src("keep.txt"), "k");
    RecordingReport declining;
    declining.agree = false;
    EXPECT_NE(fileops::deleteFiles(makeFileList({src("keep.txt")}), 1, declining), 0);
    EXPECT_EQ(declining.confirmed, QStringList({src("keep.txt")}));
    EXPECT_TRUE(QFile::exists(src("keep.txt")));

    RecordingReport agreeing;
    EXPECT_EQ(fileops::deleteFiles(makeFileList({src("keep.txt")}), 1, agreeing), 0);
    EXPECT_FALSE(QFile::exists(src("keep.txt")));
    EXPECT_NE(fileops::deleteFiles(makeFileList({src("keep.txt")}), 1, agreeing), 0);
    EXPECT_EQ(agreeing.failures, QStringList({QString("「%1」が見つかりません。").arg(src("keep.txt"))}));
}

} // namespace
