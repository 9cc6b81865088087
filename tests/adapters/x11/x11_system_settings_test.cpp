/*
 * Tests X11SystemSettings alone and behind DesktopRestore, which records the user's values in a
 * restore file before changing them. The first tests check the speed-to-libinput mapping and the
 * KDE wheel lines in kdeglobals, under an XDG_CONFIG_HOME that points at a temporary folder. The
 * pointer tests share one Xvfb server for the suite and act on its core pointer control and its
 * slave pointers' libinput acceleration property. Each test ends a run without a restore by
 * letting the objects go out of scope, then checks that the next run's first Get call has put back
 * the recorded values and removed the restore file.
 */
#include "adapters/x11/x11_system_settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/desktop_restore.h"
#include "config/ini.h"
#include "tests/e2e/child_process.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

// Last: Xlib's macros (Status, None, True, ...) would rename what comes after.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace zrv {
namespace {

namespace fs = std::filesystem;
using testing::Each;
using testing::ElementsAreArray;

TEST(X11SystemSettingsTest, SpeedMapsLinearlyOnEachSideOfTen) {
    struct Case {
        int speed;
        double accel;
    };
    // Speeds 1 to 10 map linearly to -1 to 0, and 10 to 20 map to 0 to 1: 8 gives (8 − 10) / 9 =
    // −2/9 and 15 gives (15 − 10) / 10 = 0.5, while 0 and 25 are held at −1 and 1.
    const Case cases[] = {{1, -1.0}, {10, 0.0}, {20, 1.0}, {8, -2.0 / 9}, {15, 0.5}, {0, -1.0}, {25, 1.0}};
    for (const Case& c : cases) EXPECT_NEAR(LibinputAccelOfSpeed(c.speed), c.accel, 1e-9) << c.speed;
}

class KdeWheelTest : public testing::Test {
protected:
    // Sends every KDE settings read and write into the temporary folder, away from the user's real
    // one.
    void SetUp() override { setenv("XDG_CONFIG_HOME", folder_.c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    test::TempFolder temp_{"zrv_kde"};
    // Declared after temp_, so it refers to a folder that already exists.
    const fs::path& folder_ = temp_.Path();
};

TEST_F(KdeWheelTest, WithoutKdeSettingsNothingIsWritten) {
    X11SystemSettings os;
    int lines = 0;
    EXPECT_FALSE(os.GetWheelScrollLines(lines));
    os.SetWheelScrollLines(7);
    // Without kdeglobals nothing is read, and setting the lines must not create the file.
    EXPECT_FALSE(fs::exists(folder_ / "kdeglobals"));
}

TEST_F(KdeWheelTest, KdeGlobalsGetsTheLinesAndKeepsTheRest) {
    std::ofstream(folder_ / "kdeglobals") << "[General]\nColorScheme=Breeze\n\n[KDE]\nSingleClick=false\n";
    X11SystemSettings os;
    int lines = 0;
    ASSERT_TRUE(os.GetWheelScrollLines(lines));
    EXPECT_EQ(lines, 3);  // KDE's default when the key is absent
    os.SetWheelScrollLines(7);
    ASSERT_TRUE(os.GetWheelScrollLines(lines));
    EXPECT_EQ(lines, 7);
    std::ifstream file(folder_ / "kdeglobals");
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("ColorScheme=Breeze"), std::string::npos);
    EXPECT_NE(text.str().find("SingleClick=false"), std::string::npos);
    EXPECT_NE(text.str().find("WheelScrollLines=7"), std::string::npos);
}

TEST_F(KdeWheelTest, AKilledRunsLinesAreUndoneAtTheNextStart) {
    // The user's own value, which the run changes to 1 and which the next run must bring back.
    std::ofstream(folder_ / "kdeglobals") << "[KDE]\nWheelScrollLines=5\n";
    const std::string restoreFile = temp_.File(kDesktopRestoreFileName);
    X11SystemSettings x11;
    {
        DesktopRestore os(x11, restoreFile);
        os.SetWheelScrollLines(1);
    }  // gone without a restore, as after kill -9
    DesktopRestore os(x11, restoreFile);
    int lines = 0;
    ASSERT_TRUE(os.GetWheelScrollLines(lines));
    EXPECT_EQ(lines, 5);
    // Once the values have been put back, the restore file is gone.
    EXPECT_FALSE(fs::exists(restoreFile));

    // Without the key KDE scrolls 3 lines; that is what comes back.
    std::ofstream(folder_ / "kdeglobals", std::ios::trunc) << "[KDE]\nSingleClick=false\n";
    os.SetWheelScrollLines(7);
    os.RestorePointerSpeed();
    // With the key absent at the start, the restore writes KDE's default of 3 explicitly rather
    // than leaving the 7.
    EXPECT_EQ(ReadIniString(temp_.File("kdeglobals"), "KDE", "WheelScrollLines", 8), "3");
}

// A private X server (Xvfb) for the whole suite; its only slave pointer is the XTEST one.
class X11PointerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // With no Xvfb, display_ stays empty and SetUp skips every test.
        if (!fs::exists("/usr/bin/Xvfb")) return;
        xvfb_ = new e2e::ChildProcess("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"},
                                      e2e::EnvironmentWith({}), "/");
        // If the server prints no display number in time, display_ stays empty as well.
        if (const auto number = xvfb_->WaitForFirstLine(e2e::kTimeout)) display_ = ":" + *number;
    }
    static void TearDownTestSuite() {
        delete xvfb_;
        xvfb_ = nullptr;
    }
    void SetUp() override {
        if (display_.empty()) GTEST_SKIP() << "Xvfb missing or did not start";
        const char* saved = std::getenv("DISPLAY");
        // Kept so that TearDown can put DISPLAY back, or unset it if it was unset.
        saved_ = saved ? saved : "";
        // Any later opening of the default display, here and in the settings, now reaches the
        // private server.
        setenv("DISPLAY", display_.c_str(), 1);
        x_ = XOpenDisplay(nullptr);
        ASSERT_TRUE(x_);
        ASSERT_FALSE(SlavePointers().empty());
        // Every test starts with no libinput property, so a device has one only when the test sets
        // it.
        ClearAccelSpeed();
    }
    void TearDown() override {
        if (x_) XCloseDisplay(x_);
        // An empty saved value means DISPLAY was unset before the test.
        if (!display_.empty()) saved_.empty() ? unsetenv("DISPLAY") : setenv("DISPLAY", saved_.c_str(), 1);
    }

    std::array<int, 3> PointerControl() const {
        std::array<int, 3> v{};
        XGetPointerControl(x_, &v[0], &v[1], &v[2]);
        return v;
    }
    void SetPointerControl(int numerator, int denominator, int threshold) const {
        // The two True arguments change both the acceleration fraction and the threshold.
        XChangePointerControl(x_, True, True, numerator, denominator, threshold);
        XSync(x_, False);
    }
    std::vector<int> SlavePointers() const {
        int count = 0;
        std::vector<int> ids;
        XIDeviceInfo* devices = XIQueryDevice(x_, XIAllDevices, &count);
        for (int i = 0; i < count; ++i)
            if (devices[i].use == XISlavePointer) ids.push_back(devices[i].deviceid);
        XIFreeDeviceInfo(devices);
        return ids;
    }
    Atom AccelAtom() const { return XInternAtom(x_, "libinput Accel Speed", False); }
    // Makes every slave pointer look like a libinput device with this acceleration.
    void SetAccelSpeed(float value) const {
        long word = 0;
        // Xlib passes 32-bit property items as longs, so the float's bits go into one long.
        std::memcpy(&word, &value, sizeof value);
        for (const int id : SlavePointers())
            XIChangeProperty(x_, id, AccelAtom(), XInternAtom(x_, "FLOAT", False), 32, PropModeReplace,
                             reinterpret_cast<unsigned char*>(&word), 1);
        XSync(x_, False);
    }
    void ClearAccelSpeed() const {
        for (const int id : SlavePointers()) XIDeleteProperty(x_, id, AccelAtom());
        XSync(x_, False);
    }
    // Each slave pointer's acceleration.
    std::vector<float> AccelSpeeds() const {
        std::vector<float> speeds;
        for (const int id : SlavePointers()) {
            Atom type = 0;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char* data = nullptr;
            XIGetProperty(x_, id, AccelAtom(), 0, 1, False, AnyPropertyType, &type, &format, &items, &after, &data);
            // −2 lies outside libinput's −1 to 1 range, so it marks a device without the property
            // or with an unreadable value.
            float value = -2;
            if (data && items == 1) {
                long word = 0;
                std::memcpy(&word, data, sizeof word);
                std::memcpy(&value, &word, sizeof value);
            }
            if (data) XFree(data);
            speeds.push_back(value);
        }
        return speeds;
    }

    static inline e2e::ChildProcess* xvfb_ = nullptr;
    static inline std::string display_;
    std::string saved_;
    Display* x_ = nullptr;
    test::TempFolder user_{"zrv_x11_user"};
    // Declared after user_, so it is built from the temporary folder's path.
    const std::string restoreFile_ = user_.File(kDesktopRestoreFileName);
};

