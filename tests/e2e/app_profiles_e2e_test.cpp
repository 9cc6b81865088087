// Application profiles through the simulated mouse: the program in front brings its rule's
// profile, on a private X server whose window manager keeps _NET_ACTIVE_WINDOW and on a
// private headless sway.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "program_folder.h"
#include "shipped_profiles.h"
#include "tests/adapters/sway/fake_sway_ipc.h"
#include "tests/support/test_paths.h"
#include "wayland/sway_session.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

// Starts the simulated program on profile 1 with a rule that gives Steam's game profile 3.
std::unique_ptr<ChildProcess> StartWithARule(const ProgramFolder& folder, const std::vector<std::string>& env) {
    // The settings start the program on profile 1, and the rule file sits beside the binary before
    // the start so the program has the rule from launch; Paused=0 keeps the rule in force.
    folder.WriteConfig(ShippedConfigOn(1));
    // The rule's key is upper case while the windows below report the name in lower and mixed
    // case, so these tests expect matching to ignore case.
    std::ofstream(folder.Bin() / "app-profiles.ini") << "[AppProfiles]\nPaused=0\nSTEAM_APP_1172470=3\n";
    auto program = folder.Start({}, env);
    // A timeout here is recorded as a failure, but the process is still returned so the caller's
    // own waits report the rest.
    EXPECT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    return program;
}

// Each switch sends one profile whole, the rule's or the user's applied one.
void ExpectSwitchTo(ChildProcess& program, const std::vector<std::string>& expected) {
    // Lines already read, such as the features of the start's own apply, are skipped by counting
    // only from here.
    const size_t from = program.Lines().size();
    // The wait ends once at least as many feature lines as expected have arrived after from; the
    // exact comparison below then also fails if more came, so each switch must send exactly one
    // whole profile.
    EXPECT_TRUE(
        program.WaitForLines([&](const auto& lines) { return Features(lines, from).size() >= expected.size(); }, kTimeout));
    EXPECT_EQ(Features(program.Lines(), from), expected);
}

TEST(AppProfilesE2eTest, TheWindowInFrontSwitchesTheMouseAndNothingIsWritten) {
    // The test is skipped rather than failed when any of the three tools is not installed, with
    // the result as the reason.
    if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/openbox"}))
        GTEST_SKIP() << *missing;
    // The features a start on profile 1 and a start on profile 3 send; if they were equal, a
    // switch could not be told apart from no switch.
    const std::vector<std::string> users = StartApplyOf(1), rules = StartApplyOf(3);
    ASSERT_NE(users, rules);

    PrivateXServer x;
    ASSERT_TRUE(x.Started());
    // openbox runs on the private display only, through the replaced DISPLAY variable.
    ChildProcess wm("/usr/bin/openbox", {"--sm-disable"}, EnvironmentWith({x.DisplayVariable()}), "/");
    const std::string client = (fs::path(zrv::test::BinDir()) / "zrv_x_client").string();
    ChildProcess waiting(client, {"--wait-for-window-manager"}, EnvironmentWith({x.DisplayVariable()}), "/");
    // The windows are created only after this helper exits with 0, so openbox already manages each
    // window the test activates.
    ASSERT_EQ(waiting.WaitForExit(kTimeout), 0) << "openbox did not start";
    // The last argument is the window title that activate searches for; the first two carry the
    // rule's name in two spellings.
    ChildProcess game(client, {"steam_app_1172470", "Steam_App_1172470", "game"}, EnvironmentWith({x.DisplayVariable()}), "/");
    // READY means the window exists, so the title search can find it.
    ASSERT_TRUE(game.WaitForLine("READY", kTimeout));
    ChildProcess editor(client, {"gedit", "Gedit", "editor"}, EnvironmentWith({x.DisplayVariable()}), "/");
    ASSERT_TRUE(editor.WaitForLine("READY", kTimeout));
    // openbox names its check window before it takes activation requests, and xdotool's
    // --sync gives up silently: each activation is checked and repeated until it holds.
    const auto activate = [&x](const std::string& title) {
        // The pattern is anchored at both ends so that "game" or "editor" matches no other window
        // whose name merely contains it.
        const std::vector<std::string> found = x.Xdotool({"search", "--sync", "--name", "^" + title + "$"});
        // An ASSERT inside the lambda returns only from the lambda, not from the test.
        ASSERT_FALSE(found.empty());
        // WaitUntil repeats the activation and the read-back every 100 ms until the active window
        // is the one found, or kTimeout passes.
        EXPECT_TRUE(WaitUntil([&] {
            x.Xdotool({"windowactivate", found.front()});
            const std::vector<std::string> active = x.Xdotool({"getactivewindow"});
            return !active.empty() && active.front() == found.front();
        }));
    };
    // The editor is in front before the program starts, so no rule matches at launch and the
    // program stays on the user's profile 1.
    activate("editor");

    ProgramFolder folder("ZRV_Vantix-sim", true);
    auto program = StartWithARule(folder, {x.DisplayVariable()});
    // A copy of the settings taken before any switch, to show at the end that no switch wrote
    // them.
    const std::string config = ReadFile(folder.Config());
    const auto switchesTo = [&program](const std::vector<std::string>& expected) { ExpectSwitchTo(*program, expected); };
    // Game, editor, game: the third activation shows that a rule applies again after the user's
    // profile came back.
    activate("game");
    switchesTo(rules);
    activate("editor");
    switchesTo(users);
    activate("game");
    switchesTo(rules);

    // The test expects closing standard input to end the simulated program with status 0.
    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    // An identical settings file shows that a rule's profile is applied without changing the saved
    // current profile.
    EXPECT_EQ(ReadFile(folder.Config()), config);

    // Each switch is printed with its cause, and shown as a notice in the interface language.
    std::vector<std::string> told;
    // Only cause and notice lines are kept, in the order printed, so the three switches can be
    // checked in sequence.
    for (const std::string& line : program->Lines())
        if (line.starts_with("PROFILE ") || line.starts_with("NOTICE ")) told.push_back(line);
    const std::vector<std::string> toRule = {"PROFILE 3 app STEAM_APP_1172470",
                                             "NOTICE Profile 3 | For STEAM_APP_1172470, in front"};
    const std::vector<std::string> toUser = {"PROFILE 1 user", "NOTICE Profile 1 | Your own profile again"};
    // Rule, user, rule: the same order as the three activations above.
    std::vector<std::string> expected = toRule;
    expected.insert(expected.end(), toUser.begin(), toUser.end());
    expected.insert(expected.end(), toRule.begin(), toRule.end());
    EXPECT_EQ(told, expected);
}

