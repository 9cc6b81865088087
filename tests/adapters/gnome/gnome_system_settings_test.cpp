#include "adapters/gnome/gnome_system_settings.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "config/desktop_restore.h"
#include "core/pointer_speed.h"
#include "device/apply.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// GNOME's mouse schema as far as the program uses it (the desktop's own has more keys).
constexpr const char* kSchema = R"(<schemalist>
  <schema id="org.gnome.desktop.peripherals.mouse" path="/org/gnome/desktop/peripherals/mouse/">
    <key name="speed" type="d"><range min="-1" max="1"/><default>0.0</default></key>
  </schema>
</schemalist>
)";

// GIO reads its schema folder, backend and config home once per process: one home for
// every test here, the keyfile backend in it, and each test starts from a known speed.
class GnomeSettingsTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (home_) return;
        home_ = new test::TempFolder("zrv_gnome");
        const fs::path schemas = home_->Path() / "schemas";
        fs::create_directories(schemas);
        std::ofstream(schemas / "org.gnome.desktop.peripherals.mouse.gschema.xml") << kSchema;
        const std::string compile = "glib-compile-schemas '" + schemas.string() + "'";
        ASSERT_EQ(std::system(compile.c_str()), 0) << compile;
        setenv("GSETTINGS_SCHEMA_DIR", schemas.c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        setenv("XDG_CONFIG_HOME", (home_->Path() / "config").c_str(), 1);
    }
    void SetUp() override { SetDesktopSpeed(0.0); }

    // What the user sets in GNOME's own settings.
    static void SetDesktopSpeed(double value) {
        GSettings* s = g_settings_new(kGnomeMouseSchema);
        g_settings_set_double(s, "speed", value);
        g_settings_sync();
        g_object_unref(s);
    }
    static double DesktopSpeed() {
        GSettings* s = g_settings_new(kGnomeMouseSchema);
        const double value = g_settings_get_double(s, "speed");
        g_object_unref(s);
        return value;
    }
    // The keyfile backend's file: what the next login would read.
    static std::string StoredLine() {
        const std::string text = test::ReadFile(home_->Path() / "config/glib-2.0/settings/keyfile");
        const size_t at = text.find("speed=");
        return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
    }

    static inline test::TempFolder* home_ = nullptr;
    // The program's own folder: the user's desktop values wait there.
    test::TempFolder user_{"zrv_gnome_user"};
    const std::string restoreFile_ = user_.File(kDesktopRestoreFileName);
};

TEST_F(GnomeSettingsTest, SpeedIsStoredOnGnomesScale) {
    struct Case {
        int speed;
        double accel;
    };
    const Case cases[] = {{1, -1.0}, {8, -2.0 / 9}, {10, 0.0}, {15, 0.5}, {20, 1.0}};
    GnomeSystemSettings os;
    for (const Case& c : cases) {
        os.SetPointerSpeed(c.speed);
        EXPECT_NEAR(DesktopSpeed(), c.accel, 1e-12) << c.speed;
        int speed = 0;
        ASSERT_TRUE(os.GetPointerSpeed(speed));
        EXPECT_EQ(speed, c.speed);
    }
    EXPECT_EQ(StoredLine(), "speed=1.0");
}

