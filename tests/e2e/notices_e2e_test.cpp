// Desktop notices through a notification service on a private session bus: each change the
// mouse reports is one Notify, in the interface language, replacing the one before and
// going after 2 s; the simulated program prints each as a NOTICE line too.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_folder.h"
#include "session_bus.h"
#include "tests/support/factory_trace.h"
#include "tests/support/test_paths.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

TEST(NoticesE2eTest, EachDpiLevelTheMouseReportsReplacesTheNoticeBefore) {
    const std::string server = zrv::test::BinDir() + "/zrv_notification_server";
    if (!std::filesystem::exists(server)) GTEST_SKIP() << "built without QtDBus";
    if (const auto missing = MissingDesktopTool({"/usr/bin/dbus-daemon"})) GTEST_SKIP() << *missing;
    struct Case {
        std::string config;
        std::vector<std::string> notices;  // for levels 2, 3 and 1
    };
    const Case cases[] = {
        {test::kEnglishFactoryConfig, {"1600 DPI | DPI level 2", "2400 DPI | DPI level 3", "1000 DPI | DPI level 1"}},
        {std::string("[Init]\nCurConfig=1\nVER_SEL=0\n") + test::kFactoryConfig1,
         {"1600 DPI | DPI 档位 2", "2400 DPI | DPI 档位 3", "1000 DPI | DPI 档位 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notices.front());
        PrivateSessionBus bus;
        ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
        ChildProcess notifications(server, {}, EnvironmentWith({bus.Variable()}), "/");
        ASSERT_TRUE(notifications.WaitForLine("READY", kTimeout));
        ProgramFolder folder("ZRV_Vantix-sim", true);
        folder.WriteConfig(c.config);
        auto program = folder.Start({}, {bus.Variable()});
        ASSERT_TRUE(program->WaitForLines([](const auto& lines) { return !Starting(lines, "TRAY ADD").empty(); }, kTimeout));

        // Button 6 switches the DPI level; each press waits for the service to show the last.
        const char* levels[] = {"01", "02", "00"};
        std::vector<std::string> expected;
        for (size_t i = 0; i < 3; ++i) {
            program->WriteLine(std::string("INPUT 06 F6 ") + levels[i] + " 00 00 00 00 00");
            // The first notice replaces none; the service's id 1 is replaced from then on.
            expected.push_back("NOTIFY " + std::string(i == 0 ? "0" : "1") + " 2000 " + c.notices[i]);
            ASSERT_TRUE(notifications.WaitForLine(expected.back(), kTimeout)) << expected.back();
        }
        program->CloseInput();
        EXPECT_EQ(program->WaitForExit(kTimeout), 0);
        notifications.CloseInput();
        EXPECT_EQ(notifications.WaitForExit(kTimeout), 0);
        EXPECT_EQ(Starting(notifications.Lines(), "NOTIFY"), expected);
        EXPECT_EQ(Starting(program->Lines(), "NOTICE"),
                  (std::vector<std::string>{"NOTICE " + c.notices[0], "NOTICE " + c.notices[1], "NOTICE " + c.notices[2]}));
    }
}

// Without a notification service the program goes on as before: the notices are printed,
// nothing waits and nothing fails.
TEST(NoticesE2eTest, WithoutANotificationServiceNothingFails) {
    if (const auto missing = MissingDesktopTool({"/usr/bin/dbus-daemon"})) GTEST_SKIP() << *missing;
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.Started()) << "dbus-daemon did not start";
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    auto program = folder.Start({}, {bus.Variable()});
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    program->WriteLine("INPUT 06 F6 01 00 00 00 00 00");
    ASSERT_TRUE(program->WaitForLine("NOTICE 1600 DPI | DPI level 2", kTimeout));
    program->WriteLine("INPUT 06 F6 02 00 00 00 00 00");
    ASSERT_TRUE(program->WaitForLine("NOTICE 2400 DPI | DPI level 3", kTimeout));
    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    EXPECT_EQ(program->Lines().back(), "EXIT");
}

}  // namespace
}  // namespace zrv::e2e
