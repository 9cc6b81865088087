/*
 * Tests how ApplyProfile records a profile in the settings file, using ApplyFixture's recording
 * mouse and system settings. The profile is saved in slot 6 and in the record's current slot,
 * whose number is also stored. The file is written even with no mouse, and it is replaced in one
 * step after the reports. A failed write is returned only once every report and system setting has
 * gone out.
 */
#include "device/apply_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "config/settings.h"
#include "tests/device/apply_fixture.h"
#include "tests/support/files.h"
#include "tests/support/replace_counter.h"

namespace zrv {
namespace {

using test::ApplyFixture;

TEST_F(ApplyFixture, StoresTheProfileInSlotSixAndTheCurrentSlot) {
    ProfileSettings p = FactoryProfile;
    p.FIRE_TIME = 300;
    p.K[2] = 41;
    EXPECT_TRUE(ApplyProfile(p, Context(), Record(3)));
    EXPECT_EQ(ReadCurrentProfileNumber(Config()), 3);
    // Both copies must read back equal to the profile that was applied.
    for (int slot : {6, 3}) {
        ProfileSettings back;
        LoadProfile(Config(), slot, false, 0, back);
        EXPECT_EQ(back, p) << slot;
    }
}

TEST_F(ApplyFixture, WithoutTheMouseTheSettingsAreStillWritten) {
    DeviceLink none;
    EXPECT_TRUE(ApplyProfile(FactoryProfile, {none, os, applied, nullptr}, Record(2)));
    EXPECT_TRUE(hid.Reports().empty());
    EXPECT_EQ(ReadCurrentProfileNumber(Config()), 2);
    EXPECT_EQ(os.pointer, 8);
}

// The settings file is replaced once per apply, after the reports, and ends up as the three
// writes of the apply sequence leave it; an apply that changes nothing leaves it alone.
TEST_F(ApplyFixture, OneReplacementLeavesWhatTheThreeWritesLeave) {
    // The start text has a comment line and sections Config6 and Config3; the expected file
    // applies the three writes one by one to a copy of it.
    const std::string start = "; mine\n[Init]\nVER_SEL=1\nCurConfig=2\n[Config6]\nK0=9\n[Config3]\nFIRE_TIME=1\n";
    ProfileSettings p = FactoryProfile;
    p.K[1] = 41;
    p.DPI_SET_EN[2] = 0;
    // With 6 both saves go to one section; 0 is a slot that the start text lacks.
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
        EXPECT_TRUE(ApplyProfile(p, Context(), Record(cur)));
        EXPECT_EQ(replaced.Take(), 1);
        EXPECT_EQ(test::ReadFile(Config()), test::ReadFile(expectedPath));

        hid.SetObserver(nullptr);
        // The same profile and slot again change nothing, so the file must not be replaced.
        EXPECT_TRUE(ApplyProfile(p, Context(), Record(cur)));
        EXPECT_EQ(replaced.Take(), 0);
    }
}

TEST_F(ApplyFixture, AFailedSettingsWriteIsReturnedAfterEveryReport) {
    ApplyRecord record = Record();
    // A folder that does not exist makes the settings write fail.
    record.configPath = (dir / "missing" / "config.ini").string();
    EXPECT_FALSE(ApplyProfile(FactoryProfile, Context(), record));
    // All thirteen reports still go out before the failure is returned.
    EXPECT_EQ(hid.ReportLines().size(), 13u);
    EXPECT_EQ(os.pointer, 8);
}

}  // namespace
}  // namespace zrv
