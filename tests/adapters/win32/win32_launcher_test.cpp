#include "adapters/win32/win32_launcher.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "ports/log.h"

namespace zrv {
namespace {

std::mutex g_launcherLogMutex;
std::vector<std::string> g_launcherLog;

class Win32LauncherTest : public testing::Test {
protected:
    void SetUp() override {
        SetLogSink([](LogArea, LogLevel, std::string_view message) {
            const std::lock_guard lock(g_launcherLogMutex);
            g_launcherLog.emplace_back(message);
        });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        g_launcherLog.clear();
    }
    static std::vector<std::string> Logged() {
        const std::lock_guard lock(g_launcherLogMutex);
        return g_launcherLog;
    }
};

TEST_F(Win32LauncherTest, AStartedProgramSaysNothingAndAMissingOneGoesToTheLog) {
    Win32Launcher launcher({"zrv-no-such-calculator.exe", "cmd.exe /c exit 0"});
    launcher.StartTerminal();
    EXPECT_TRUE(Logged().empty());
    launcher.StartCalculator();
    ASSERT_EQ(Logged().size(), 1U);
    EXPECT_NE(Logged().front().find("zrv-no-such-calculator.exe"), std::string::npos) << Logged().front();
}

TEST_F(Win32LauncherTest, AnAddressNothingOpensGoesToTheLog) {
    Win32Launcher launcher;
    launcher.OpenUrl("zrv-no-such-scheme:page");
    ASSERT_EQ(Logged().size(), 1U);
    EXPECT_NE(Logged().front().find("zrv-no-such-scheme:page"), std::string::npos) << Logged().front();
}

}  // namespace
}  // namespace zrv
