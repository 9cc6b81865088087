// The simulated-mouse executable's skinned window on a private X server, driven by real
// pointer input through xdotool.
#include <gtest/gtest.h>

#include <thread>

#include "child_process.h"
#include "factory_trace.h"
#include "program_folder.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 20s;

// Centre of a BUTTONPOS element of the English main layout.
std::pair<int, int> Centre(int index) {
    const std::string text = ReadFile(fs::path(ZRV_SOURCE_DIR) / "data/skins/INI_EN/skin_main_en.ini");
    const std::string key = "\n" + std::to_string(index) + "=";
    const size_t at = text.find(key, text.find("[BUTTONPOS]"));
    std::vector<int> fields;
    size_t pos = text.find(',', at) + 1;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',', pos);
        fields.push_back(std::stoi(text.substr(pos, comma - pos)));
        pos = comma + 1;
    }
    return {fields[0] + fields[2] / 2, fields[1] + fields[3] / 2};
}

std::vector<std::string> Xdotool(const std::vector<std::string>& args, const std::string& display) {
    ChildProcess child("/usr/bin/xdotool", args, EnvironmentWith({display}), "/");
    child.WaitForExit(10s);
    return child.Lines();
}

TEST(WindowE2eTest, PressOnADpiStepAndReleaseOverApplySendsTheNewStep) {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool missing: install them (scripts/deps.sh) to run this test";

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(kEnglishFactoryConfig);
    ChildProcess xvfb("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, EnvironmentWith({}),
                      "/");
    const auto number = xvfb.WaitForFirstLine(kTimeout);
    ASSERT_TRUE(number) << "Xvfb did not start";
    const std::string display = "DISPLAY=:" + *number;

    auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", display});
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    std::vector<std::string> windows;
    for (auto deadline = std::chrono::steady_clock::now() + kTimeout;
         windows.empty() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(100ms))
        windows = Xdotool({"search", "--onlyvisible", "--name", "^Halvex Gaming Mouse$"}, display);
    ASSERT_FALSE(windows.empty()) << "the window did not appear";

    // The window opens at the screen's top-left corner, so client and screen pixels agree.
    const auto [cellX, cellY] = Centre(66 + 5);  // level 0, sixth step: 1200 DPI, code 06
    const auto [applyX, applyY] = Centre(3);
    Xdotool({"mousemove", "--sync", std::to_string(cellX), std::to_string(cellY), "sleep", "0.2", "mousedown", "1", "sleep",
             "0.2", "mousemove", "--sync", std::to_string(applyX), std::to_string(applyY), "sleep", "0.2", "mouseup", "1"},
            display);

    const std::string newStep = "FEATURE 07 09 40 68 0F 00 00 00";
    ASSERT_TRUE(program->WaitForLine(newStep, kTimeout)) << "no apply with the new step";
    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);

    std::vector<std::string> expected = FactoryApplyWithLevel0("FEATURE 07 09 40 58 0F 00 00 00");
    expected.push_back("TRAY ADD Halvex Gaming Mouse");
    for (const std::string& line : FactoryApplyWithLevel0(newStep)) expected.push_back(line);
    for (const char* line : {"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"}) expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
    // The apply stored the new step in the profile's own slot.
    EXPECT_NE(ReadFile(folder.Config()).find("DPI_SET0=5"), std::string::npos);
}

}  // namespace
}  // namespace zrv::e2e
