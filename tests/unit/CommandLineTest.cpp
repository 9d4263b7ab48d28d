/*
 * Checks the command-line helpers without starting the program. parse turns an argument list into
 * an action and the argument it blames, the locale check picks the message language, and the text
 * builders give the usage, error and version strings. The parse rows run as one parameterised
 * suite, each named by its own name field.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using commandline::Action;

// One row of the parse table: args go to parse, and bad is the option parse must report, empty
// when nothing is blamed.
struct ParseCase {
    const char* name;
    QStringList args;
    Action action;
    const char* bad;
};

class CommandLineParse : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineParse, Action) {
    const auto& c = GetParam();
    const commandline::Parsed p = commandline::parse(c.args);
    EXPECT_EQ(p.action, c.action);
    // Checking the blamed option too shows which argument made parse fail, not only that it
    // failed.
    EXPECT_EQ(p.badOption, QString::fromUtf8(c.bad));
}

// The name lambda turns each row's name into the test name, so the names use underscores and no
// spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineParse,
    testing::Values(ParseCase{"none", {}, Action::Run, ""},
                    ParseCase{"version", {"--version"}, Action::Version, ""},
                    ParseCase{"short_version", {"-v"}, Action::Version, ""},
                    ParseCase{"help", {"--help"}, Action::Help, ""},
                    ParseCase{"short_help", {"-h"}, Action::Help, ""},
                    ParseCase{"help_wins_over_version", {"--version", "--help"}, Action::Help, ""},
                    ParseCase{"unknown_option", {"--bogus"}, Action::Error, "--bogus"},
                    ParseCase{"unknown_after_a_known_one", {"--version", "-x"}, Action::Error, "-x"},
                    ParseCase{"a_plain_argument", {"file.txt"}, Action::Error, "file.txt"},
                    ParseCase{"an_empty_argument", {""}, Action::Error, ""}),
    [](const testing::TestParamInfo<ParseCase>& i) { return std::string(i.param.name); });

TEST(CommandLineLanguage, FirstSetVariableDecides) {
    EXPECT_TRUE(commandline::japaneseMessages(nullptr, nullptr, "ja_JP.UTF-8"));
    EXPECT_FALSE(commandline::japaneseMessages(nullptr, nullptr, "C.UTF-8"));
    EXPECT_FALSE(commandline::japaneseMessages(nullptr, nullptr, nullptr));
    // LC_ALL over LC_MESSAGES over LANG; an empty one does not count.
    EXPECT_FALSE(commandline::japaneseMessages("en_US.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8"));
    // An empty LC_ALL is passed over, so LC_MESSAGES decides here, although LANG is English.
    EXPECT_TRUE(commandline::japaneseMessages("", "ja_JP.UTF-8", "en_US.UTF-8"));
    // A Japanese locale with the eucJP encoding counts as well, and it wins over LANG because
    // LC_ALL is set.
    EXPECT_TRUE(commandline::japaneseMessages("ja_JP.eucJP", nullptr, "C"));
}

TEST(CommandLineTexts, UsageNamesBothOptionsInEachLanguage) {
    for (bool ja : {false, true}) {
        const QString usage = commandline::usageText(ja);
        EXPECT_TRUE(usage.contains("--help") && usage.contains("--version")) << usage.toStdString();
        EXPECT_TRUE(commandline::errorText("--zz", ja).contains("--zz"));
    }
    EXPECT_TRUE(commandline::usageText(true).contains(QStringLiteral("使い方")));
    // The version text is the program name, the version macro and one trailing newline.
    EXPECT_EQ(commandline::versionText(), QStringLiteral("vopakidock " VOPAKI_VERSION_STRING "\n"));
}

} // namespace
