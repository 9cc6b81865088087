/*
 * Tests that ParseCommandLine turns argument lists into a CommandLine of action, number, file and
 * app name, and that each parsed command except a plain start comes back equal through
 * EncodeCommand and DecodeCommand, the one-line socket text. Malformed arguments and malformed
 * socket lines must yield an empty optional. A second test ties the usage text to kCommandRoutes:
 * an option is named in the tray sentence exactly when its route's firstRun is InTray or
 * ActsInTray.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include "app/command_routes.h"

namespace zrv {
namespace {

using Action = CommandLine::Action;

// Expected fields are in the order action, number, file, app name. The app-profile names with
// spaces, an equals sign, padding and a backslash check that the name is kept verbatim, both by
// the parser and across the socket line.
TEST(CommandLineTest, EveryActionParsesAndSurvivesTheSocketLine) {
    struct Case {
        std::vector<std::string> args;
        CommandLine expected;
    };
    const Case cases[] = {
        {{}, {Action::Start, 0, "", ""}},
        {{"--profile", "5"}, {Action::Profile, 5, "", ""}},
        {{"--profile=1"}, {Action::Profile, 1, "", ""}},
        {{"--import", "/a b/p.ini"}, {Action::Import, 0, "/a b/p.ini", ""}},
        {{"--export=/x.ini"}, {Action::Export, 0, "/x.ini", ""}},
        {{"--show"}, {Action::Show, 0, "", ""}},
        {{"--hide"}, {Action::Hide, 0, "", ""}},
        {{"--quit"}, {Action::Quit, 0, "", ""}},
        {{"--list"}, {Action::List, 0, "", ""}},
        {{"--app-profiles"}, {Action::AppProfiles, 0, "", ""}},
        {{"--app-profile", "steam_app_1172470", "3"}, {Action::AppProfile, 3, "", "steam_app_1172470"}},
        {{"--app-profile=Counter Strike 2", "0"}, {Action::AppProfile, 0, "", "Counter Strike 2"}},  // 0 removes
        {{"--app-profile", "a=b", "1"}, {Action::AppProfile, 1, "", "a=b"}},
        {{"--app-profile", " Paused ", "4"}, {Action::AppProfile, 4, "", " Paused "}},
        {{"--app-profile", "#x\\", "2"}, {Action::AppProfile, 2, "", "#x\\"}},
    };
    for (const Case& c : cases) {
        // The first argument labels a failing case; the empty argument list has none, so it is
        // shown as none.
        SCOPED_TRACE(c.args.empty() ? "none" : c.args.front());
        const auto parsed = ParseCommandLine(c.args);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.expected);
        if (c.expected.action == Action::Start) {
            EXPECT_EQ(EncodeCommand(*parsed), "show");  // a plain second start only shows the window
            continue;
        }
        // Round trip: the line a command encodes to must decode to the same command, so an
        // encoding that dropped the spaces of a file or name would fail here.
        EXPECT_EQ(DecodeCommand(EncodeCommand(*parsed)), c.expected);
    }
}

// The help names the commands that start the program in the tray; the routes decide it.
TEST(CommandLineTest, TheHelpNamesTheCommandsThatStartInTheTray) {
    // The sentence runs from its opening words to the next newline; if no newline followed, find
    // would give npos and substr would simply take the rest of the text.
    const std::string usage = UsageText("ZRV_Vantix");
    const size_t from = usage.find("Without a running program ");
    ASSERT_NE(from, std::string::npos);
    const std::string sentence = usage.substr(from, usage.find('\n', from) - from);
    for (const CommandRoute& route : kCommandRoutes) {
        if (route.action == Action::Start) continue;
        // The option name is recovered from the route's encoded line as the word before the first
        // space, with the dashes put back; the number 1, file f and name p only fill the fields an
        // encoding may need.
        const std::string line = EncodeCommand({route.action, 1, "f", "p"});
        const std::string option = "--" + line.substr(0, line.find(' '));
        const bool inTray = route.firstRun == FirstRun::InTray || route.firstRun == FirstRun::ActsInTray;
        EXPECT_EQ(sentence.find(option) != std::string::npos, inTray) << option;
    }
}

// Profile numbers outside 1..5, missing or empty values, a value on a flag, extra arguments, short
// options and bare words are refused; app-profile also needs a number within 0..5 and a name that
// is not empty, not 256 characters long and on one line.
TEST(CommandLineTest, BadArgumentsAndLinesAreRefused) {
    const std::vector<std::vector<std::string>> bad = {
        {"--profile", "0"},
        {"--profile", "6"},
        {"--profile", "2x"},
        {"--profile", "-1"},
        {"--profile"},
        {"--import"},
        {"--import="},
        {"--show=1"},
        {"--show", "--quit"},
        {"-p"},
        {"file.ini"},
        {"--"},
        {"--app-profile", "cs2"},
        {"--app-profile", "cs2", "6"},
        {"--app-profile", "cs2", "-1"},
        {"--app-profile", "", "1"},
        {"--app-profile", std::string(256, 'x'), "1"},
        {"--app-profile", "two\nlines", "1"},
        {"--app-profile", "cs2", "1", "--quit"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front());
        EXPECT_FALSE(ParseCommandLine(args).has_value());
    }
    // The app-profile lines show the decoder's rules: the number comes first and must be in range,
    // and a name must follow it.
    for (const char* line : {"", "profile", "profile 9", "show 1", "import", "reboot", "app-profile", "app-profile 3",
                             "app-profile cs2 3", "app-profile 7 cs2", "app-profile 3 "})
        EXPECT_FALSE(DecodeCommand(line).has_value()) << line;
}

}  // namespace
}  // namespace zrv
