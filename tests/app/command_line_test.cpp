#include "app/command_line.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

using Action = CommandLine::Action;

TEST(CommandLineTest, EveryActionParsesAndSurvivesTheSocketLine) {
    struct Case {
        std::vector<std::string> args;
        CommandLine expected;
    };
    const Case cases[] = {
        {{}, {Action::Start, 0, ""}},
        {{"--profile", "5"}, {Action::Profile, 5, ""}},
        {{"--profile=1"}, {Action::Profile, 1, ""}},
        {{"--import", "/a b/p.ini"}, {Action::Import, 0, "/a b/p.ini"}},
        {{"--export=/x.ini"}, {Action::Export, 0, "/x.ini"}},
        {{"--show"}, {Action::Show, 0, ""}},
        {{"--hide"}, {Action::Hide, 0, ""}},
        {{"--quit"}, {Action::Quit, 0, ""}},
        {{"--list"}, {Action::List, 0, ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "none" : c.args.front());
        const auto parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
        if (c.expected.action == Action::Start) {
            EXPECT_EQ(EncodeCommand(*parsed), "show");  // a plain second start only shows the window
            continue;
        }
        EXPECT_EQ(DecodeCommand(EncodeCommand(*parsed)), c.expected);
    }
}

TEST(CommandLineTest, BadArgumentsAndLinesAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--profile", "0"},   {"--profile", "6"},
        {"--profile", "2x"},  {"--profile", "-1"},
        {"--profile"},        {"--import"},
        {"--import="},        {"--show=1"},
        {"--show", "--quit"}, {"-p"},
        {"file.ini"},         {"--"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front());
        EXPECT_FALSE(ParseCommandLine(args).has_value());
    }
    for (const char* line : {"", "profile", "profile 9", "show 1", "import", "reboot"})
        EXPECT_FALSE(DecodeCommand(line).has_value()) << line;
}

}  // namespace
}  // namespace zrv
