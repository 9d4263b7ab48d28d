#include "SettingsFixture.h"
#include "settings/AppConfig.h"
#include "window/CommandTable.h"
#include "window/Completion.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Types one character into the box as a text box would when the completion does not take it.
void type(QChar k, BoxState& box, CompletionState& st, const QStringList& history) {
    if (completeKey(k, box, st, history))
        return;
    QString t = box.text;
    if (k == QChar(8)) {
        if (box.selLength > 0)
            t.remove(box.selStart, box.selLength);
        else if (box.selStart > 0)
            t.remove(--box.selStart, 1);
    } else {
        t.replace(box.selStart, box.selLength, k);
        ++box.selStart;
    }
    box.text = t;
    box.selLength = 0;
}

TEST(Completion, TypingCompletesFromTheHistory) {
    const QStringList history = {"calc", "Notepad", "notes"};
    BoxState box;
    CompletionState st;
    type('n', box, st, history);
    EXPECT_EQ(box, (BoxState{"Notepad", 1, 6}));
    EXPECT_TRUE(st.historyCompleting);
    EXPECT_EQ(st.completionIndex, 2);
    type('o', box, st, history);
    EXPECT_EQ(box, (BoxState{"Notepad", 2, 5}));
    for (QChar c : QString("tepad"))
        type(c, box, st, history);
    EXPECT_EQ(box, (BoxState{"Notepad", 7, 0}));
}

TEST(Completion, AnotherEntryTakesOverWhenTheNextLetterDiffers) {
    const QStringList history = {"notepad", "notes"};
    BoxState box;
    CompletionState st;
    for (QChar c : QString("note"))
        type(c, box, st, history);
    EXPECT_EQ(box, (BoxState{"notepad", 4, 3}));
    type('s', box, st, history); // "notes" continues where "notepad" does not
    EXPECT_EQ(box, (BoxState{"notes", 5, 0}));
    EXPECT_EQ(st.completionIndex, 2);
}

TEST(Completion, NoMatchTypesNormallyAndBackSpaceDeletesTheTail) {
    const QStringList history = {"notepad"};
    BoxState box;
    CompletionState st;
    type('x', box, st, history);
    EXPECT_EQ(box, (BoxState{"x", 1, 0}));
    EXPECT_FALSE(st.historyCompleting);
    EXPECT_EQ(st.completionIndex, 2); // one past the last entry

    box = {};
    st = {};
    type('n', box, st, history);
    type(QChar(8), box, st, history); // BackSpace (or Ctrl+B) deletes the selected tail
    EXPECT_EQ(box, (BoxState{"n", 1, 0}));
    EXPECT_FALSE(st.historyCompleting);
    type('z', box, st, history); // does not continue: replaces nothing, typed as usual
    EXPECT_EQ(box.text, "nz");
}

TEST(Completion, EmptyHistoryAndAnIndexPastTheEnd) {
    BoxState box;
    CompletionState st{true, 5}; // completing an entry that is no longer there
    type('a', box, st, {});
    EXPECT_EQ(box.text, "a");
    EXPECT_FALSE(completeKey('b', box, st, {}));
}

TEST(Completion, LetterCaseIsIgnoredForTheTypedLetterOnly) {
    const QStringList history = {"Notepad"};
    BoxState box{"NO", 2, 0};
    CompletionState st;
    // The typed prefix is compared exactly: "NO" is not "No".
    type('t', box, st, history);
    EXPECT_EQ(box.text, "NOt");
}

class CommandTableTest : public SettingsFixture {};

TEST_F(CommandTableTest, AddListReadAndLookup) {
    using namespace commandtable;
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(lookup("np"));
    ASSERT_EQ(add("np", 0, "/usr/bin/gedit"), AddResult::Added);
    EXPECT_EQ(iniBytes(), "[Command]\ncmdcnt=1\n0cmd=np\n0flag=0\n0path=/usr/bin/gedit\n");
    EXPECT_EQ(add("np", 0, "/other"), AddResult::Duplicate);
    EXPECT_EQ(add("NP", 3, "/usr/bin/x"), AddResult::Added);
    EXPECT_EQ(add("noflag", std::nullopt, "/usr/bin/y"), AddResult::Added);
    EXPECT_FALSE(iniBytes().contains("2flag"));
    EXPECT_EQ(listNames(), QStringList({"np", "NP", "noflag"}));
    EXPECT_EQ(readEntry(1).kind, 3);
    EXPECT_EQ(lookup("np"), "/usr/bin/gedit");
    EXPECT_FALSE(lookup("NP"));     // kind 3 never launches
    EXPECT_FALSE(lookup("noflag")); // nor an entry without a kind
    EXPECT_FALSE(lookup("Np"));
    EXPECT_TRUE(duplicateMessage().contains("\r\n"));
}

