#include "settings/ClipMemo.h"
#include "SettingsFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class ClipMemoTest : public SettingsFixture {
protected:
    // What a later start of the program reads for memo i.
    QString reread(int i) {
        ClipMemo fresh;
        fresh.load();
        return fresh[i];
    }
};

} // namespace

TEST_F(ClipMemoTest, LoadsTheEightKeysAndMissingOnesAreEmpty) {
    writeIni("[clipmemo]\nmemo0=first\nMEMO7=last\nmemo8=never used\n");
    ClipMemo memos;
    memos.load();
    EXPECT_EQ(memos[0], "first");
    EXPECT_EQ(memos[7], "last");
    for (int i = 1; i < 7; ++i)
        EXPECT_TRUE(memos.isEmpty(i)) << i;
    EXPECT_EQ(memos[8], ""); // beyond the eight
    EXPECT_EQ(memos[-1], "");
}

TEST_F(ClipMemoTest, TextsComeBackWholeAfterARestart) {
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"several Japanese lines", "一行目\n二行目\r\n三行目\n"},
        {"blanks and breaks at the ends", "  \n padded \t\n"},
        {"control characters", QString("nul") + QChar(0) + "bell\a esc\x1b del\x7f"},
        {"a megabyte", QString(1 << 20, u'メ')},
        {"a blank only", " "},
    };
    ClipMemo memos;
    memos.load();
    for (const auto& c : cases) {
        memos.setText(3, c.text);
        EXPECT_EQ(memos[3], c.text) << c.name;
        EXPECT_EQ(reread(3), c.text) << c.name;
    }
}

TEST_F(ClipMemoTest, RemoveDeletesTheKeyUntilTheMemoGetsAText) {
    writeIni("; kept\n[clipmemo]\nmemo0=zero\nmemo2=two\nother=x\n");
    ClipMemo memos;
    memos.load();
    QSignalSpy changed(&memos, &ClipMemo::changed);
    memos.remove(2);
    EXPECT_TRUE(memos.isEmpty(2));
    EXPECT_EQ(iniBytes(), "; kept\n[clipmemo]\nmemo0=zero\nother=x\n");
    // Used again while deleted (a left click on its tab), it stays without a key.
    memos.write(2);
    EXPECT_EQ(iniBytes(), "; kept\n[clipmemo]\nmemo0=zero\nother=x\n");
    memos.setText(2, "back");
    EXPECT_EQ(iniBytes(), "; kept\n[clipmemo]\nmemo0=zero\nother=x\nmemo2=back\n");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
}

TEST_F(ClipMemoTest, AnEmptyMemoIsWrittenAsAnEmptyValue) {
    // A memo that never had a text is written with its key and nothing after it when it is used.
    ClipMemo memos;
    memos.load();
    QSignalSpy changed(&memos, &ClipMemo::changed);
    memos.write(5);
    EXPECT_EQ(iniBytes(), "[clipmemo]\nmemo5=\n");
    memos.setText(5, "");
    EXPECT_EQ(changed.count(), 0); // nothing new
}

TEST_F(ClipMemoTest, OddKeysInTheFileAreReadAndNothingElseIsTouched) {
    // Control characters stored raw by another program, and a megabyte on one line.
    QByteArray file = "[clipmemo]\nmemo0=a\x01"
                      "b\x7f"
                      "c\nmemo1=" +
                      QByteArray(1 << 20, 'x') + "\n";
    writeIni(file);
    ClipMemo memos;
    memos.load();
    EXPECT_EQ(memos[0], QString("a\x01"
                                "b\x7f"
                                "c"));
    EXPECT_EQ(memos[1].size(), 1 << 20);
    memos.setText(4, "new");
    EXPECT_EQ(iniBytes(), file + "memo4=new\n");
}

TEST_F(ClipMemoTest, IndicesOutOfRangeChangeNothing) {
    writeIni("[clipmemo]\nmemo0=zero\n");
    ClipMemo memos;
    memos.load();
    memos.setText(8, "x");
    memos.setText(-1, "x");
    memos.remove(9);
    memos.write(100);
    EXPECT_EQ(iniBytes(), "[clipmemo]\nmemo0=zero\n");
}
