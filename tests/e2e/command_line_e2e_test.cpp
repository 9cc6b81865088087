// The command line through the simulated mouse: the same reports as the window's clicks.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adapters/linux/unique_fd.h"
#include "child_process.h"
#include "program_folder.h"
#include "shipped_profiles.h"
#include "tests/support/factory_trace.h"
#include "tests/support/test_paths.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

bool EndsWith(const std::vector<std::string>& lines, const std::vector<std::string>& tail) {
    return lines.size() >= tail.size() && std::equal(tail.begin(), tail.end(), lines.end() - static_cast<long>(tail.size()));
}

bool Contains(const std::vector<std::string>& lines, const std::vector<std::string>& part) {
    return std::search(lines.begin(), lines.end(), part.begin(), part.end()) != lines.end();
}

// A connection to the running program's socket, as any program of this user could make.
UniqueFd Connect(const fs::path& socket) {
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
    if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) fd.Reset();
    return fd;
}

TEST(CommandLineE2eTest, ProfileStartsInTheTrayAppliesItAndKeepsIt) {
    const std::vector<std::string> profile3 = StartApplyOf(3);
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    auto program = folder.Start({"--profile", "3"});
    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> features = Features(program->Lines());
    features.erase(features.end() - 2, features.end());
    EXPECT_TRUE(EndsWith(features, profile3));
    EXPECT_NE(ReadFile(folder.Config()).find("CurConfig=3"), std::string::npos);
}

TEST(CommandLineE2eTest, RunningInstanceSwitchesExportsAndImports) {
    const std::vector<std::string> profile2 = StartApplyOf(2);
    const std::vector<std::string> profile4 = StartApplyOf(4);
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    const size_t before = first->Lines().size();

    auto second = folder.Start({"--profile", "2"});
    EXPECT_EQ(second->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(second->Lines().empty());

    // Export profile 2 from the running window, switch to 4, import the export back.
    const std::string exported = (folder.Root() / "p2.ini").string();
    auto exporting = folder.Start({"--export", exported});
    EXPECT_EQ(exporting->WaitForExit(kTimeout), 0);
    // The running window acts after the sender has gone: wait for its file.
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(exported); }));
    auto switching = folder.Start({"--profile=4"});
    EXPECT_EQ(switching->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(folder.Config()).find("CurConfig=4") != std::string::npos; }));
    ASSERT_TRUE(fs::exists(exported));
    EXPECT_NE(ReadFile(exported).find("[Config7]"), std::string::npos);
    auto importing = folder.Start({"--import", exported});
    EXPECT_EQ(importing->WaitForExit(kTimeout), 0);
    auto quitting = folder.Start({"--quit"});
    EXPECT_EQ(quitting->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);

    const std::vector<std::string> all = Features(first->Lines());
    std::vector<std::string> expected = profile2;
    expected.insert(expected.end(), profile4.begin(), profile4.end());
    // The import applies profile 2's values in profile 4's slot: the same reports as profile 2.
    expected.insert(expected.end(), profile2.begin(), profile2.end());
    expected.push_back("FEATURE 07 20 00 00 00 00 00 00");
    expected.push_back("POINTER 10");
    const std::vector<std::string> after(all.end() - static_cast<long>(expected.size()), all.end());
    EXPECT_EQ(after, expected);
    EXPECT_GT(first->Lines().size(), before);
}

