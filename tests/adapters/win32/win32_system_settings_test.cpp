// The pointer speed and wheel lines through the system, in the test prefix's own user profile,
// and the start at login in a Run key of the test's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "adapters/win32/run_key_autostart.h"
#include "adapters/win32/win32_system_settings.h"
#include "tests/adapters/win32/under_wine.h"

namespace zrv {
namespace {

// Puts the user's values back whatever the test did.
class SystemSettingsTest : public ::testing::Test {
protected:
    // Reads the user's pointer speed and wheel lines before the test changes anything, so TearDown
    // has real values to write back; a failed read stops the test before its body runs.
    void SetUp() override {
        ASSERT_TRUE(settings_.GetPointerSpeed(speed_));
        ASSERT_TRUE(settings_.GetWheelScrollLines(lines_));
    }
    // Writes both saved values back whether the body passed, failed or was skipped, so a changed
    // system setting does not outlive the test.
    void TearDown() override {
        settings_.SetPointerSpeed(speed_);
        settings_.SetWheelScrollLines(lines_);
    }
    Win32SystemSettings settings_;
    int speed_ = 0;
    int lines_ = 0;
};

TEST_F(SystemSettingsTest, LinesAreSetAndPutBackAndUnusableValuesAreSkipped) {
    // Each count is written and then read straight back through the system, so the setter and the
    // getter agree on small and larger counts.
    for (const int lines : {1, 6, 3}) {
        settings_.SetWheelScrollLines(lines);
        int read = 0;
        ASSERT_TRUE(settings_.GetWheelScrollLines(read));
        EXPECT_EQ(read, lines);
    }
    settings_.SetWheelScrollLines(5);
    // UserValues gives the wheel part as name and text pairs: with 5 set, it is exactly one entry,
    // WheelScrollLines = "5".
    const DesktopValues wheel = settings_.UserValues(DesktopPart::Wheel);
    EXPECT_EQ(wheel, (DesktopValues{{"WheelScrollLines", "5"}}));
    settings_.SetWheelScrollLines(9);
    settings_.PutBackUserValues(DesktopPart::Wheel, wheel);
    // Each of these is rejected: above the accepted range, not a number, negative, empty, or with
    // a leading space. None of them may move the lines away from the 5 just put back.
    for (const char* bad : {"101", "x", "-1", "", " 7"})
        settings_.PutBackUserValues(DesktopPart::Wheel, {{"WheelScrollLines", bad}});
    // An unknown name is ignored as well.
    settings_.PutBackUserValues(DesktopPart::Wheel, {{"SomethingElse", "4"}});
    int lines = 0;
    ASSERT_TRUE(settings_.GetWheelScrollLines(lines));
    // 5 shows that the put-back undid the 9 and that none of the rejected values changed it.
    EXPECT_EQ(lines, 5);
    // A page at a time is a value of its own.
    settings_.PutBackUserValues(DesktopPart::Wheel, {{"WheelScrollLines", std::to_string(WHEEL_PAGESCROLL)}});
    ASSERT_TRUE(settings_.GetWheelScrollLines(lines));
    // WHEEL_PAGESCROLL is unsigned, so the int that was read back is cast before the comparison.
    EXPECT_EQ(static_cast<UINT>(lines), WHEEL_PAGESCROLL);
}

TEST_F(SystemSettingsTest, SpeedIsSetAndPutBackAndUnusableValuesAreSkipped) {
    // Wine 8 stores SPI_SETMOUSESPEED's first argument, not the speed the pointer argument
    // carries, and reads 0 back.
    if (test::UnderWine()) GTEST_SKIP() << "Wine does not keep the pointer speed given as Windows takes it";
    // 1 and 20 are the ends of the range that the put-back accepts (0 and 21 are rejected below);
    // 7 lies between them.
    for (const int speed : {1, 7, 20}) {
        settings_.SetPointerSpeed(speed);
        int read = 0;
        ASSERT_TRUE(settings_.GetPointerSpeed(read));
        EXPECT_EQ(read, speed);
    }
    // RestorePointerSpeed sets speed 10, not the value that SetUp saved.
    settings_.RestorePointerSpeed();
    int speed = 0;
    ASSERT_TRUE(settings_.GetPointerSpeed(speed));
    EXPECT_EQ(speed, 10);
    settings_.SetPointerSpeed(13);
    const DesktopValues pointer = settings_.UserValues(DesktopPart::Pointer);
    EXPECT_EQ(pointer, (DesktopValues{{"MouseSpeed", "13"}}));
    settings_.SetPointerSpeed(2);
    settings_.PutBackUserValues(DesktopPart::Pointer, pointer);
    // Zero, above 20, negative, trailing junk and empty are each skipped, leaving 13.
    for (const char* bad : {"0", "21", "-3", "1x", ""}) settings_.PutBackUserValues(DesktopPart::Pointer, {{"MouseSpeed", bad}});
    ASSERT_TRUE(settings_.GetPointerSpeed(speed));
    EXPECT_EQ(speed, 13);
}

TEST(RunKeyAutostart, TheValueStartsTheProgramHiddenAndGoesAway) {
    // The process id in the key name keeps concurrent runs from sharing a Run key.
    const std::string key = "Software\\ZRV_Vantix-tests\\Run-" + std::to_string(GetCurrentProcessId());
    // A path with spaces and non-ASCII characters tests both the quoting and the UTF-8 to UTF-16
    // conversion.
    RunKeyAutostart autostart("C:\\Program Files\\程序\\ZRV_Vantix.exe", key);
    EXPECT_FALSE(autostart.Enabled());
    EXPECT_TRUE(autostart.Set(false));  // off when off succeeds
    ASSERT_TRUE(autostart.Set(true));
    EXPECT_TRUE(autostart.Enabled());
    wchar_t command[512] = {};
    // RegGetValueW takes the buffer size in bytes, not in characters.
    DWORD size = sizeof command;
    const std::wstring wideKey(key.begin(), key.end());
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, wideKey.c_str(), L"ZRV_Vantix", RRF_RT_REG_SZ, nullptr, command, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::wstring(command), L"\"C:\\Program Files\\程序\\ZRV_Vantix.exe\" --hide");
    ASSERT_TRUE(autostart.Set(false));
    EXPECT_FALSE(autostart.Enabled());
    // Removes the whole test tree, so no key is left in the user's profile.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZRV_Vantix-tests");
}

}  // namespace
}  // namespace zrv
