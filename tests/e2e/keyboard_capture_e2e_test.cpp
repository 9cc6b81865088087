// The keyboard capture on a private X server: real key events from xdotool (XTEST), the
// capture in a process of its own, and this test as a second client with the focus.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core/physical_keys.h"
#include "x_session.h"

// After the project's headers: Xlib defines names such as Status.
#include "tests/support/test_paths.h"
#include "x_client.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

std::unique_ptr<ChildProcess> StartProbe(const PrivateXServer& x) {
    return std::make_unique<ChildProcess>(zrv::test::BinDir() + "/zrv_keyboard_capture_probe", std::vector<std::string>{},
                                          EnvironmentWith({"QT_QPA_PLATFORM=xcb", x.DisplayVariable()}), "/");
}

// The probe's KEY lines after the last line equal to from.
std::vector<std::string> KeysAfter(const ChildProcess& probe, const std::string& from) {
    const std::vector<std::string> lines = probe.Lines();
    auto at = std::find(lines.rbegin(), lines.rend(), from);
    std::vector<std::string> keys;
    for (auto it = at.base(); it != lines.end(); ++it)
        if (it->rfind("KEY ", 0) == 0) keys.push_back(*it);
    return keys;
}

// Each test on an X server of its own.
class KeyboardCaptureE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;
        ASSERT_TRUE(x_.Started()) << "Xvfb did not start";
    }

    PrivateXServer x_;
};

TEST_F(KeyboardCaptureE2eTest, GrabTakesEveryKeyFromOtherClientsUntilStop) {
    OtherClient other(x_.Display(), 0, 0);
    ASSERT_TRUE(other.Open());
    auto probe = StartProbe(x_);

    // Before the capture the focused client gets the keys.
    x_.Xdotool({"key", "a"});
    EXPECT_EQ(other.TakeKeyEvents(), 2);

    probe->WriteLine("START");
    ASSERT_TRUE(probe->WaitForLine("STARTED 1", kTimeout)) << "no grab on a free X server";
    // a, then Shift_R, F5, KP_7 and the key beside left Shift by keycode: by name xdotool
    // would add the modifiers it thinks they need (Num_Lock for KP_7), real keys as well.
    x_.Xdotool({"key", "a", "62", "71", "79", "94"});
    ASSERT_TRUE(probe->WaitForLine("KEY 103 up", kTimeout));
    probe->WriteLine("PING 1");
    ASSERT_TRUE(probe->WaitForLine("PONG 1", kTimeout));
    // The key beside left Shift has no virtual key and is dropped.
    EXPECT_EQ(KeysAfter(*probe, "STARTED 1"),
              (std::vector<std::string>{"KEY 65 down", "KEY 65 up", "KEY 161 down", "KEY 161 up", "KEY 116 down", "KEY 116 up",
                                        "KEY 103 down", "KEY 103 up"}));
    EXPECT_EQ(other.TakeKeyEvents(), 0) << "a grabbed key reached another client";

    probe->WriteLine("STOP");
    ASSERT_TRUE(probe->WaitForLine("STOPPED", kTimeout));
    x_.Xdotool({"key", "b"});
    EXPECT_EQ(other.TakeKeyEvents(), 2) << "the keyboard is still grabbed";
    probe->WriteLine("PING 2");
    ASSERT_TRUE(probe->WaitForLine("PONG 2", kTimeout));
    EXPECT_TRUE(KeysAfter(*probe, "STOPPED").empty());

    // Ending the process without Stop gives the keyboard back as well.
    probe->WriteLine("START");
    probe->WriteLine("PING 5");
    ASSERT_TRUE(probe->WaitForLine("PONG 5", kTimeout));
    x_.Xdotool({"key", "c"});
    ASSERT_TRUE(probe->WaitForLine("KEY 67 up", kTimeout)) << "no grab the second time";
    EXPECT_EQ(other.TakeKeyEvents(), 0);
    probe->WriteLine("QUIT");
    EXPECT_EQ(probe->WaitForExit(kTimeout), 0);
    x_.Xdotool({"key", "d"});
    EXPECT_EQ(other.TakeKeyEvents(), 2);
}

// A menu of the program's own takes the keyboard while it is open; once it closes the
// recording has it again.
TEST_F(KeyboardCaptureE2eTest, TheGrabIsTakenBackAfterAPopupCloses) {
    OtherClient other(x_.Display(), 0, 0);
    ASSERT_TRUE(other.Open());
    auto probe = StartProbe(x_);
    probe->WriteLine("START");
    ASSERT_TRUE(probe->WaitForLine("STARTED 1", kTimeout));
    probe->WriteLine("POPUP");
    ASSERT_TRUE(probe->WaitForLine("POPUP CLOSED", kTimeout));
    x_.Xdotool({"key", "e"});
    ASSERT_TRUE(probe->WaitForLine("KEY 69 up", kTimeout)) << "the grab was not taken back";
    EXPECT_EQ(other.TakeKeyEvents(), 0) << "a key reached another client after the popup";
}