TEST(CommandLineE2eTest, RunningInstanceAnswersWithTheOutcome) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));

    // A failed action fails the command line, with the reason (Windows has no full device:
    // there, a folder that is not there).
    const std::string failing = WindowsBin().empty() ? "/dev/full" : (folder.Root() / "missing" / "p.ini").string();
    auto full = folder.StartWithErrors({"--export", failing});
    EXPECT_EQ(full->WaitForExit(kTimeout), 1);
    const std::vector<std::string> said = full->Lines();
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(!said.empty() && said[0].rfind("ZRV_Vantix-sim: ", 0) == 0 &&
                said[0].find(ShownPath(failing)) != std::string::npos)
        << (said.empty() ? "" : said[0]);

    // Two at once: both written by the time each says so.
    const std::string a = (folder.Root() / "a.ini").string(), b = (folder.Root() / "b.ini").string();
    auto exportingA = folder.StartWithErrors({"--export", a});
    auto exportingB = folder.StartWithErrors({"--export", b});
    EXPECT_EQ(exportingA->WaitForExit(kTimeout), 0);
    EXPECT_EQ(exportingB->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(exportingA->Lines().empty());
    EXPECT_TRUE(exportingB->Lines().empty());
    for (const std::string& file : {a, b}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(fs::exists(file));
        EXPECT_NE(ReadFile(file).find("[Config7]"), std::string::npos);
    }

    auto quitting = folder.Start({"--quit"});
    EXPECT_EQ(quitting->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
}

TEST(CommandLineE2eTest, AHeldLockWithNoAnswerStartsNoSecondInstance) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    // Held as a running instance holds it, which does not answer.
    const UniqueFd lock(open((folder.Root() / "run" / "CZRV_VantixApp.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_GE(lock.Get(), 0);
    ASSERT_EQ(flock(lock.Get(), LOCK_EX), 0);
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--profile", "2"}}) {
        SCOPED_TRACE(args.empty() ? "plain start" : args.front());
        auto program = folder.StartWithErrors(args);
        EXPECT_EQ(program->WaitForExit(kTimeout), 1);
        ASSERT_EQ(program->Lines().size(), 1u);
        EXPECT_EQ(program->Lines()[0].rfind("ZRV_Vantix-sim: ", 0), 0u);
    }
    EXPECT_EQ(ReadFile(folder.Config()), ShippedConfigOn(1));
}

// A running program that is stopped: the start gives up within its time, says nothing was
// done, and the program, once it goes on, does not carry out what the start had asked.
TEST(CommandLineE2eTest, AStoppedInstanceIsGivenUpOnAndDoesNotActLater) {
    const std::vector<std::string> profile2 = StartApplyOf(2);
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    first->Signal(SIGSTOP);
    auto switching = folder.StartWithErrors({"--profile", "2"});
    // Far below the two minutes it once waited; the three seconds themselves are measured by hand.
    EXPECT_EQ(switching->WaitForExit(kTimeout), 1);
    EXPECT_EQ(switching->Lines(),
              std::vector<std::string>{"ZRV_Vantix-sim: the running program does not answer; nothing was done, and no "
                                       "second one starts on the same mouse"});
    first->Signal(SIGCONT);
    // Starts are served in order: once this one is answered, the stopped one's was read.
    const std::string exported = (folder.Root() / "after.ini").string();
    EXPECT_EQ(folder.Start({"--export", exported})->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(fs::exists(exported));
    EXPECT_EQ(folder.Start({"--quit"})->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    EXPECT_FALSE(Contains(Features(first->Lines()), profile2));
    EXPECT_NE(ReadFile(folder.Config()).find("CurConfig=1"), std::string::npos);
}

// Sixteen connections held open: the seventeenth start is told the program is busy.
TEST(CommandLineE2eTest, TheSeventeenthStartAtOnceIsToldBusy) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    std::vector<UniqueFd> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(Connect(folder.Root() / "run" / "CZRV_VantixApp"));
        ASSERT_TRUE(held.back().Valid());
    }
    // The program drops a client silent for five seconds: each says something harmless
    // (a go with nothing taken) until the seventeenth is through, however slowly it starts.
    std::atomic<bool> done{false};
    std::thread talking([&] {
        while (!done)
            for (const UniqueFd& fd : held) {
                (void)!send(fd.Get(), "go\n", 3, MSG_NOSIGNAL);
                if (done) break;
                std::this_thread::sleep_for(60ms);
            }
    });
    auto seventeenth = folder.StartWithErrors({"--profile", "2"});
    const auto status = seventeenth->WaitForExit(kTimeout);
    done = true;
    talking.join();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seventeenth->Lines(),
              std::vector<std::string>{"ZRV_Vantix-sim: the running program is busy with other starts; try again"});
    held.clear();
    EXPECT_EQ(folder.Start({"--quit"})->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    EXPECT_NE(ReadFile(folder.Config()).find("CurConfig=1"), std::string::npos);
}

// Without a runtime folder, another user who took the shared temporary folder's name first:
// the program keeps its lock in the cache folder, so a second start still finds the first;
// when the cache folder is another user's too, it does not start at all.
TEST(CommandLineE2eTest, ATakenTemporaryFolderStartsNoSecondInstance) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    const fs::path tmp = folder.Root() / "tmp", theirs = tmp / ("zrv-" + std::to_string(geteuid()));
    const fs::path theirCache = folder.Root() / "their-cache";
    for (const fs::path& made : {tmp, theirs, theirCache}) fs::create_directories(made);
    for (const fs::path& taken : {theirs, theirCache}) {
        fs::permissions(taken, fs::perms::all);
        ASSERT_EQ(chown(taken.c_str(), 65534, 65534), 0);
    }
    const std::vector<std::string> shared = {"XDG_RUNTIME_DIR=", "TMPDIR=" + tmp.string()};
    auto with = [&](const std::string& cache) {
        std::vector<std::string> env = shared;
        env.push_back("XDG_CACHE_HOME=" + cache);
        return env;
    };
    const std::vector<std::string> ownCache = with((folder.Root() / "cache").string());

    auto first = folder.Start({}, ownCache);
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    auto second = folder.Start({"--profile", "2"}, ownCache);
    EXPECT_EQ(second->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(second->Lines().empty());
    EXPECT_TRUE(fs::is_empty(theirs));

    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--profile", "3"}}) {
        SCOPED_TRACE(args.empty() ? "plain start" : args.front());
        auto refused = folder.StartWithErrors(args, with(theirCache.string()));
        EXPECT_EQ(refused->WaitForExit(kTimeout), 1);
        // Qt says first that it, too, misses the runtime folder.
        ASSERT_FALSE(refused->Lines().empty());
        EXPECT_EQ(refused->Lines().back(),
                  "ZRV_Vantix-sim: without XDG_RUNTIME_DIR no folder of this user's own is left for the lock that keeps "
                  "one copy running (the temporary and cache folders' are another user's); not starting");
    }
    EXPECT_EQ(folder.Start({"--quit"}, ownCache)->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    EXPECT_NE(ReadFile(folder.Config()).find("CurConfig=2"), std::string::npos);
}

TEST(CommandLineE2eTest, ErrorsEndWithAMessageAndNonZeroStatus) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    const Case cases[] = {
        {{"--profile", "6"}, 2},
        {{"--profile", "x"}, 2},
        {{"--profile"}, 2},
        {{"--nope"}, 2},
        {{"--show", "--hide"}, 2},
        {{"stray"}, 2},
        {{"--import", "/no/such.ini"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        auto program = folder.Start(c.args);
        program->CloseInput();
        EXPECT_EQ(program->WaitForExit(kTimeout), c.status);
        EXPECT_TRUE(Features(program->Lines()).empty());
    }
    // No mouse: the prompt, and the profile was not applied.
    auto unplugged = folder.Start({"--unplugged", "--profile", "2"});
    EXPECT_EQ(unplugged->WaitForExit(kTimeout), 1);
    EXPECT_TRUE(Features(unplugged->Lines()).size() <= 2);
}

// An import that is no usable profile ends at once with the reason: nothing starts, nothing
// reaches the mouse, the settings file stays as it was.
TEST(CommandLineE2eTest, AnImportThatIsNoUsableProfileIsRefusedAndSaysWhy) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    const std::string settings = ReadFile(folder.Config());
    auto path = [&](const char* name) { return (folder.Root() / name).string(); };
    test::WriteFile(path("empty.ini"), "");
    test::WriteFile(path("binary.ini"), std::string("\x7f"
                                                    "ELF\0\x01\x02",
                                                    7));
    test::WriteFile(path("other.ini"), "[Config1]\r\nK0=1\r\n");
    test::WriteFile(path("noleft.ini"), "[Config7]\r\nK0=2\r\nK1=2\r\nK2=3\r\nK3=5\r\nK4=4\r\nK5=6\r\n");
    fs::create_directory(path("folder.ini"));
    ASSERT_EQ(mkfifo(path("pipe.ini").c_str(), 0600), 0);
    auto shown = [&](const char* name) { return ShownPath(path(name)); };
    const std::pair<std::string, std::string> cases[] = {
        {path("empty.ini"), shown("empty.ini") + " holds no profile"},
        {path("binary.ini"), shown("binary.ini") + " holds no profile"},
        {path("other.ini"), shown("other.ini") + " holds no profile"},
        {path("noleft.ini"), "the profile in " + shown("noleft.ini") + " gives no button the left click"},
        {path("folder.ini"), "cannot read " + shown("folder.ini") + ": it is a folder"},
        {path("pipe.ini"), "cannot read " + shown("pipe.ini") + ": not a regular file"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        // Windows sees no named pipe at a file's path.
        if (!WindowsBin().empty() && file == path("pipe.ini")) continue;
        auto program = folder.StartWithErrors({"--import", file});
        program->CloseInput();
        EXPECT_EQ(program->WaitForExit(kTimeout), 1);
        const std::vector<std::string> lines = program->Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("ZRV_Vantix-sim: " + reason, 0), 0u) << lines[0];
    }
    EXPECT_EQ(ReadFile(folder.Config()), settings);
}

// With nothing running and no settings file, an export writes what a start would apply.
TEST(CommandLineE2eTest, ExportWithoutASettingsFileWritesTheFactoryProfile) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    const std::string exported = (folder.Root() / "out.ini").string();
    auto program = folder.Start({"--export", exported});
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::string expected = test::kFactoryConfig1;
    expected.replace(expected.find("Config1"), 7, "Config7");
    std::string written = ReadFile(exported);
    std::erase(written, '\r');
    EXPECT_EQ(written, expected);
}

TEST(CommandLineE2eTest, ListAndVersionNeedNoMouse) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(2));
    auto list = folder.Start({"--list", "--unplugged"});
    EXPECT_EQ(list->WaitForExit(kTimeout), 0);
    const std::vector<std::string> lines = list->Lines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[2].rfind("*2", 0), 0u);
    EXPECT_NE(lines[4].find("(1200)"), std::string::npos);  // profile 4's disabled third level
    auto version = folder.Start({"--version"});
    EXPECT_EQ(version->WaitForExit(kTimeout), 0);
    EXPECT_EQ(version->Lines(), std::vector<std::string>{"ZRV_Vantix-sim 1.0.0"});
}