TEST_F(X11PointerTest, AKilledRunsCorePointerAccelerationIsUndoneAtTheNextStart) {
    SetPointerControl(3, 2, 6);
    {
        X11SystemSettings x11;
        DesktopRestore os(x11, restoreFile_);
        os.SetPointerSpeed(20);
    }  // gone without a restore, as after kill -9
    // The killed run's change is still on the server here, with the threshold of 6 kept.
    EXPECT_EQ(PointerControl(), (std::array<int, 3>{20, 5, 6}));

    X11SystemSettings x11;
    DesktopRestore os(x11, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    EXPECT_EQ(PointerControl(), (std::array<int, 3>{3, 2, 6}));
    EXPECT_FALSE(fs::exists(restoreFile_));
}

TEST_F(X11PointerTest, ExitPutsBackTheLibinputAccelerationTheDeviceHad) {
    SetPointerControl(3, 2, 6);
    SetAccelSpeed(0.3f);
    X11SystemSettings x11;
    DesktopRestore os(x11, restoreFile_);
    os.SetPointerSpeed(15);
    // 15 maps to 0.5, and since every pointer has the libinput property the core pointer control
    // is left as it was.
    EXPECT_THAT(AccelSpeeds(), ElementsAreArray(std::vector<float>(SlavePointers().size(), 0.5f)));
    EXPECT_EQ(PointerControl(), (std::array<int, 3>{3, 2, 6}));  // every pointer has libinput
    os.SetPointerSpeed(1);
    // Goes back to the 0.3 recorded before the first change, not to the value of the change
    // before.
    os.RestorePointerSpeed();
    EXPECT_THAT(AccelSpeeds(), ElementsAreArray(std::vector<float>(SlavePointers().size(), 0.3f)));
    EXPECT_EQ(PointerControl(), (std::array<int, 3>{3, 2, 6}));
    EXPECT_FALSE(fs::exists(restoreFile_));
}

// An acceleration set since the program's change (xinput, the desktop's settings) stays,
// after a kill or while the program runs; the program's own goes back.
TEST_F(X11PointerTest, AnAccelerationTheUserSetSinceStays) {
    struct Case {
        const char* name;
        bool killed;
        std::optional<float> usersChange;  // after the kill, or while the program runs
        float atEnd;
    };
    const Case cases[] = {
        {"exit", false, std::nullopt, 0.3f},
        {"set while running", false, 0.9f, 0.9f},
        {"kill", true, std::nullopt, 0.3f},
        {"set after a kill", true, -0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetAccelSpeed(0.3f);
        {
            X11SystemSettings x11;
            DesktopRestore os(x11, restoreFile_);
            os.SetPointerSpeed(8);
            // 8 maps to −2/9 on every pointer.
            EXPECT_THAT(AccelSpeeds(), Each(static_cast<float>(LibinputAccelOfSpeed(8))));
            if (c.usersChange && !c.killed) SetAccelSpeed(*c.usersChange);
            if (!c.killed) os.RestorePointerSpeed();
        }
        if (c.killed) {
            // The user's change lands between the killed run and the next start, so it must not be
            // undone.
            if (c.usersChange) SetAccelSpeed(*c.usersChange);
            X11SystemSettings x11;
            DesktopRestore os(x11, restoreFile_);
            int speed = 0;
            ASSERT_TRUE(os.GetPointerSpeed(speed));
            EXPECT_THAT(AccelSpeeds(), Each(c.atEnd));  // already at the start
            // A normal set and restore in the second run must also end at the value expected for
            // the case.
            os.SetPointerSpeed(20);
            os.RestorePointerSpeed();
        }
        EXPECT_THAT(AccelSpeeds(), Each(c.atEnd));
        EXPECT_FALSE(fs::exists(restoreFile_));
    }
}

// Where the user's values cannot be kept first, the X server keeps them, also across a kill.
TEST_F(X11PointerTest, AnUnwritableUserFolderLeavesTheServerAlone) {
    SetPointerControl(3, 2, 6);
    // With a file at "user", nothing can be created beneath it, so the restore file cannot be
    // written.
    test::WriteFile(user_.File("user"), "");  // a file where the folder should be: even root cannot write there
    const std::string unwritable = user_.File("user/" + std::string(kDesktopRestoreFileName));
    for (const bool libinput : {false, true}) {
        SCOPED_TRACE(libinput ? "libinput" : "core pointer");
        if (libinput) SetAccelSpeed(0.3f);
        {
            X11SystemSettings x11;
            DesktopRestore os(x11, unwritable);
            os.SetPointerSpeed(20);
            // The run reports the path it could not write.
            EXPECT_EQ(os.LeftAloneFile(), unwritable);
        }  // gone without a restore, as after kill -9
        X11SystemSettings x11;
        DesktopRestore os(x11, unwritable);
        int speed = 0;
        ASSERT_TRUE(os.GetPointerSpeed(speed));
        os.RestorePointerSpeed();
        // After the kill and the next start, the core pointer control is back at 3/2/6, and for
        // the libinput pass the acceleration is back at 0.3.
        EXPECT_EQ(PointerControl(), (std::array<int, 3>{3, 2, 6}));
        if (libinput) {
            EXPECT_THAT(AccelSpeeds(), Each(0.3f));
        }
    }
}

// A value X would refuse with an error, which Xlib answers by ending the program.
TEST_F(X11PointerTest, ValuesTheServerWouldRefuseAreNotPutBack) {
    SetAccelSpeed(0.3f);
    // In turn: a zero denominator, too few numbers, too many, a negative value, a threshold of
    // 40000, a part that is not a number, and a leading blank.
    const char* refused[] = {"3 0 6", "3 2", "3 2 6 1", "-3 2 6", "3 2 40000", "3 2 x", " 3 2 6"};
    for (const char* control : refused) {
        SetPointerControl(3, 2, 6);
        test::WriteFile(restoreFile_,
                        std::string("[Pointer]\ncore pointer=") + control + "\nlibinput Virtual core XTEST pointer=7\n");
        X11SystemSettings x11;
        DesktopRestore os(x11, restoreFile_);
        int speed = 0;
        ASSERT_TRUE(os.GetPointerSpeed(speed));
        EXPECT_EQ(PointerControl(), (std::array<int, 3>{3, 2, 6})) << control;
        EXPECT_THAT(AccelSpeeds(), Each(0.3f)) << control;
        EXPECT_FALSE(fs::exists(restoreFile_));
    }
}

}  // namespace
}  // namespace zrv