TEST_F(GnomeSettingsTest, ExitRestoresTheUsersOwnValueExactly) {
    SetDesktopSpeed(0.37);
    GnomeSystemSettings gnome;
    DesktopRestore os(gnome, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    EXPECT_EQ(speed, 14);
    os.SetPointerSpeed(15);
    os.SetPointerSpeed(3);  // a later change does not replace what the user had
    os.RestorePointerSpeed();
    EXPECT_EQ(DesktopSpeed(), 0.37);
    EXPECT_EQ(StoredLine(), "speed=0.37");
    EXPECT_FALSE(fs::exists(restoreFile_));
}

TEST_F(GnomeSettingsTest, AKilledRunsChangeIsUndoneAtTheNextStart) {
    SetDesktopSpeed(0.37);
    {
        GnomeSystemSettings gnome;
        DesktopRestore os(gnome, restoreFile_);
        os.SetPointerSpeed(20);
        os.SetPointerSpeed(3);
    }  // gone without a restore, as after kill -9
    EXPECT_EQ(DesktopSpeed(), AccelOfPointerSpeed(3));

    GnomeSystemSettings gnome;
    DesktopRestore os(gnome, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    EXPECT_EQ(speed, 14);  // the user's, not the killed run's 3
    EXPECT_EQ(DesktopSpeed(), 0.37);
    EXPECT_EQ(StoredLine(), "speed=0.37");
    EXPECT_FALSE(fs::exists(restoreFile_));
}

TEST_F(GnomeSettingsTest, ExitWithoutAChangeLeavesTheDesktopAlone) {
    GnomeSystemSettings gnome;
    DesktopRestore os(gnome, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    SetDesktopSpeed(-0.5);  // the user changes it meanwhile
    os.RestorePointerSpeed();
    EXPECT_EQ(DesktopSpeed(), -0.5);
}

TEST_F(GnomeSettingsTest, ShutdownLinkRestoresThroughThePort) {
    SetDesktopSpeed(-0.25);
    GnomeSystemSettings gnome;
    DesktopRestore os(gnome, restoreFile_);
    os.SetPointerSpeed(20);
    DeviceLink closed;
    ShutdownLink(closed, os);
    EXPECT_EQ(DesktopSpeed(), -0.25);
}

// The program's value is put back only where GNOME still has it; what the user set since,
// after a kill or while the program runs, stays.
TEST_F(GnomeSettingsTest, ASpeedTheUserSetSinceStays) {
    struct Case {
        const char* name;
        bool killed;
        std::optional<double> usersChange;  // after the kill, or while the program runs
        double atEnd;
    };
    const Case cases[] = {
        {"exit", false, std::nullopt, 0.3},
        {"set while running", false, 0.9, 0.9},
        {"kill", true, std::nullopt, 0.3},
        {"set after a kill", true, -0.5, -0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetDesktopSpeed(0.3);
        {
            GnomeSystemSettings gnome;
            DesktopRestore os(gnome, restoreFile_);
            os.SetPointerSpeed(8);
            EXPECT_EQ(DesktopSpeed(), AccelOfPointerSpeed(8));
            if (c.usersChange && !c.killed) SetDesktopSpeed(*c.usersChange);
            if (!c.killed) os.RestorePointerSpeed();
        }
        if (c.killed) {
            if (c.usersChange) SetDesktopSpeed(*c.usersChange);
            GnomeSystemSettings gnome;
            DesktopRestore os(gnome, restoreFile_);
            int speed = 0;
            ASSERT_TRUE(os.GetPointerSpeed(speed));
            EXPECT_EQ(DesktopSpeed(), c.atEnd);  // already at the start
            os.SetPointerSpeed(20);
            os.RestorePointerSpeed();
        }
        EXPECT_EQ(DesktopSpeed(), c.atEnd);
        EXPECT_FALSE(fs::exists(restoreFile_));
    }
}

// Where the user's speed cannot be kept first, GNOME keeps it, also across a kill.
TEST_F(GnomeSettingsTest, AnUnwritableUserFolderLeavesTheSpeedAlone) {
    test::WriteFile(user_.File("user"), "");  // a file where the folder should be: even root cannot write there
    const std::string unwritable = user_.File("user/" + std::string(kDesktopRestoreFileName));
    SetDesktopSpeed(0.3);
    const std::string stored = StoredLine();
    {
        GnomeSystemSettings gnome;
        DesktopRestore os(gnome, unwritable);
        os.SetPointerSpeed(8);
        EXPECT_EQ(DesktopSpeed(), 0.3);
        EXPECT_EQ(os.LeftAloneFile(), unwritable);
    }  // gone without a restore, as after kill -9
    GnomeSystemSettings gnome;
    DesktopRestore os(gnome, unwritable);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    EXPECT_EQ(DesktopSpeed(), 0.3);
    os.RestorePointerSpeed();
    EXPECT_EQ(DesktopSpeed(), 0.3);
    EXPECT_EQ(StoredLine(), stored);
}

TEST_F(GnomeSettingsTest, WithoutTheSchemaNothingIsTouched) {
    SetDesktopSpeed(0.5);
    GnomeSystemSettings gnome("org.example.no.such.schema");
    DesktopRestore os(gnome, restoreFile_);
    int speed = 0;
    EXPECT_FALSE(os.GetPointerSpeed(speed));
    os.SetPointerSpeed(1);
    EXPECT_FALSE(fs::exists(restoreFile_));
    os.RestorePointerSpeed();
    EXPECT_EQ(DesktopSpeed(), 0.5);
}

TEST_F(GnomeSettingsTest, ScrollLinesAreLeftAlone) {
    GnomeSystemSettings os;
    int lines = 0;
    EXPECT_FALSE(os.GetWheelScrollLines(lines));
}

}  // namespace
}  // namespace zrv
