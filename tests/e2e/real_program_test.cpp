// The real executable, copied alone into a folder of its own, on a private X server:
// without the mouse it shows the plug-in prompt captioned with its own file name and
// ends when the prompt is answered, or at once on a signal or --quit.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include "child_process.h"
#include "program_folder.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

bool MousePresent() {
    std::error_code error;
    for (const auto& node : fs::directory_iterator("/sys/class/hidraw", error)) {
        const std::string uevent = ReadFile(node.path() / "device" / "uevent");
        if (uevent.find("000018F8:00001286") != std::string::npos) return true;
    }
    return false;
}

TEST(RealProgramTest, WithoutTheMouseTheNamedPromptEndsTheProgram) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    if (MousePresent()) GTEST_SKIP() << "a real mouse is plugged in";

    ProgramFolder folder("ZRV_Vantix", true);
    const std::string config = "[Init]\nCurConfig=2\nVER_SEL=1\n";
    folder.WriteConfig(config);

    PrivateXServer server("640x480x24");
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";

    auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", server.DisplayVariable()});
    // The prompt's caption is the executable's own name. Enter reaches it once it is mapped
    // and holds the focus; a key sent earlier would go nowhere.
    const std::optional<std::string> prompt = server.WaitForWindow("ZRV_Vantix");
    ASSERT_TRUE(prompt) << "no prompt appeared";
    server.Xdotool({"windowfocus", "--sync", *prompt, "key", "Return"});
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(program->Lines().empty());
    // Nothing was applied, so the settings file beside the program is as it was.
    EXPECT_EQ(ReadFile(folder.Config()), config);
}

// A logout (SIGHUP, SIGTERM), Ctrl+C or --quit must not wait for someone to answer the
// prompt; a request that needs the mouse is refused meanwhile and changes nothing.
TEST(RealProgramTest, ThePlugInPromptEndsOnSignalsAndQuitAndRefusesWhatNeedsTheMouse) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) GTEST_SKIP() << "Xvfb or xdotool missing";
    if (MousePresent()) GTEST_SKIP() << "a real mouse is plugged in";
    struct Case {
        const char* name;
        int signal;  // 0: a second start with --quit
    };
    const Case cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"--quit", 0}};

    ProgramFolder folder("ZRV_Vantix", true);
    const std::string config = "[Init]\nCurConfig=2\nVER_SEL=1\n";
    folder.WriteConfig(config);
    PrivateXServer server("640x480x24");
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto program = folder.StartWithErrors({}, {"QT_QPA_PLATFORM=xcb", server.DisplayVariable()});
        const bool prompted = server.WaitForWindow("ZRV_Vantix").has_value();
        if (!prompted) program->WaitForExit(std::chrono::seconds(1));
        ASSERT_TRUE(prompted) << "no prompt appeared; the program said: " << testing::PrintToString(program->Lines());

        // A later start hands its request over without a display of its own.
        auto profile = folder.StartWithErrors({"--profile", "3"});
        EXPECT_EQ(profile->WaitForExit(kTimeout), 1);
        EXPECT_EQ(profile->Lines(), std::vector<std::string>{"ZRV_Vantix: the mouse is not connected; nothing was changed"});

        if (c.signal) {
            program->Signal(c.signal);
        } else {
            auto quit = folder.StartWithErrors({"--quit"});
            EXPECT_EQ(quit->WaitForExit(kTimeout), 0);
            EXPECT_TRUE(quit->Lines().empty());
        }
        EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        EXPECT_TRUE(program->Lines().empty()) << testing::PrintToString(program->Lines());
        EXPECT_EQ(ReadFile(folder.Config()), config);
    }
}

}  // namespace
}  // namespace zrv::e2e
