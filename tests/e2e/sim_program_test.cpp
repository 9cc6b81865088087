// The simulated-mouse executable, copied alone into a folder of its own and driven through
// standard input; its whole standard output is compared.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"

namespace zrv::e2e {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(SimProgramTest, FactoryProfileIsAppliedAtStartAndUnplugEndsTheProgram) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=0\n") + test::kFactoryConfig1);
    auto program = folder.Start();
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Norvane.电竞游戏鼠标", kTimeout));
    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_EQ(program->Lines(), Concat({test::kFactoryApply, {"TRAY ADD Norvane.电竞游戏鼠标"}, test::kUnplugEnd}));
}

// A logout or kill runs the same exit as "Exit Driver" and unplugging.
TEST(SimProgramTest, TerminationSignalsRunTheExitSequence) {
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        ProgramFolder folder("ZRV_Vantix-sim", true);
        folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=0\n") + test::kFactoryConfig1);
        auto program = folder.Start();
        ASSERT_TRUE(program->WaitForLine("TRAY ADD Norvane.电竞游戏鼠标", kTimeout));
        program->Signal(signal);
        EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        EXPECT_EQ(program->Lines(), Concat({test::kFactoryApply, {"TRAY ADD Norvane.电竞游戏鼠标"}, test::kUnplugEnd}));
    }
}

TEST(SimProgramTest, EnglishTitleIsTheTrayTipAndEndOfInputUnplugs) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=1\n") + test::kFactoryConfig1);
    auto program = folder.Start();
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    // Lines that are no command, and an input report, change nothing outside.
    program->WriteLine("HELLO");
    program->WriteLine("INPUT 06 F5 01 00 00 00 00 00");
    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_EQ(program->Lines(), Concat({test::kFactoryApply, {"TRAY ADD Halvex Gaming Mouse"}, test::kUnplugEnd}));
}

