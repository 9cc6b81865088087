// The simulated-mouse executable's skinned window on a private X server, driven by real
// pointer input through xdotool.
#include <gtest/gtest.h>

#include <thread>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

TEST(WindowE2eTest, PressOnADpiStepAndReleaseOverApplySendsTheNewStep) {
    if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    PrivateXServer x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    const std::string display = x.DisplayVariable();

    auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", display});
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    ASSERT_TRUE(x.WaitForWindow("Halvex Gaming Mouse")) << "the window did not appear";

    // The window opens at the screen's top-left corner, so client and screen pixels agree.
    const auto [cellX, cellY] = ElementCentre("INI_EN/skin_main_en.ini", 66 + 5);  // level 0, sixth step: 1200 DPI, code 06
    const auto [applyX, applyY] = ElementCentre("INI_EN/skin_main_en.ini", 3);
    x.Xdotool({"mousemove", "--sync", std::to_string(cellX), std::to_string(cellY), "mousedown", "1", "mousemove", "--sync",
               std::to_string(applyX), std::to_string(applyY), "mouseup", "1"});

    const std::string newStep = "FEATURE 07 09 40 68 0F 00 00 00";
    ASSERT_TRUE(program->WaitForLine(newStep, kTimeout)) << "no apply with the new step";
    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);

    std::vector<std::string> expected = test::FactoryApplyWithLevel0("FEATURE 07 09 40 58 0F 00 00 00");
    expected.push_back("TRAY ADD Halvex Gaming Mouse");
    for (const std::string& line : test::FactoryApplyWithLevel0(newStep)) expected.push_back(line);
    for (const char* line : {"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"}) expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
    // The apply stored the new step in the profile's own slot.
    EXPECT_NE(ReadFile(folder.Config()).find("DPI_SET0=5"), std::string::npos);
}

}  // namespace
}  // namespace zrv::e2e