TEST_F(KeyboardCaptureE2eTest, HeldKeyRepeatsAsPressesOnly) {
    auto probe = StartProbe(x_);
    probe->WriteLine("START");
    ASSERT_TRUE(probe->WaitForLine("STARTED 1", kTimeout));
    // Held well past the server's auto-repeat delay (660 ms).
    x_.Xdotool({"keydown", "a", "sleep", "1.2", "keyup", "a"});
    ASSERT_TRUE(probe->WaitForLine("KEY 65 up", kTimeout));
    probe->WriteLine("PING 3");
    ASSERT_TRUE(probe->WaitForLine("PONG 3", kTimeout));
    const std::vector<std::string> keys = KeysAfter(*probe, "STARTED 1");
    ASSERT_GE(keys.size(), 2u);
    EXPECT_EQ(keys.back(), "KEY 65 up");
    EXPECT_GE(std::count(keys.begin(), keys.end(), "KEY 65 down"), 2) << "the key did not repeat";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), "KEY 65 up"), 1) << "a repeat came as release and press";
}

TEST_F(KeyboardCaptureE2eTest, WithoutAGrabKeysComeWhileTheWindowHasTheFocus) {
    auto probe = StartProbe(x_);
    probe->WriteLine("SHOW");
    ASSERT_TRUE(probe->WaitForLine("SHOWN", kTimeout));
    std::this_thread::sleep_for(500ms);  // mapped and focused

    // Another client holds the keyboard, so the capture cannot grab it.
    OtherClient holder(x_.Display(), 0, 0);
    ASSERT_TRUE(holder.Open());
    ASSERT_EQ(XGrabKeyboard(holder.Connection(), DefaultRootWindow(holder.Connection()), False, GrabModeAsync, GrabModeAsync,
                            CurrentTime),
              GrabSuccess);
    XSync(holder.Connection(), False);
    probe->WriteLine("START");
    ASSERT_TRUE(probe->WaitForLine("STARTED 0", kTimeout));
    XUngrabKeyboard(holder.Connection(), CurrentTime);
    XSync(holder.Connection(), False);
    // The probe's window is the one under the pointer and takes the keys by focus.
    XSetInputFocus(holder.Connection(), PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(holder.Connection(), False);
    x_.Xdotool({"mousemove", "400", "300", "key", "Return", "Escape"});
    ASSERT_TRUE(probe->WaitForLine("KEY 27 up", kTimeout));
    probe->WriteLine("PING 4");
    ASSERT_TRUE(probe->WaitForLine("PONG 4", kTimeout));
    EXPECT_EQ(KeysAfter(*probe, "STARTED 0"), (std::vector<std::string>{"KEY 13 down", "KEY 13 up", "KEY 27 down", "KEY 27 up"}));
    // Taken by the capture, Escape did not close the dialog.
    probe->WriteLine("VISIBLE");
    ASSERT_TRUE(probe->WaitForLine("VISIBLE 1", kTimeout));

    probe->WriteLine("STOP");
    ASSERT_TRUE(probe->WaitForLine("STOPPED", kTimeout));
    x_.Xdotool({"key", "Escape"});
    // The X event and the command come on different connections: ask until the answer changes.
    bool closed = false;
    for (auto deadline = std::chrono::steady_clock::now() + kTimeout; !closed && std::chrono::steady_clock::now() < deadline;) {
        probe->WriteLine("VISIBLE");
        closed = probe->WaitForLine("VISIBLE 0", 200ms);
    }
    EXPECT_TRUE(closed) << "after Stop the dialog gets its keys again";
    EXPECT_TRUE(KeysAfter(*probe, "STOPPED").empty());
}

// The table's evdev codes and names against a real server's US keymap: the keycode of each
// row (its code + 8) carries the row's name.
TEST_F(KeyboardCaptureE2eTest, TableAgreesWithTheServersKeymap) {
    ::Display* display = XOpenDisplay(x_.Display().c_str());
    ASSERT_NE(display, nullptr);
    std::set<std::string> elsewhere;
    for (const PhysicalKey& key : kPhysicalKeys) {
        const std::string name(key.keysym);
        const KeySym sym = XStringToKeysym(name.c_str());
        ASSERT_NE(sym, static_cast<KeySym>(NoSymbol)) << name << " is no keysym name";
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(display, static_cast<KeyCode>(key.evdev + 8), 1, &perKeycode);
        ASSERT_NE(syms, nullptr);
        if (std::find(syms, syms + perKeycode, sym) == syms + perKeycode) elsewhere.insert(name);
        XFree(syms);
    }
    XCloseDisplay(display);
    // Linux keymaps give F13 to F24 launcher keysyms and the keypad comma KP_Decimal (the
    // keypad's full stop has that name); the keys themselves still record by their codes.
    EXPECT_EQ(elsewhere, (std::set<std::string>{"F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22", "F23",
                                                "F24", "KP_Separator"}));
}

}  // namespace
}  // namespace zrv::e2e