TEST_F(CommandTableTest, ChangeAndDelete) {
    using namespace commandtable;
    add("a", 0, "/a");
    add("b", std::nullopt, "/b");
    add("c", 0, "/c");
    change(0, "a2", std::nullopt, "/a2");
    EXPECT_EQ(readEntry(0).name, "a2");
    EXPECT_EQ(readEntry(0).kind, 0); // kept
    remove(0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(listNames(), QStringList({"b", "c"}));
    EXPECT_EQ(lookup("c"), "/c");
    const QByteArray ini = iniBytes();
    EXPECT_FALSE(ini.contains("2cmd"));
    EXPECT_TRUE(ini.contains("0flag=\n")); // b had no kind: it moves down as an empty one
    remove(1);
    remove(0);
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(iniBytes().contains("0cmd"));
    EXPECT_TRUE(iniBytes().contains("cmdcnt=0\n"));
    remove(0); // nothing left: nothing happens
    EXPECT_EQ(count(), 0);
}

// Tables edited by hand or left half-written: every entry up to "cmdcnt" counts, a missing key
// reads as empty, and the entries past the last one the file holds a key of are not worked through.
TEST_F(CommandTableTest, HandEditedTablesReadAsTheFileHoldsThem) {
    using namespace commandtable;
    const struct {
        const char* name;
        QByteArray file;
        QStringList names;
        std::optional<QString> lookupTwo;
    } cases[] = {
        {"an entry missing in the middle",
         "cmdcnt=3\n0cmd=zero\n0flag=0\n2cmd=two\n2flag=0\n2path=/t\n",
         {"zero", "", "two"},
         "/t"},
        {"an entry with only a path",
         "cmdcnt=3\n0cmd=zero\n1path=/one\n2cmd=two\n2flag=0\n2path=/t\n",
         {"zero", "", "two"},
         "/t"},
        {"a count beyond the last entry",
         "cmdcnt=2147483647\n0cmd=zero\n1cmd=two\n1flag=0\n1path=/t\n",
         {"zero", "two"},
         "/t"},
        {"the last entries missing",
         "cmdcnt=4\n0cmd=zero\n1cmd=two\n1flag=0\n1path=/t\nother=x\n",
         {"zero", "two"},
         "/t"},
        {"a count below the entries",
         "cmdcnt=1\n0cmd=zero\n1cmd=two\n1flag=0\n1path=/t\n",
         {"zero"},
         std::nullopt},
        {"keys in other letter case",
         "CMDCNT=2\n0Cmd=zero\n1CMD=two\n1FLAG=0\n1Path=/t\n",
         {"zero", "two"},
         "/t"},
        {"keys not written as the table writes them",
         "cmdcnt=40\n0cmd=zero\n01cmd=x\n+2cmd=y\n3cmdx=z\n",
         {"zero"},
         std::nullopt},
        {"a negative count", "cmdcnt=-3\n0cmd=zero\n", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeIni("[Command]\n" + c.file);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(count(), c.names.size());
        EXPECT_EQ(listNames(), c.names);
        EXPECT_EQ(lookup("two"), c.lookupTwo);
        EXPECT_FALSE(lookup("absent"));
        EXPECT_LT(t.elapsed(), 2000) << "bounded by the file, not by the count";
    }

    // A missing path reads as empty, not as a blank; a missing kind as 0.
    writeIni("[Command]\ncmdcnt=1\n0cmd=nopath\n");
    EXPECT_EQ(readEntry(0).path, "");
    EXPECT_EQ(readEntry(0).kind, 0);

    // Deleting across a gap keeps every later entry reachable; adding goes after the last one.
    writeIni("[Command]\ncmdcnt=2147483647\n0cmd=zero\n2cmd=two\n2flag=0\n2path=/t\n");
    remove(0);
    EXPECT_EQ(listNames(), QStringList({"", "two"}));
    EXPECT_EQ(lookup("two"), "/t");
    EXPECT_EQ(getIniInt("Command", "cmdcnt", -1), 2);
    ASSERT_EQ(add("three", 0, "/3"), AddResult::Added);
    EXPECT_EQ(listNames(), QStringList({"", "two", "three"}));
    EXPECT_EQ(lookup("three"), "/3");
}

TEST_F(CommandTableTest, HistoryMovesToTheFrontAndIsAlwaysSaved) {
    QStringList h = {"a", "b", "c", "d", "e"};
    history::remember(h, "C");
    EXPECT_EQ(h, QStringList({"C", "a", "b", "d", "e"}));
    history::remember(h, "new");
    EXPECT_EQ(h.size(), 6);
    EXPECT_EQ(h.front(), "new");
    QStringList full;
    for (int i = 0; i < 256; ++i)
        full.append(QString("cmd%1").arg(i));
    history::remember(full, "latest");
    EXPECT_EQ(full.size(), 256);
    EXPECT_EQ(full.front(), "latest");
    EXPECT_EQ(full.back(), "cmd254");
    history::save(full);
    QStringList loaded;
    appconfig::loadCommandHistory(loaded);
    EXPECT_EQ(loaded, full);
}

TEST(SearchAddress, WordsAreEncodedAsUtf8) {
    EXPECT_EQ(searchAddress("https://www.google.com/search?q=", "abc", ""),
              "https://www.google.com/search?q=abc");
    EXPECT_EQ(searchAddress("https://s/?q=", "C++ 日本語 100% a&b#c/d", "&sw=1"),
              "https://s/?q=C%2B%2B%20%E6%97%A5%E6%9C%AC%E8%AA%9E%20100%25%20a%26b%23c%2Fd&sw=1");
    EXPECT_EQ(searchAddress("", "cat food", ""), "cat%20food");
}

} // namespace