TEST(AppProfilesE2eTest, OnSwayTheFocusedWindowSwitchesTheMouse) {
    if (const auto missing = MissingWaylandTool()) GTEST_SKIP() << *missing;
    const std::vector<std::string> users = StartApplyOf(1), rules = StartApplyOf(3);
    PrivateSway sway;
    ASSERT_TRUE(sway.Started()) << "sway did not start";
    // Each window returns only once it is shown and sway lists its app_id, so the focus commands
    // below find it.
    const auto window = [&sway](const std::string& appId) {
        auto client =
            std::make_unique<ChildProcess>(test::BinDir() + "/zrv_click_target", std::vector<std::string>{"--app-id", appId},
                                           EnvironmentWith(sway.ClientEnvironment()), "/");
        EXPECT_TRUE(client->WaitForLine("SHOWN", kTimeout));
        EXPECT_TRUE(WaitUntil([&] { return sway.View(appId).has_value(); }));
        return client;
    };
    auto game = window("steam_app_1172470");
    auto editor = window("org.gnome.gedit");  // mapped last, it has the focus

    ProgramFolder folder("ZRV_Vantix-sim", true);
    auto program =
        StartWithARule(folder, {"XDG_SESSION_TYPE=wayland", "WAYLAND_DISPLAY=" + sway.Socket(), "SWAYSOCK=" + sway.IpcSocket()});
    const std::string config = ReadFile(folder.Config());
    // A sway criteria command; the test fails when sway does not report success.
    const auto focus = [&sway](const std::string& appId) { EXPECT_TRUE(sway.Command("[app_id=\"" + appId + "\"] focus")); };
    // The editor was mapped last and holds the focus, so this first focus change is the switch to
    // the rule.
    focus("steam_app_1172470");
    ExpectSwitchTo(*program, rules);
    focus("org.gnome.gedit");
    ExpectSwitchTo(*program, users);

    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_EQ(ReadFile(folder.Config()), config);
}

