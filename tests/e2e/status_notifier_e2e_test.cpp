// The tray through a desktop panel that draws the items' menus itself: a StatusNotifier
// watcher and host (a helper process) on a private session bus, the program on a private X
// server. The menu is read and chosen over DBusMenu as the panel does.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_folder.h"
#include "session_bus.h"
#include "status_notifier_panel.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

class StatusNotifierE2eTest : public testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingPanel()) GTEST_SKIP() << *missing;
        if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb"})) GTEST_SKIP() << *missing;
        ASSERT_TRUE(server_.Started()) << "Xvfb did not start";
        ASSERT_TRUE(bus_.Started()) << "dbus-daemon did not start";
    }
    std::unique_ptr<ChildProcess> StartProgram(const ProgramFolder& folder) const {
        return folder.Start({}, {"QT_QPA_PLATFORM=xcb", server_.DisplayVariable(), bus_.Variable()});
    }

    PrivateXServer server_;
    PrivateSessionBus bus_;
};

// The panel reads the menu in the interface language, in the program's order; its opening
// shows as the program's own menu's would, and Exit Driver ends the program as it does there.
TEST_F(StatusNotifierE2eTest, ThePanelReadsTheMenuAndExitDriverEndsTheProgram) {
    struct Case {
        std::string config;
        const char* tip;
        const char* labels;
        const char* menuLine;
        const char* exit;
    };
    const Case cases[] = {
        {test::kEnglishFactoryConfig, "Halvex Gaming Mouse", R"(MENU "Show Window" "Exit Driver")",
         R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", "Exit Driver"},
        {std::string("[Init]\nCurConfig=1\nVER_SEL=0\n") + test::kFactoryConfig1, "Norvane.电竞游戏鼠标",
         R"(MENU "显示窗口   " "关闭驱动")", R"(TRAY MENU 32837 "显示窗口   " 32838 "关闭驱动")", "关闭驱动"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        auto panel = StartPanel(bus_);
        ProgramFolder folder("ZRV_Vantix-sim", true);
        folder.WriteConfig(c.config);
        auto program = StartProgram(folder);
        ASSERT_TRUE(panel->WaitForLine("ITEM 1", kTimeout)) << "the icon never registered";

        panel->WriteLine("MENU");
        ASSERT_TRUE(panel->WaitForLine(c.labels, kTimeout));
        ASSERT_TRUE(program->WaitForLine(c.menuLine, kTimeout));
        panel->WriteLine(std::string("CLICK ") + c.exit);
        EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        std::vector<std::string> expected = test::kFactoryApply;
        expected.push_back(std::string("TRAY ADD ") + c.tip);
        for (const char* line : {c.menuLine, "TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
            expected.push_back(line);
        EXPECT_EQ(program->Lines(), expected);
    }
}

// A panel that asks the program for its own menu gets it on X11, the skinned menu at the
// pointer, whose choice a script makes; a click on the icon and Show Window from the panel's
// menu show the window.
TEST_F(StatusNotifierE2eTest, TheProgramsOwnMenuOnRequestAClickAndShowWindow) {
    auto panel = StartPanel(bus_);
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    auto program = StartProgram(folder);
    ASSERT_TRUE(panel->WaitForLine("ITEM 1", kTimeout)) << "the icon never registered";
    const std::string menuLine = R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")";

    panel->WriteLine("CONTEXT");
    ASSERT_TRUE(program->WaitForLine(menuLine, kTimeout));
    program->WriteLine("TRAY CLICK 32801");
    ASSERT_TRUE(program->WaitForLine("SHOW", kTimeout));
    panel->WriteLine("ACTIVATE");
    ASSERT_TRUE(panel->WaitForLine("DONE", kTimeout));
    panel->WriteLine("MENU");
    ASSERT_TRUE(panel->WaitForLine(R"(MENU "Show Window" "Exit Driver")", kTimeout));
    panel->WriteLine("CLICK Show Window");
    ASSERT_TRUE(panel->WaitForLine("CLICKED Show Window", kTimeout));
    panel->WriteLine("CLICK Exit Driver");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = test::kFactoryApply;
    for (const char* line : {"TRAY ADD Halvex Gaming Mouse", menuLine.c_str(), "SHOW", "SHOW", menuLine.c_str(), "SHOW",
                             "TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
        expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

// A panel that starts after the program (no tray at all before it) gets the icon, with its
// menu; after the panel's restart the icon registers again.
TEST_F(StatusNotifierE2eTest, APanelThatComesLaterGetsTheIconAndAgainAfterItsRestart) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    auto program = StartProgram(folder);
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));

    auto panel = StartPanel(bus_);
    ASSERT_TRUE(panel->WaitForLine("ITEM 1", kTimeout)) << "the icon did not come with the panel";
    panel->WriteLine("RESTART");
    ASSERT_TRUE(panel->WaitForLine("DONE", kTimeout));
    ASSERT_TRUE(panel->WaitForLine("ITEM 2", kTimeout)) << "the icon did not come back after the restart";
    panel->WriteLine("MENU");
    ASSERT_TRUE(panel->WaitForLine(R"(MENU "Show Window" "Exit Driver")", kTimeout));
    panel->WriteLine("CLICK Exit Driver");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_EQ(program->Lines().back(), "EXIT");
}

}  // namespace
}  // namespace zrv::e2e
