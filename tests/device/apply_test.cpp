#include "device/apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/settings.h"
#include "device/discovery.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/factory_trace.h"
#include "tests/support/files.h"
#include "tests/support/replace_counter.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

struct ApplyFixture : ::testing::Test {
    test::TempFolder temp{"zrv_apply"};
    const fs::path& dir = temp.Path();
    std::vector<std::string> log;
    RecordingHidSystem hid{RecordingHidSystem::MouseInterfaces()};
    RecordingSystemSettings os{[this](const std::string& s) { log.push_back(s); }};
    DeviceLink link;
    AppliedState applied;
    int repaints = 0;

    void SetUp() override {
        hid.SetObserver([this](const std::string& s) { log.push_back(s); });
        Discover(link, hid);
    }
    std::string Config() const { return (dir / "config.ini").string(); }
    ApplyContext Context(int curConfig = 1) {
        return {link, os, applied, Config(), curConfig, [this] {
                    ++repaints;
                    log.push_back("REPAINT");
                }};
    }
};

TEST_F(ApplyFixture, FactoryProfileSendsTheThirteenReportsInOrder) {
    EXPECT_TRUE(ApplyProfile(FactoryProfile, Context()));
    const std::vector<std::string> expected = test::FactoryApplyWithRepaint();
    EXPECT_EQ(log, expected);
    EXPECT_EQ(applied.dpiCode[2], 0x0B);
    EXPECT_TRUE(applied.reportsDpiLevel[5]);  // factory button 5 switches the DPI level
    EXPECT_FALSE(applied.cyclesReportRate[5]);
}

TEST_F(ApplyFixture, StoresTheProfileInSlotSixAndTheCurrentSlot) {
    ProfileSettings p = FactoryProfile;
    p.FIRE_TIME = 300;
    p.K[2] = 41;
    EXPECT_TRUE(ApplyProfile(p, Context(3)));
    EXPECT_EQ(ReadCurrentProfileNumber(Config()), 3);
    for (int slot : {6, 3}) {
        ProfileSettings back;
        LoadProfile(Config(), slot, false, 0, back);
        EXPECT_EQ(back, p) << slot;
    }
}

TEST_F(ApplyFixture, FollowingFlagsComeFromTheAppliedCodes) {
    ProfileSettings p = FactoryProfile;
    p.K = {1, 15, 16, 6, 14, 28};
    p.WHEEL_SPEED = 9;
    p.DPI_SPEED = 200;
    EXPECT_TRUE(ApplyProfile(p, Context()));
    const bool dpi[] = {false, true, true, true, false, false};
    const bool rate[] = {false, false, false, false, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(applied.reportsDpiLevel[i], dpi[i]) << i;
        EXPECT_EQ(applied.cyclesReportRate[i], rate[i]) << i;
    }
    EXPECT_EQ(hid.ReportLines()[1], "07 10 02 0B 00 00 00 00");
    EXPECT_EQ(os.wheel, 10);
    EXPECT_EQ(os.pointer, 18);
}

TEST_F(ApplyFixture, AllZeroProfileSendsCodeZeroAndAnEmptyMask) {
    EXPECT_TRUE(ApplyProfile(ProfileSettings{}, Context(0)));
    const auto lines = hid.ReportLines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "07 10 01 00 00 00 00 00");
    EXPECT_EQ(lines[7], "07 09 40 18 00 00 00 00");
    EXPECT_EQ(os.pointer, 1);
    EXPECT_EQ(os.wheel, 1);
}

TEST_F(ApplyFixture, FailedProbesLeaveTheSystemAlone) {
    RecordingSystemSettings closed{[this](const std::string& s) { log.push_back(s); }, false, false};
    EXPECT_TRUE(ApplyProfile(FactoryProfile, {link, closed, applied, Config(), 1, nullptr}));
    ShutdownLink(link, closed);
    for (const auto& line : log) EXPECT_EQ(line.rfind("FEATURE", 0), 0u) << line;
}

TEST_F(ApplyFixture, WithoutTheMouseTheSettingsAreStillWritten) {
    DeviceLink none;
    EXPECT_TRUE(ApplyProfile(FactoryProfile, {none, os, applied, Config(), 2, nullptr}));
    EXPECT_TRUE(hid.Reports().empty());
    EXPECT_EQ(ReadCurrentProfileNumber(Config()), 2);
    EXPECT_EQ(os.pointer, 8);
}

// The settings file is replaced once per apply, after the reports, and ends up as the three
// writes of the apply sequence leave it; an apply that changes nothing leaves it alone.
TEST_F(ApplyFixture, OneReplacementLeavesWhatTheThreeWritesLeave) {
    const std::string start = "; mine\n[Init]\nVER_SEL=1\nCurConfig=2\n[Config6]\nK0=9\n[Config3]\nFIRE_TIME=1\n";
    ProfileSettings p = FactoryProfile;
    p.K[1] = 41;
    p.DPI_SET_EN[2] = 0;
    for (int cur : {3, 6, 0}) {
        SCOPED_TRACE(cur);
        const std::string expectedPath = (dir / "expected.ini").string();
        std::ofstream(expectedPath, std::ios::binary | std::ios::trunc) << start;
        ASSERT_TRUE(WriteCurrentProfileNumber(expectedPath, cur));
        ASSERT_TRUE(SaveProfile(expectedPath, 6, p));
        ASSERT_TRUE(SaveProfile(expectedPath, cur, p));

        std::ofstream(Config(), std::ios::binary | std::ios::trunc) << start;
        test::ReplaceCounter replaced(Config());
        ASSERT_TRUE(replaced.Ok());
        // The file is still the old one while the reports go out.
        hid.SetObserver([&](const std::string&) { EXPECT_EQ(test::ReadFile(Config()), start); });
        EXPECT_TRUE(ApplyProfile(p, Context(cur)));
        EXPECT_EQ(replaced.Take(), 1);
        EXPECT_EQ(test::ReadFile(Config()), test::ReadFile(expectedPath));

        hid.SetObserver(nullptr);
        EXPECT_TRUE(ApplyProfile(p, Context(cur)));
        EXPECT_EQ(replaced.Take(), 0);
    }
}

TEST_F(ApplyFixture, AFailedSettingsWriteIsReturnedAfterEveryReport) {
    ApplyContext context = Context();
    context.configPath = (dir / "missing" / "config.ini").string();
    EXPECT_FALSE(ApplyProfile(FactoryProfile, context));
    EXPECT_EQ(hid.ReportLines().size(), 13u);
    EXPECT_EQ(os.pointer, 8);
}

TEST_F(ApplyFixture, ShutdownSendsHostExitThenRestoresThePointerSpeed) {
    EXPECT_TRUE(ApplyProfile(FactoryProfile, Context()));
    log.clear();
    ShutdownLink(link, os);
    EXPECT_EQ(log, (std::vector<std::string>{"FEATURE 07 20 00 00 00 00 00 00", "POINTER 10"}));
    EXPECT_EQ(os.wheel, 3);  // the scroll lines keep the last apply

    // HostExit is the mouse's last report: an apply that still comes is not heard.
    log.clear();
    (void)ApplyProfile(FactoryProfile, Context());
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("FEATURE", 0) == 0; }));
    EXPECT_FALSE(link.connected);

    log.clear();
    DeviceLink none;
    ShutdownLink(none, os);
    EXPECT_EQ(log, (std::vector<std::string>{"POINTER 10"}));
}

}  // namespace
}  // namespace zrv