// Every name the command line takes reads back as given: kept in the file, listed, and changed
// and removed again by the same name, with and without a running program; a name that cannot
// be kept is a wrong command line, told in the window's language.
TEST(AppProfilesE2eTest, EveryNameTheCommandLineTakesReadsBackAsGiven) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    // Each run captures errors and returns the exit status, or -1 when the wait ran out of time,
    // together with every output line.
    const auto run = [&](const std::vector<std::string>& args) {
        auto program = folder.StartWithErrors(args);
        const int status = program->WaitForExit(kTimeout).value_or(-1);
        return std::make_pair(status, program->Lines());
    };
    using Outcome = std::pair<int, std::vector<std::string>>;
    // Each name is hard for a key file: comment signs, brackets, an equals sign, leading and
    // trailing spaces, a trailing backslash, a section header, non-ASCII bytes and 255 bytes, the
    // longest allowed; "Paused" shares its name with the key in [AppProfiles].
    const std::vector<std::string> names = {"Paused",
                                            "#x",
                                            ";x",
                                            "x]",
                                            "a[b]",
                                            "a=b",
                                            " lead",
                                            "trail ",
                                            "  both ",
                                            "back\\",
                                            "[AppProfiles]",
                                            "游戏.exe",
                                            std::string(255, 'n')};
    // The expected listing keeps the order of names, each followed by an arrow (U+2192) and the
    // profile number.
    const auto listing = [&names](int profile) {
        std::vector<std::string> lines;
        for (const std::string& name : names) lines.push_back(name + " \u2192 " + std::to_string(profile));
        return lines;
    };
    // Without a running program, each set exits 0 and prints nothing.
    for (const std::string& name : names) ASSERT_EQ(run({"--app-profile", name, "2"}), (Outcome{0, {}})) << name;
    EXPECT_EQ(run({"--app-profiles"}), (Outcome{0, listing(2)}));

    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    // With the first program running, the same names are set again, now to 5.
    for (const std::string& name : names) ASSERT_EQ(run({"--app-profile", name, "5"}), (Outcome{0, {}})) << name;
    EXPECT_EQ(run({"--app-profiles"}), (Outcome{0, listing(5)}));
    // Profile 0 removes the rule named Paused; the test expects this to touch no other rule and
    // not the pause setting.
    EXPECT_EQ(run({"--app-profile", "Paused", "0"}), (Outcome{0, {}}));
    EXPECT_EQ(run({"--quit"}).first, 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    // Not one rule paused or lost, also for the next start.
    std::vector<std::string> left = listing(5);
    // The first entry, "Paused → 5", is the one removed.
    left.erase(left.begin());
    // This listing runs after the quit, so it reads what the file kept.
    EXPECT_EQ(run({"--app-profiles"}), (Outcome{0, left}));

    // A copy of the rule file, to show that refused names change nothing.
    const std::string rules = ReadFile(folder.Bin() / "app-profiles.ini");
    struct Case {
        int verSel;
        const char* said;
    };
    // VER_SEL chooses the interface language: 1 gives the English message, 0 the Chinese one.
    const Case languages[] = {
        {1, "ZRV_Vantix-sim: --app-profile: A program name is 1 to 255 bytes long and holds no control characters."},
        {0, "ZRV_Vantix-sim: --app-profile: 程序名须为 1 到 255 个字节，且不能包含控制字符。"},
    };
    for (const Case& c : languages) {
        std::string config = ShippedConfigOn(1);
        // Nine characters are exactly "VER_SEL=1"; if find returned npos, replace would throw
        // std::out_of_range.
        config.replace(config.find("VER_SEL=1"), 9, "VER_SEL=" + std::to_string(c.verSel));
        folder.WriteConfig(config);
        // One byte over the limit, a control character, and an empty name.
        for (const std::string& name : {std::string(256, 'n'), std::string("tab\there"), std::string()}) {
            SCOPED_TRACE(name);
            const Outcome refused = run({"--app-profile", name, "3"});
            // Status 2 marks a wrong command line; only the first output line is compared.
            EXPECT_EQ(refused.first, 2);
            ASSERT_FALSE(refused.second.empty());
            EXPECT_EQ(refused.second.front(), c.said);
        }
    }
    EXPECT_EQ(ReadFile(folder.Bin() / "app-profiles.ini"), rules);
}

// A compositor that stalls or floods its IPC socket: the program still answers a second start,
// and --quit or a SIGTERM still end it.
TEST(AppProfilesE2eTest, ACompositorThatStallsOrFloodsHoldsNeitherTheAnswersNorTheExit) {
    using Mode = test::FakeSwayIpc::Mode;
    // Three fake compositors: one that never reads, one that never accepts a connection, and one
    // that floods.
    const struct {
        const char* name;
        Mode mode;
    } compositors[] = {{"never reads", Mode::NeverReads}, {"never accepts", Mode::NeverAccepts}, {"floods", Mode::Floods}};
    for (const auto& compositor : compositors) {
        // Each compositor is tried once with the end by --quit and once by SIGTERM.
        for (const bool byQuit : {true, false}) {
            SCOPED_TRACE(std::string(compositor.name) + (byQuit ? ", --quit" : ", SIGTERM"));
            test::FakeSwayIpc sway(compositor.mode);
            ProgramFolder folder("ZRV_Vantix-sim", true);
            // Only SWAYSOCK points at the fake; no Wayland display socket is given.
            auto program = StartWithARule(folder, {"XDG_SESSION_TYPE=wayland", "SWAYSOCK=" + sway.Path()});
            // A fake that never accepts produces no events; for the others the wait needs more
            // than 20000 events to pass, which shows the program is connected and reading.
            if (compositor.mode != Mode::NeverAccepts) {
                ASSERT_TRUE(WaitUntil([&] { return sway.Events() > 20000; })) << "the program does not read its IPC";
            }
            // The second start must be answered and exit with 0 even while the compositor
            // misbehaves.
            auto second = folder.Start({"--profile", "2"});
            EXPECT_EQ(second->WaitForExit(kTimeout), 0);
            if (byQuit) {
                auto quitting = folder.Start({"--quit"});
                EXPECT_EQ(quitting->WaitForExit(kTimeout), 0);
            } else {
                program->Signal(SIGTERM);
            }
            // Either way, the first program must exit with 0 before the timeout.
            EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        }
    }
}

}  // namespace
}  // namespace zrv::e2e
