/*
 * Tests the reports and system settings that ApplyProfile sends, and ShutdownLink, using
 * ApplyFixture. The factory profile must give a recorded sequence of thirteen reports and a
 * repaint. The AppliedState it leaves marks which buttons switch the DPI level or cycle the report
 * rate, judged by the codes applied. Shutdown sends HostExit, after which an apply reaches no
 * device. It then restores the pointer speed, with or without a linked mouse.
 */
#include "device/apply.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/device/apply_fixture.h"
#include "tests/support/factory_trace.h"

namespace zrv {
namespace {

using test::ApplyFixture;

TEST_F(ApplyFixture, FactoryProfileSendsTheThirteenReportsInOrder) {
    EXPECT_TRUE(ApplyProfile(FactoryProfile, Context(), Record()));
    const std::vector<std::string> expected = test::FactoryApplyWithRepaint();
    EXPECT_EQ(log, expected);
    EXPECT_EQ(applied.dpiCode[2], 0x0B);
    EXPECT_TRUE(applied.reportsDpiLevel[5]);  // factory button 5 switches the DPI level
    EXPECT_FALSE(applied.cyclesReportRate[5]);
}

TEST_F(ApplyFixture, FollowingFlagsComeFromTheAppliedCodes) {
    ProfileSettings p = FactoryProfile;
    // Codes 15, 16 and 6 report the DPI level, 14 cycles the report rate, and 1 and 28 do neither;
    // the two bool tables below follow this.
    p.K = {1, 15, 16, 6, 14, 28};
    p.WHEEL_SPEED = 9;
    p.DPI_SPEED = 200;
    EXPECT_TRUE(ApplyProfile(p, Context(), Record()));
    const bool dpi[] = {false, true, true, true, false, false};
    const bool rate[] = {false, false, false, false, true, false};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(applied.reportsDpiLevel[i], dpi[i]) << i;
        EXPECT_EQ(applied.cyclesReportRate[i], rate[i]) << i;
    }
    EXPECT_EQ(hid.ReportLines()[1], "07 10 02 0B 00 00 00 00");
    // With wheel speed 9 and DPI speed 200, the system gets wheel 10 and pointer 18.
    EXPECT_EQ(os.wheel, 10);
    EXPECT_EQ(os.pointer, 18);
}

TEST_F(ApplyFixture, AllZeroProfileSendsCodeZeroAndAnEmptyMask) {
    EXPECT_TRUE(ApplyProfile(ProfileSettings{}, Context(), Record(0)));
    const auto lines = hid.ReportLines();
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "07 10 01 00 00 00 00 00");
    EXPECT_EQ(lines[7], "07 09 40 18 00 00 00 00");
    // Zero speeds still set the pointer and the wheel, to 1.
    EXPECT_EQ(os.pointer, 1);
    EXPECT_EQ(os.wheel, 1);
}

TEST_F(ApplyFixture, FailedProbesLeaveTheSystemAlone) {
    // These settings' probes fail, so neither the apply nor the shutdown may touch them, and every
    // logged line must be a device report.
    RecordingSystemSettings closed{[this](const std::string& s) { log.push_back(s); }, false, false};
    EXPECT_TRUE(ApplyProfile(FactoryProfile, {link, closed, applied, nullptr}, Record()));
    ShutdownLink(link, closed);
    for (const auto& line : log) EXPECT_EQ(line.rfind("FEATURE", 0), 0u) << line;
}

TEST_F(ApplyFixture, ShutdownSendsHostExitThenRestoresThePointerSpeed) {
    EXPECT_TRUE(ApplyProfile(FactoryProfile, Context(), Record()));
    log.clear();
    ShutdownLink(link, os);
    EXPECT_EQ(log, (std::vector<std::string>{"FEATURE 07 20 00 00 00 00 00 00", "POINTER 10"}));
    EXPECT_EQ(os.wheel, 3);  // the scroll lines keep the last apply

    // HostExit is the mouse's last report: an apply that still comes is not heard.
    log.clear();
    (void)ApplyProfile(FactoryProfile, Context(), Record());
    // No line may start with "FEATURE".
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const std::string& l) { return l.rfind("FEATURE", 0) == 0; }));
    EXPECT_FALSE(link.connected);

    log.clear();
    DeviceLink none;
    // With no linked mouse only the pointer restore is logged.
    ShutdownLink(none, os);
    EXPECT_EQ(log, (std::vector<std::string>{"POINTER 10"}));
}

}  // namespace
}  // namespace zrv
