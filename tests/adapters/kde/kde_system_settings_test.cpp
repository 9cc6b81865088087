/*
 * Tests how Plasma's pointer speed and wheel lines are set and given back, through DesktopRestore
 * around KdeSystemSettings. In the X11 session the settings read and write kcminputrc and
 * kdeglobals in a temporary config home, and send live changes to an X11 part; here that part is a
 * recording double whose lines the tests compare. In the Wayland session they talk over a private
 * session bus to FakeKwin, which serves KWin's input-device properties from a map the tests
 * inspect. Each scenario sets the desktop's values and changes them through the program. It then
 * either restores on exit, or drops the objects as a kill would and checks that the next start
 * puts the user's values back.
 */
#include "adapters/kde/kde_system_settings.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "adapters/x11/x11_system_settings.h"
#include "config/desktop_restore.h"
#include "config/ini.h"
#include "sim/recording_system_settings.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;
// Vendor and product IDs handed to every KdeSystemSettings here; on Wayland only a device with
// both IDs and the pointer flag takes the speed, as the fake devices in KdeWaylandTest show.
constexpr uint16_t kVendor = 0x18F8;
constexpr uint16_t kProduct = 0x1286;

// Without a display the X11 settings touch no X server.
class WithoutDisplay {
public:
    // Saves DISPLAY before unsetting it, so that a real X11SystemSettings built in a test opens no
    // X connection; an unset variable is saved as the empty string.
    WithoutDisplay() : saved_(std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") { unsetenv("DISPLAY"); }
    ~WithoutDisplay() {
        // An empty saved value means there is nothing to put back, so a DISPLAY that was unset or
        // empty stays unset after the test.
        if (!saved_.empty()) setenv("DISPLAY", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

// Plasma on X11: kcminputrc in a temporary home; the X server is a recording double.
class KdeX11Test : public testing::Test {
protected:
    // The tests write and read kcminputrc and kdeglobals under this folder, so each test points
    // XDG_CONFIG_HOME at its own temporary folder; TearDown unsets it again.
    void SetUp() override { setenv("XDG_CONFIG_HOME", temp_.Path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_CONFIG_HOME"); }
    // The acceleration as kcminputrc stores it, read back as text of up to 32 characters, so
    // expectations such as "0.5" and "-1" also check how the number is written.
    std::string Accel() const { return ReadIniString(temp_.File("kcminputrc"), "Mouse", "XLbInptPointerAcceleration", 32); }

    test::TempFolder temp_{"zrv_kde"};
    // The restore file sits next to the desktop's files; the tests check with fs::exists that it
    // is gone once the user's values are back, and an unwritable path for it leaves the desktop
    // untouched.
    const std::string restoreFile_ = temp_.File(kDesktopRestoreFileName);
    std::vector<std::string> log_;
    // Each call that reaches the X11 part appends one line such as "POINTER 15" or "WHEEL 7" to
    // log_.
    RecordingSystemSettings x11_{[this](const std::string& line) { log_.push_back(line); }};
    // Members are built in declaration order: log_ before the recorder that appends to it, x11_
    // before kde_ that takes it, and kde_ before os_; reordering them would hand a member an
    // object not yet constructed.
    KdeSystemSettings kde_{KdeSession::X11, x11_, kVendor, kProduct};
    DesktopRestore os_{kde_, restoreFile_};
};

TEST_F(KdeX11Test, SpeedGoesToKcminputrcAndTheRunningServer) {
    // The Keyboard group shows that writing the Mouse key keeps other groups; the Mouse
    // acceleration 0.4 reads back as speed 14.
    std::ofstream(temp_.Path() / "kcminputrc") << "[Keyboard]\nNumLock=0\n\n[Mouse]\nXLbInptPointerAcceleration=0.4\n";
    int speed = 0;
    ASSERT_TRUE(os_.GetPointerSpeed(speed));
    EXPECT_EQ(speed, 14);
    // Speed 15 is written as acceleration 0.5, and speed 1 as -1, the bottom of the scale.
    os_.SetPointerSpeed(15);
    EXPECT_EQ(Accel(), "0.5");
    os_.SetPointerSpeed(1);
    EXPECT_EQ(Accel(), "-1");
    EXPECT_EQ(ReadIniString(temp_.File("kcminputrc"), "Keyboard", "NumLock", 8), "0");
    // Restore writes back the 0.4 read at the start, not either program value, and sends the
    // matching speed 14 to the server, the third log line.
    os_.RestorePointerSpeed();
    EXPECT_EQ(Accel(), "0.4");
    EXPECT_EQ(log_, (std::vector<std::string>{"POINTER 15", "POINTER 1", "POINTER 14"}));
}

TEST_F(KdeX11Test, WithoutAFileTheDefaultComesBack) {
    int speed = 0;
    ASSERT_TRUE(os_.GetPointerSpeed(speed));
    // With no kcminputrc the speed reads as 10, the value a later restore goes back to.
    EXPECT_EQ(speed, 10);
    // Nothing was changed, so the restore must not create kcminputrc.
    os_.RestorePointerSpeed();  // nothing changed: nothing written
    EXPECT_FALSE(fs::exists(temp_.Path() / "kcminputrc"));
    os_.SetPointerSpeed(20);
    EXPECT_EQ(Accel(), "1");
    os_.RestorePointerSpeed();
    // The absent file's default goes back as an explicit "0", and the server is sent speed 10.
    EXPECT_EQ(Accel(), "0");
    EXPECT_EQ(log_.back(), "POINTER 10");
}

TEST_F(KdeX11Test, ScrollLinesAreTheX11SettingsPart) {
    int lines = 0;
    // Wheel lines come from the X11 part: the log holds only WHEEL 7, so a scroll change sends no
    // pointer line.
    ASSERT_TRUE(os_.GetWheelScrollLines(lines));
    os_.SetWheelScrollLines(7);
    EXPECT_EQ(log_, std::vector<std::string>{"WHEEL 7"});
}

// kcminputrc and kdeglobals are what a kill leaves with the program's values (the X server
// is left out).
TEST_F(KdeX11Test, AKilledRunsChangesAreUndoneAtTheNextStart) {
    // The real X11SystemSettings is used below, so the display is removed to keep it off any X
    // server.
    const WithoutDisplay noDisplay;
    std::ofstream(temp_.Path() / "kcminputrc") << "[Mouse]\nXLbInptPointerAcceleration=0.4\n";
    // SingleClick is a neighbouring key that must survive the rewrite of WheelScrollLines.
    std::ofstream(temp_.Path() / "kdeglobals") << "[KDE]\nSingleClick=false\nWheelScrollLines=5\n";
    X11SystemSettings x11;
    {
        // These objects are destroyed at the closing brace without a restore, which stands in for
        // a kill; the files then still hold acceleration 1 (speed 20) and one wheel line.
        KdeSystemSettings kde(KdeSession::X11, x11, kVendor, kProduct);
        DesktopRestore os(kde, restoreFile_);
        os.SetPointerSpeed(20);
        os.SetWheelScrollLines(1);
    }  // gone without a restore, as after kill -9
    EXPECT_EQ(Accel(), "1");
    EXPECT_EQ(ReadIniString(temp_.File("kdeglobals"), "KDE", "WheelScrollLines", 8), "1");

    KdeSystemSettings kde(KdeSession::X11, x11, kVendor, kProduct);
    // Building DesktopRestore on the leftover restore file puts its values back at once: the
    // checks below come before any restore call, and the file is already gone.
    DesktopRestore os(kde, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    // 14 is the user's 0.4, not the killed run's 20.
    EXPECT_EQ(speed, 14);
    EXPECT_EQ(Accel(), "0.4");
    EXPECT_EQ(ReadIniString(temp_.File("kdeglobals"), "KDE", "WheelScrollLines", 8), "5");
    EXPECT_EQ(ReadIniString(temp_.File("kdeglobals"), "KDE", "SingleClick", 8), "false");
    EXPECT_FALSE(fs::exists(restoreFile_));
}

// What the user set in Plasma's settings since the program's change stays, after a kill or
// while the program runs; what still has the program's value goes back.
TEST_F(KdeX11Test, ValuesTheUserSetSinceStay) {
    const WithoutDisplay noDisplay;
    struct Values {
        const char* accel;
        const char* lines;
    };
    struct Case {
        const char* name;
        bool killed;
        std::optional<Values> usersChange;  // after the kill, or while the program runs
        Values atEnd;
    };
    // In the last case the user's new line count 1 equals the program's own value, so it cannot be
    // told apart and goes back to 5, while the changed acceleration -0.5 stays.
    const Case cases[] = {
        {"exit", false, std::nullopt, {"0.4", "5"}},
        {"set while running", false, Values{"0.9", "9"}, {"0.9", "9"}},
        {"kill", true, std::nullopt, {"0.4", "5"}},
        {"set after a kill", true, Values{"-0.5", "2"}, {"-0.5", "2"}},
        {"speed set after a kill", true, Values{"-0.5", "1"}, {"-0.5", "5"}},
    };
    const std::string kcminputrc = temp_.File("kcminputrc");
    const std::string kdeglobals = temp_.File("kdeglobals");
    // Both current values as text, so each case compares them with its expected pair in one check.
    const auto now = [&] { return std::pair(Accel(), ReadIniString(kdeglobals, "KDE", "WheelScrollLines", 8)); };
    const auto pair = [](Values v) { return std::pair<std::string, std::string>(v.accel, v.lines); };
    // Writes both keys the way Plasma's own settings would, standing in for the user.
    const auto set = [&](Values v) {
        ASSERT_TRUE(WriteIniString(kcminputrc, "Mouse", "XLbInptPointerAcceleration", v.accel));
        ASSERT_TRUE(WriteIniString(kdeglobals, "KDE", "WheelScrollLines", v.lines));
    };
    // One X11SystemSettings serves every case; each case builds its own KdeSystemSettings and
    // DesktopRestore.
    X11SystemSettings x11;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set({"0.4", "5"});
        {
            KdeSystemSettings kde(KdeSession::X11, x11, kVendor, kProduct);
            DesktopRestore os(kde, restoreFile_);
            os.SetPointerSpeed(20);
            os.SetWheelScrollLines(1);
            // A change the user makes while the program runs comes after the program's values are
            // in the files and before the restore.
            if (c.usersChange && !c.killed) set(*c.usersChange);
            if (!c.killed) os.RestorePointerSpeed();
        }
        // After a kill, the next start must already have restored before any call; its own later
        // changes to 3 and 7 are undone by its restore, so the values end where they started.
        if (c.killed) {
            if (c.usersChange) set(*c.usersChange);
            KdeSystemSettings kde(KdeSession::X11, x11, kVendor, kProduct);
            DesktopRestore os(kde, restoreFile_);
            int speed = 0;
            ASSERT_TRUE(os.GetPointerSpeed(speed));
            EXPECT_EQ(now(), pair(c.atEnd));  // already at the start
            os.SetPointerSpeed(3);
            os.SetWheelScrollLines(7);
            os.RestorePointerSpeed();
        }
        EXPECT_EQ(now(), pair(c.atEnd));
        // Each case must leave no restore file behind, or the next case's start would apply it.
        EXPECT_FALSE(fs::exists(restoreFile_));
    }
}

// Where the user's values cannot be kept first, kcminputrc and kdeglobals stay as they are.
TEST_F(KdeX11Test, AnUnwritableUserFolderLeavesBothFilesAlone) {
    const WithoutDisplay noDisplay;
    const std::string before = "[Mouse]\nXLbInptPointerAcceleration=0.4\n";
    std::ofstream(temp_.Path() / "kcminputrc") << before;
    std::ofstream(temp_.Path() / "kdeglobals") << "[KDE]\nWheelScrollLines=5\n";
    // A file named user makes the restore path beneath it impossible to create, whatever the
    // permissions.
    std::ofstream(temp_.Path() / "user") << "";  // a file where the folder should be: even root cannot write there
    X11SystemSettings x11;
    KdeSystemSettings kde(KdeSession::X11, x11, kVendor, kProduct);
    DesktopRestore os(kde, temp_.File("user/" + std::string(kDesktopRestoreFileName)));
    os.SetPointerSpeed(20);
    os.SetWheelScrollLines(1);
    os.RestorePointerSpeed();
    EXPECT_EQ(Accel(), "0.4");
    EXPECT_EQ(ReadIniString(temp_.File("kdeglobals"), "KDE", "WheelScrollLines", 8), "5");
    // A non-empty LeftAloneFile is how the caller learns that the values were left alone.
    EXPECT_FALSE(os.LeftAloneFile().empty());
}

// Plasma on Wayland: a session bus of the test's own with a small KWin on it.
constexpr const char* kKwinXml = R"(<node>
  <interface name="org.kde.KWin.InputDeviceManager">
    <property name="devicesSysNames" type="as" access="read"/>
  </interface>
  <interface name="org.kde.KWin.InputDevice">
    <property name="vendor" type="u" access="read"/>
    <property name="product" type="u" access="read"/>
    <property name="pointer" type="b" access="read"/>
    <property name="supportsPointerAcceleration" type="b" access="read"/>
    <property name="pointerAcceleration" type="d" access="readwrite"/>
  </interface>
</node>)";

// One KWin input device; accel is what pointerAcceleration reads and writes over D-Bus.
struct FakeDevice {
    guint32 vendor, product;
    bool pointer;
    double accel;
};

// Serves the two KWin interfaces on its own connection and runs them on a thread of its own, so
// the synchronous calls the settings make on the test thread get answers.
class FakeKwin {
public:
    // The devices by sysName; their accelerations change through D-Bus only.
    std::map<std::string, FakeDevice> devices;

    // Must be called after devices is filled: only the devices present at this point get an object
    // path.
    void Start(const std::string& address) {
        context_ = g_main_context_new();
        loop_ = g_main_loop_new(context_, FALSE);
        // Pushing the new context before registering makes GDBus dispatch the property callbacks
        // in it, and the loop thread later runs it; without this they would go to the test
        // thread's default context, which nothing iterates.
        g_main_context_push_thread_default(context_);
        GError* error = nullptr;
        connection_ = g_dbus_connection_new_for_address_sync(
            address.c_str(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        ASSERT_TRUE(connection_) << error->message;
        node_ = g_dbus_node_info_new_for_xml(kKwinXml, nullptr);
        // One vtable serves both interfaces, and the callbacks tell the manager from a device by
        // the object path; it handles no method calls.
        static const GDBusInterfaceVTable vtable{nullptr, &FakeKwin::GetProperty, &FakeKwin::SetProperty, {}};
        // The manager sits at the base path, with one child object per map key, named by its
        // sysName.
        g_dbus_connection_register_object(connection_, "/org/kde/KWin/InputDevice", node_->interfaces[0], &vtable, this, nullptr,
                                          nullptr);
        for (const auto& [name, device] : devices)
            g_dbus_connection_register_object(connection_, ("/org/kde/KWin/InputDevice/" + name).c_str(), node_->interfaces[1],
                                              &vtable, this, nullptr, nullptr);
        // Taking the name org.kde.KWin is what lets the settings reach these objects;
        // WithoutKwinTheSpeedIsLeftAlone never calls Start, so no one owns it there.
        GVariant* owned = g_dbus_connection_call_sync(
            connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", "org.kde.KWin", 0u), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
        ASSERT_TRUE(owned);
        g_variant_unref(owned);
        g_main_context_pop_thread_default(context_);
        // The loop runs until the destructor quits it; its callbacks read and write devices while
        // the test thread waits in a synchronous D-Bus call.
        thread_ = std::thread([this] {
            g_main_context_push_thread_default(context_);
            g_main_loop_run(loop_);
            g_main_context_pop_thread_default(context_);
        });
    }
    // Quits and joins the loop before freeing the connection, node info and context its callbacks
    // use; after a Start that stopped early, the thread never ran and only what was created is
    // freed.
    ~FakeKwin() {
        if (thread_.joinable()) {
            g_main_loop_quit(loop_);
            thread_.join();
        }
        if (connection_) g_object_unref(connection_);
        if (node_) g_dbus_node_info_unref(node_);
        if (loop_) g_main_loop_unref(loop_);
        if (context_) g_main_context_unref(context_);
    }

private:
    static GVariant* GetProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar* property, GError**,
                                 gpointer self) {
        auto& kwin = *static_cast<FakeKwin*>(self);
        const std::string name = path;
        if (name == "/org/kde/KWin/InputDevice") {
            std::vector<const char*> names;
            for (const auto& entry : kwin.devices) names.push_back(entry.first.c_str());
            // The strv lists the map's keys in sorted order.
            return g_variant_new_strv(names.data(), static_cast<gssize>(names.size()));
        }
        // The device is the path's last segment; an unknown one makes at() throw.
        const FakeDevice& d = kwin.devices.at(name.substr(name.rfind('/') + 1));
        const std::string p = property;
        if (p == "vendor") return g_variant_new_uint32(d.vendor);
        if (p == "product") return g_variant_new_uint32(d.product);
        if (p == "pointer") return g_variant_new_boolean(d.pointer);
        if (p == "supportsPointerAcceleration") return g_variant_new_boolean(TRUE);
        // Any other property is pointerAcceleration, the last one left in the XML.
        return g_variant_new_double(d.accel);
    }
    static gboolean SetProperty(GDBusConnection*, const gchar*, const gchar* path, const gchar*, const gchar*, GVariant* value,
                                GError**, gpointer self) {
        const std::string name = path;
        // pointerAcceleration is the only property the XML declares readwrite, so every write sets
        // accel; the value is not checked against a range.
        static_cast<FakeKwin*>(self)->devices.at(name.substr(name.rfind('/') + 1)).accel = g_variant_get_double(value);
        return TRUE;
    }

    GMainContext* context_ = nullptr;
    GMainLoop* loop_ = nullptr;
    GDBusConnection* connection_ = nullptr;
    GDBusNodeInfo* node_ = nullptr;
    std::thread thread_;
};

class KdeWaylandTest : public testing::Test {
protected:
    void SetUp() override {
        // A private session bus: with --fork, the daemon prints its address and then its pid, one
        // per line.
        FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        ASSERT_TRUE(daemon);
        char line[512] = {};
        // strcspn cuts the line at its newline and leaves just the address.
        if (std::fgets(line, sizeof line, daemon)) address_ = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, daemon)) pid_ = std::atoi(line);
        pclose(daemon);
        ASSERT_FALSE(address_.empty()) << "dbus-daemon did not start";
        // event3 is the mouse: matching IDs and a pointer at 0.3 (speed 13). event4 has the same
        // IDs but no pointer and event5 has other IDs; both must keep their values.
        kwin_.devices = {{"event3", {kVendor, kProduct, true, 0.3}},
                         {"event4", {kVendor, kProduct, false, 0.0}},  // its keyboard interface
                         {"event5", {0x046D, 0xC077, true, -0.2}}};    // another mouse
    }
    void TearDown() override {
        // The daemon forked away from popen, so it is stopped through its printed pid.
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    double Accel(const char* device) const { return kwin_.devices.at(device).accel; }

    test::TempFolder user_{"zrv_kde_user"};
    const std::string restoreFile_ = user_.File(kDesktopRestoreFileName);
    std::string address_;
    int pid_ = 0;
    FakeKwin kwin_;
    // The Wayland session still takes an X11 part; its lines are dropped here.
    RecordingSystemSettings x11_{[](const std::string&) {}};
};

TEST_F(KdeWaylandTest, TheMousesPointerDevicesTakeTheSpeedAndGetTheirOwnBack) {
    kwin_.Start(address_);
    KdeSystemSettings kde(KdeSession::Wayland, x11_, kVendor, kProduct, address_);
    DesktopRestore os(kde, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    // 13 comes from event3's 0.3, not from event4 or event5.
    EXPECT_EQ(speed, 13);
    os.SetPointerSpeed(15);
    EXPECT_EQ(Accel("event3"), 0.5);
    EXPECT_EQ(Accel("event4"), 0.0);
    EXPECT_EQ(Accel("event5"), -0.2);
    os.SetPointerSpeed(1);
    EXPECT_EQ(Accel("event3"), -1.0);
    // Restore gives event3 its own 0.3 back; the other mouse was never touched.
    os.RestorePointerSpeed();
    EXPECT_EQ(Accel("event3"), 0.3);
    EXPECT_EQ(Accel("event5"), -0.2);
}

TEST_F(KdeWaylandTest, AKilledRunsChangeIsUndoneAtTheNextStart) {
    kwin_.Start(address_);
    {
        KdeSystemSettings kde(KdeSession::Wayland, x11_, kVendor, kProduct, address_);
        DesktopRestore os(kde, restoreFile_);
        os.SetPointerSpeed(20);
    }  // gone without a restore, as after kill -9
    // The dropped objects left event3 at 1.0, the value for speed 20.
    EXPECT_EQ(Accel("event3"), 1.0);

    KdeSystemSettings kde(KdeSession::Wayland, x11_, kVendor, kProduct, address_);
    DesktopRestore os(kde, restoreFile_);
    int speed = 0;
    ASSERT_TRUE(os.GetPointerSpeed(speed));
    // The new start reads 13 because the leftover file's 0.3 is put back first.
    EXPECT_EQ(speed, 13);
    EXPECT_EQ(Accel("event3"), 0.3);
    EXPECT_EQ(Accel("event5"), -0.2);
    EXPECT_FALSE(fs::exists(restoreFile_));
}

TEST_F(KdeWaylandTest, WithoutKwinTheSpeedIsLeftAlone) {
    // Start was never called, so nothing owns org.kde.KWin on the bus and every call fails: no
    // speed and no restore file.
    KdeSystemSettings kde(KdeSession::Wayland, x11_, kVendor, kProduct, address_);
    DesktopRestore os(kde, restoreFile_);
    int speed = 0;
    EXPECT_FALSE(os.GetPointerSpeed(speed));
    os.SetPointerSpeed(20);
    EXPECT_FALSE(fs::exists(restoreFile_));
    os.RestorePointerSpeed();
}

TEST_F(KdeWaylandTest, WithoutTheMouseTheSpeedIsLeftAlone) {
    // Removing event3 before Start leaves it without an object; event4 has no pointer and event5
    // has other IDs, so no device matches.
    kwin_.devices.erase("event3");
    kwin_.Start(address_);
    KdeSystemSettings os(KdeSession::Wayland, x11_, kVendor, kProduct, address_);
    int speed = 0;
    EXPECT_FALSE(os.GetPointerSpeed(speed));
    os.SetPointerSpeed(20);
    EXPECT_EQ(Accel("event5"), -0.2);
}

}  // namespace
}  // namespace zrv