TEST(SimProgramTest, ScriptedTrayClicksShowTheWindowAndExit) {
    struct Case {
        const char* verSel;
        const char* tip;
        const char* menu;
        const char* show;
        const char* exit;
    };
    const Case cases[] = {
        {"1", "TRAY ADD Halvex Gaming Mouse", R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", "32801", "32800"},
        {"0", "TRAY ADD Norvane.电竞游戏鼠标", R"(TRAY MENU 32837 "显示窗口   " 32838 "关闭驱动")", "32837", "32838"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verSel);
        ProgramFolder folder("ZRV_Vantix-sim", true);
        folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=") + c.verSel + "\n" + test::kFactoryConfig1);
        auto program = folder.Start();
        ASSERT_TRUE(program->WaitForLine(c.tip, kTimeout));
        program->WriteLine(std::string("TRAY CLICK ") + c.show);
        ASSERT_TRUE(program->WaitForLine("SHOW", kTimeout));
        program->WriteLine("TRAY CLICK 12345");  // no such item: the menu opens and waits
        ASSERT_TRUE(program->WaitForLine(c.menu, kTimeout));
        program->WriteLine(std::string("TRAY CLICK ") + c.exit);  // chosen in the open menu
        EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        EXPECT_EQ(program->Lines(), Concat({test::kFactoryApply, {c.tip, c.menu, "SHOW", c.menu}, test::kUnplugEnd}));
    }
}

TEST(SimProgramTest, WithoutTheMouseOnlyThePlugInPromptIsShown) {
    struct Case {
        const char* verSel;
        const char* message;
    };
    const Case cases[] = {
        {"0", "MESSAGE 请插入【Norvane】USB鼠标"},
        {"1", "MESSAGE Please plug-in【Norvane】USB Mouse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verSel);
        ProgramFolder folder("ZRV_Vantix-sim", true);
        folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=") + c.verSel + "\n" + test::kFactoryConfig1);
        auto program = folder.Start({"--unplugged"});
        EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        // No write handle, so no HostExit; no tray icon was ever added.
        EXPECT_EQ(program->Lines(), (std::vector<std::string>{c.message, "TRAY DELETE", "POINTER 10", "EXIT"}));
    }
}

TEST(SimProgramTest, WithoutTheSkinFolderTheMissingLayoutEndsTheProgram) {
    ProgramFolder folder("ZRV_Vantix-sim", true, false);
    folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=1\n") + test::kFactoryConfig1);
    auto program = folder.Start();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    // The mouse was not opened yet: no HostExit, nothing applied, no tray icon.
    EXPECT_EQ(program->Lines(), (std::vector<std::string>{"MESSAGE 找不到配置文件", "TRAY DELETE", "POINTER 10", "EXIT"}));
}

// Without its settings file the program starts in Chinese from the factory profile, says
// which file it could not use, and makes the file again.
TEST(SimProgramTest, AloneWithoutConfigFileStartsInChineseFromTheFactoryProfile) {
    ProgramFolder folder("ZRV_Vantix-sim", false);
    auto program = folder.Start();
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Norvane.电竞游戏鼠标", kTimeout));
    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_EQ(program->Lines(), Concat({{"MESSAGE 找不到配置文件", "MESSAGE 找不到配置文件",  // the two macro files
                                         "MESSAGE 无法使用设置文件 " + ShownPath(folder.Config()) + "，已从出厂配置开始。"},
                                        test::kFactoryApply,
                                        {"TRAY ADD Norvane.电竞游戏鼠标"},
                                        test::kUnplugEnd}));
    // The file beside the executable holds the shipped profiles and what the apply wrote.
    const std::string config = ReadFile(folder.Config());
    for (const char* section : {"[Config0]", "[Config2]", "[Config6]", "[CfgReset5]", "[CfgReset_EN5]"})
        EXPECT_NE(config.find(section), std::string::npos) << section;
    EXPECT_NE(config.find("CurConfig=0"), std::string::npos);
    EXPECT_EQ(config.find("VER_SEL"), std::string::npos);
}

// A later start's activation token (Wayland's, else X11's startup id) reaches the show its
// own command makes, and no other: a start that shows nothing leaves none for the next show.
TEST(SimProgramTest, ALaterStartsActivationTokenReachesItsShowOnly) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> env;
        std::vector<std::string> lines;  // the first's, for this start
    };
    const Case cases[] = {
        {{}, {"XDG_ACTIVATION_TOKEN=wl-token 1", "DESKTOP_STARTUP_ID="}, {"ACTIVATION wl-token 1", "SHOW"}},
        {{"--show"},
         {"XDG_ACTIVATION_TOKEN=", "DESKTOP_STARTUP_ID=launcher-42_TIME1234"},
         {"ACTIVATION launcher-42_TIME1234", "SHOW"}},
        {{"--show"}, {"XDG_ACTIVATION_TOKEN=both", "DESKTOP_STARTUP_ID=x11"}, {"ACTIVATION both", "SHOW"}},
        // No tray here: the first hide says how to come back.
        {{"--hide"},
         {"XDG_ACTIVATION_TOKEN=unused"},
         {"HIDE",
          "NOTICE The mouse settings are still running | This desktop has no tray for their icon. Start ZRV_Vantix-sim "
          "again to bring the window back."}},
        {{"--show"}, {"XDG_ACTIVATION_TOKEN=", "DESKTOP_STARTUP_ID="}, {"SHOW"}},
    };
    std::vector<std::string> expected = test::kFactoryApply;
    expected.push_back("TRAY ADD Halvex Gaming Mouse");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env.front());
        auto later = folder.Start(c.args, c.env);
        EXPECT_EQ(later->WaitForExit(kTimeout), 0);
        EXPECT_TRUE(first->WaitForLine(c.lines.back(), kTimeout));
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    }
    first->WriteLine("UNPLUG");
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->Lines(), Concat({expected, test::kUnplugEnd}));
}

TEST(SimProgramTest, SecondInstanceShowsTheFirstAndEndsSilently) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(std::string("[Init]\nCurConfig=1\nVER_SEL=0\n") + test::kFactoryConfig1);
    auto first = folder.Start();
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Norvane.电竞游戏鼠标", kTimeout));

    auto second = folder.Start();
    EXPECT_EQ(second->WaitForExit(kTimeout), 0);
    EXPECT_TRUE(second->Lines().empty());
    EXPECT_TRUE(first->WaitForLine("SHOW", kTimeout));

    first->WriteLine("UNPLUG");
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    EXPECT_EQ(first->Lines(), Concat({test::kFactoryApply, {"TRAY ADD Norvane.电竞游戏鼠标", "SHOW"}, test::kUnplugEnd}));

    // With the first gone the lock is free again.
    auto third = folder.Start({"--unplugged"});
    EXPECT_EQ(third->WaitForExit(kTimeout), 0);
    EXPECT_EQ(third->Lines().back(), "EXIT");
}

}  // namespace
}  // namespace zrv::e2e