// Rules are kept in their own file, by the running program when there is one, never in the
// settings file; a wrong profile number is a wrong command line.
TEST(CommandLineE2eTest, ApplicationProfilesAreKeptInTheirOwnFile) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(ShippedConfigOn(1));
    const fs::path rules = folder.Bin() / "app-profiles.ini";
    const auto run = [&](const std::vector<std::string>& args) {
        auto program = folder.StartWithErrors(args);
        const int status = program->WaitForExit(kTimeout).value_or(-1);
        return std::make_pair(status, program->Lines());
    };
    using Outcome = std::pair<int, std::vector<std::string>>;

    EXPECT_EQ(run({"--app-profiles"}), (Outcome{0, {"no application profiles"}}));
    EXPECT_EQ(run({"--app-profile", "steam_app_1172470", "2"}), (Outcome{0, {}}));
    EXPECT_EQ(ReadFile(rules), "[AppProfiles]\nPaused=0\n\n[Rules]\nsteam_app_1172470=2\n");

    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    EXPECT_EQ(run({"--app-profile", "CS2", "4"}), (Outcome{0, {}}));
    EXPECT_EQ(run({"--app-profile", "Steam_App_1172470", "0"}), (Outcome{0, {}}));
    EXPECT_EQ(run({"--app-profiles"}), (Outcome{0, {"CS2 \u2192 4"}}));
    EXPECT_EQ(run({"--app-profile", "firefox", "0"}), (Outcome{1, {"ZRV_Vantix-sim: there is no rule for firefox"}}));
    const Outcome wrong = run({"--app-profile", "cs2", "6"});
    EXPECT_EQ(wrong.first, 2);
    EXPECT_NE(wrong.second.at(0).find("from 1 to 5"), std::string::npos);

    EXPECT_EQ(run({"--quit"}).first, 0);
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    EXPECT_EQ(ReadFile(rules), "[AppProfiles]\nPaused=0\n\n[Rules]\nCS2=4\n");
    EXPECT_EQ(ReadFile(folder.Config()).find("CS2"), std::string::npos);
}

}  // namespace
}  // namespace zrv::e2e
