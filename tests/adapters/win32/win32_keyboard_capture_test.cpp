#include "adapters/win32/win32_keyboard_capture.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "tests/adapters/win32/open_menu_driver.h"

namespace zrv {
namespace {

// (virtual-key code, down): compared and printed as they are.
using Key = std::pair<int, bool>;

// Another program's view of the keyboard: a low-level hook installed before the capture's,
// so the system calls it after the capture's hook, and only with what that hook passes on.
std::vector<Key> gPassed;

LRESULT CALLBACK PassedProcedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        gPassed.emplace_back(static_cast<int>(key->vkCode), wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

class Win32KeyboardCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        gPassed.clear();
        lower_ = SetWindowsHookExW(WH_KEYBOARD_LL, PassedProcedure, GetModuleHandleW(nullptr), 0);
        ASSERT_NE(lower_, nullptr);
    }
    void TearDown() override { UnhookWindowsHookEx(lower_); }

    static void Send(WORD virtualKey, bool down, WORD scanCode = 0, DWORD flags = 0) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = virtualKey;
        input.ki.wScan = scanCode;
        input.ki.dwFlags = flags | (down ? 0 : KEYEVENTF_KEYUP);
        ASSERT_EQ(SendInput(1, &input, sizeof input), 1U);
    }
    static void Tap(WORD virtualKey) {
        Send(virtualKey, true);
        Send(virtualKey, false);
    }
    // A key the lower hook sees once whatever came before it has been decided: the system
    // hands keys to the hooks in the order they were typed.
    static bool PassedThrough(WORD virtualKey) {
        Tap(virtualKey);
        return test::PumpUntil([&] { return std::count(gPassed.begin(), gPassed.end(), Key{virtualKey, false}) > 0; });
    }

    HHOOK lower_ = nullptr;
    std::vector<Key> heard_;
    std::function<void(CapturedKey)> sink_ = [this](CapturedKey key) { heard_.emplace_back(key.virtualKey, key.down); };
};

struct KeyCase {
    const char* name;
    WORD sentKey;
    WORD scanCode;
    DWORD flags;
    uint8_t heardKey;  // the program's key code: the virtual-key code
};

TEST_F(Win32KeyboardCaptureTest, EveryKeyGoesToTheSinkWithItsCodeAndNoFurther) {
    const KeyCase cases[] = {
        {"letter", 'A', 0, 0, 'A'},
        {"digit", '7', 0, 0, '7'},
        {"function key", VK_F5, 0, 0, VK_F5},
        {"extended arrow", VK_RIGHT, 0, KEYEVENTF_EXTENDEDKEY, VK_RIGHT},
        {"left shift", VK_LSHIFT, 0, 0, VK_LSHIFT},
        {"right control", VK_RCONTROL, 0, KEYEVENTF_EXTENDEDKEY, VK_RCONTROL},
        {"scan code only", 0, 0x1E, KEYEVENTF_SCANCODE, 'A'},
    };
    Win32KeyboardCapture capture;
    ASSERT_TRUE(capture.Start(sink_));
    EXPECT_TRUE(capture.Hooked());
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        Send(c.sentKey, true, c.scanCode, c.flags);
        Send(c.sentKey, false, c.scanCode, c.flags);
        ASSERT_TRUE(test::PumpUntil([&] { return heard_.size() >= 2; }));
        EXPECT_EQ(heard_, (std::vector<Key>{{c.heardKey, true}, {c.heardKey, false}}));
    }
    capture.Stop();
    heard_.clear();
    ASSERT_TRUE(PassedThrough('Z'));
    // Swallowed while captured: the lower hook saw only the key after the Stop.
    EXPECT_EQ(gPassed, (std::vector<Key>{{'Z', true}, {'Z', false}}));
    EXPECT_TRUE(heard_.empty());
}

TEST_F(Win32KeyboardCaptureTest, AltKeysAreCapturedAsWellAsPlainOnes) {
    // Alt makes the system's keys (WM_SYSKEYDOWN): pressed and released all the same.
    Win32KeyboardCapture capture;
    ASSERT_TRUE(capture.Start(sink_));
    Send(VK_LMENU, true);
    Send(VK_F4, true);
    Send(VK_F4, false);
    Send(VK_LMENU, false);
    ASSERT_TRUE(test::PumpUntil([&] { return heard_.size() >= 4; }));
    EXPECT_EQ(heard_, (std::vector<Key>{{VK_LMENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_LMENU, false}}));
}

TEST_F(Win32KeyboardCaptureTest, NothingIsHookedBeforeStartNorAfterStop) {
    Win32KeyboardCapture capture;
    EXPECT_FALSE(capture.Hooked());
    ASSERT_TRUE(PassedThrough('B'));
    ASSERT_TRUE(capture.Start(sink_));
    capture.Stop();
    EXPECT_FALSE(capture.Hooked());
    EXPECT_FALSE(capture.Capturing());
    ASSERT_TRUE(PassedThrough('C'));
    EXPECT_TRUE(heard_.empty());
}

TEST_F(Win32KeyboardCaptureTest, KeysTypedBeforeStopButNotYetDeliveredAreDropped) {
    Win32KeyboardCapture capture;
    ASSERT_TRUE(capture.Start(sink_));
    Tap('D');
    // The hook has taken D (the lower hook never will) once its delivery waits in the queue;
    // looking runs the hook, which only posts, and leaves the delivery where it is.
    const ULONGLONG end = GetTickCount64() + 10000;
    MSG message;
    while (!PeekMessageW(&message, nullptr, WM_APP, 0xBFFF, PM_NOREMOVE)) {
        ASSERT_LT(GetTickCount64(), end);
        MsgWaitForMultipleObjectsEx(0, nullptr, 100, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
    capture.Stop();
    ASSERT_TRUE(PassedThrough('E'));
    EXPECT_TRUE(heard_.empty());
    EXPECT_EQ(std::count(gPassed.begin(), gPassed.end(), Key{'D', true}), 0);
}

TEST_F(Win32KeyboardCaptureTest, DestroyingTheCaptureReleasesTheHook) {
    {
        Win32KeyboardCapture capture;
        ASSERT_TRUE(capture.Start(sink_));
        Tap('F');
        ASSERT_TRUE(test::PumpUntil([&] { return heard_.size() >= 2; }));
    }
    ASSERT_TRUE(PassedThrough('G'));
    EXPECT_EQ(heard_.size(), 2U);
}

TEST_F(Win32KeyboardCaptureTest, ASecondStartReplacesTheSinkAndOneStopEndsIt) {
    std::vector<CapturedKey> first;
    Win32KeyboardCapture capture;
    ASSERT_TRUE(capture.Start([&first](CapturedKey key) { first.push_back(key); }));
    ASSERT_TRUE(capture.Start(sink_));
    Tap('H');
    ASSERT_TRUE(test::PumpUntil([&] { return heard_.size() >= 2; }));
    EXPECT_TRUE(first.empty());
    capture.Stop();
    ASSERT_TRUE(PassedThrough('J'));
    EXPECT_EQ(heard_.size(), 2U);
    EXPECT_EQ(std::count(gPassed.begin(), gPassed.end(), Key{'H', true}), 0);
}

TEST_F(Win32KeyboardCaptureTest, StopWithoutStartChangesNothing) {
    Win32KeyboardCapture capture;
    capture.Stop();
    capture.Stop();
    ASSERT_TRUE(capture.Start(sink_));
    Tap('K');
    ASSERT_TRUE(test::PumpUntil([&] { return heard_.size() >= 2; }));
}

TEST_F(Win32KeyboardCaptureTest, ASinkMayStopTheCaptureFromAKey) {
    Win32KeyboardCapture capture;
    ASSERT_TRUE(capture.Start([&](CapturedKey key) {
        heard_.emplace_back(key.virtualKey, key.down);
        capture.Stop();
    }));
    Tap('L');
    ASSERT_TRUE(test::PumpUntil([&] { return !heard_.empty(); }));
    ASSERT_TRUE(PassedThrough('M'));
    EXPECT_EQ(heard_, (std::vector<Key>{{'L', true}}));
    EXPECT_FALSE(capture.Hooked());
}

TEST_F(Win32KeyboardCaptureTest, AnEmptySinkCapturesNothing) {
    Win32KeyboardCapture capture;
    EXPECT_FALSE(capture.Start(nullptr));
    EXPECT_FALSE(capture.Hooked());
    ASSERT_TRUE(PassedThrough('N'));
}

}  // namespace
}  // namespace zrv
