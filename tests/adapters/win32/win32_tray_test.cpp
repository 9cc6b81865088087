// The tray icon through Shell_NotifyIconW (a recording stand-in: the tests' desktop has no
// notification area), its notifications, its menu, and the notices shown on it.
#include "adapters/win32/win32_tray.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/notify_icon_text.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_notices.h"
#include "tests/adapters/win32/open_menu_driver.h"

namespace zrv::win32_tray_test {

using test::OpenMenuDriver;
using test::PumpUntil;

// What the shell was asked, in order; it accepts while `accept` holds.
struct RecordingShell {
    struct Call {
        DWORD message;
        NOTIFYICONDATAW data;
    };
    std::vector<Call> calls;
    bool accept = true;

    Win32Tray::NotifyIcon Function() {
        return [this](DWORD message, NOTIFYICONDATAW* data) {
            calls.push_back({message, *data});
            return accept ? TRUE : FALSE;
        };
    }
    std::vector<DWORD> Messages() const {
        std::vector<DWORD> messages;
        for (const Call& call : calls) messages.push_back(call.message);
        return messages;
    }
};

class Win32TrayTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(tray_.Window(), nullptr); }

    RecordingShell shell_;
    Win32Tray tray_{shell_.Function()};
};

TEST_F(Win32TrayTest, AddsTheIconOnceWithItsTipAndDeletesIt) {
    EXPECT_FALSE(tray_.TrayIconShown());
    tray_.AddTrayIcon("Halvex Gaming Mouse");
    tray_.AddTrayIcon("Halvex Gaming Mouse");
    ASSERT_EQ(shell_.Messages(), std::vector<DWORD>{NIM_ADD});
    const NOTIFYICONDATAW& added = shell_.calls[0].data;
    EXPECT_EQ(added.cbSize, sizeof(NOTIFYICONDATAW));
    EXPECT_EQ(added.hWnd, tray_.Window());
    EXPECT_EQ(added.uID, 153u);
    EXPECT_EQ(added.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(added.uCallbackMessage, static_cast<UINT>(WM_USER + 1));
    EXPECT_NE(added.hIcon, nullptr);
    EXPECT_EQ(std::wstring(added.szTip), L"Halvex Gaming Mouse");
    EXPECT_TRUE(tray_.TrayIconShown());

    tray_.DeleteTrayIcon();
    ASSERT_EQ(shell_.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_DELETE}));
    EXPECT_EQ(shell_.calls[1].data.uID, 153u);
    EXPECT_EQ(shell_.calls[1].data.hWnd, tray_.Window());
    EXPECT_FALSE(tray_.TrayIconShown());
}

// The window is top-level: it hears the broadcast of a new taskbar, which has no icons.
TEST_F(Win32TrayTest, ANewTaskbarGetsTheIconAgainWhileItIsWanted) {
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    // No notification area yet: the icon is not there, and comes with the taskbar.
    shell_.accept = false;
    tray_.AddTrayIcon("Norvane.电竞游戏鼠标");
    EXPECT_FALSE(tray_.TrayIconShown());
    shell_.accept = true;
    shell_.calls.clear();
    PostMessageW(HWND_BROADCAST, taskbarCreated, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !shell_.calls.empty(); }));
    ASSERT_EQ(shell_.Messages(), std::vector<DWORD>{NIM_ADD});
    EXPECT_EQ(Utf8FromWide(shell_.calls[0].data.szTip), "Norvane.电竞游戏鼠标");
    EXPECT_TRUE(tray_.TrayIconShown());
    // A restarted shell: added again.
    SendMessageW(tray_.Window(), taskbarCreated, 0, 0);
    EXPECT_EQ(shell_.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_ADD}));
    EXPECT_TRUE(tray_.TrayIconShown());
    // Deleted: not wanted any more.
    tray_.DeleteTrayIcon();
    SendMessageW(tray_.Window(), taskbarCreated, 0, 0);
    EXPECT_EQ(shell_.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_DELETE}));
    EXPECT_FALSE(tray_.TrayIconShown());
}

TEST_F(Win32TrayTest, AShellTooSlowToAnswerTheAddKeepsTheIconItAdded) {
    // The add times out, but the icon is there: a change to it goes through.
    std::vector<DWORD> asked;
    Win32Tray tray([&](DWORD message, NOTIFYICONDATAW*) {
        asked.push_back(message);
        return message == NIM_MODIFY ? TRUE : FALSE;
    });
    tray.AddTrayIcon("tip");
    EXPECT_EQ(asked, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY}));
    EXPECT_TRUE(tray.TrayIconShown());
}

TEST_F(Win32TrayTest, TheIconsDoubleClickAndRightClickReachTheSink) {
    std::vector<TrayNotify> seen;
    tray_.SetTrayNotifySink([&](TrayNotify notify) { seen.push_back(notify); });
    struct Case {
        WPARAM id;
        LPARAM mouse;
        LRESULT result;
    };
    // Only this icon's double-click and right button release mean anything.
    for (const Case& c : {Case{153, WM_LBUTTONDBLCLK, 0}, Case{154, WM_LBUTTONDBLCLK, 1}, Case{153, WM_LBUTTONDOWN, 0},
                          Case{153, WM_LBUTTONUP, 0}, Case{153, WM_MOUSEMOVE, 0}, Case{153, WM_RBUTTONDOWN, 0},
                          Case{0, WM_RBUTTONUP, 1}, Case{153, WM_RBUTTONUP, 0}})
        EXPECT_EQ(SendMessageW(tray_.Window(), WM_USER + 1, c.id, c.mouse), c.result) << c.id << " " << c.mouse;
    EXPECT_EQ(seen, (std::vector<TrayNotify>{TrayNotify::Activate, TrayNotify::ContextMenu}));
    // Posted, as the shell does, through the thread's message loop.
    seen.clear();
    PostMessageW(tray_.Window(), WM_USER + 1, 153, WM_RBUTTONUP);
    PostMessageW(tray_.Window(), WM_USER + 1, 153, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen, (std::vector<TrayNotify>{TrayNotify::ContextMenu, TrayNotify::Activate}));
    tray_.SetTrayNotifySink(nullptr);
    EXPECT_EQ(SendMessageW(tray_.Window(), WM_USER + 1, 153, WM_LBUTTONDBLCLK), 0);
}

// The right-click opens the menu from the sink, as the program does; the choice comes back.
TEST_F(Win32TrayTest, TheMenuOpensOnARightClickAndTakesAChoice) {
    const std::vector<MenuEntry> menu{{"显示窗口   ", 32837, {}}, {"关闭驱动", 32838, {}}};
    tray_.SetTrayMenu(menu, [](int32_t) { ADD_FAILURE() << "the notification area shows no menu of its own"; });
    EXPECT_FALSE(tray_.ChooseTrayMenuItem(32838));  // none open
    std::optional<int32_t> chosen;
    std::optional<int32_t> nested = 1;
    tray_.SetTrayNotifySink([&](TrayNotify notify) {
        if (notify == TrayNotify::ContextMenu) chosen = tray_.TrackTrayMenu(menu);
    });
    OpenMenuDriver driver([&](const std::vector<HWND>& menus) {
        EXPECT_EQ(GetMenuItemCount(test::MenuOf(menus.front())), 2);
        nested = tray_.TrackTrayMenu(menu);  // a second right-click while it is open
        return !tray_.ChooseTrayMenuItem(4242) && tray_.ChooseTrayMenuItem(32838);
    });
    PostMessageW(tray_.Window(), WM_USER + 1, 153, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return chosen.has_value() || driver.TimedOut(); }));
    EXPECT_EQ(chosen, 32838);
    EXPECT_EQ(nested, std::nullopt);
    EXPECT_FALSE(tray_.ChooseTrayMenuItem(32838));
    EXPECT_EQ(tray_.TrackTrayMenu({}), std::nullopt);
}

TEST(NotifyIconText, CutsToTheFieldNeverBetweenASurrogatePair) {
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    const std::wstring pair = L"\U0001F5B1";  // two UTF-16 units
    for (const Case& c :
         {Case{L"", L""}, Case{L"abc", L"abc"}, Case{L"abcd", L"abcd"}, Case{L"abcde", L"abcd"}, Case{L"abc" + pair, L"abc"},
          Case{L"ab" + pair, L"ab" + pair}, Case{L"ab" + pair + L"c", L"ab" + pair}, Case{pair + pair + pair, pair + pair}}) {
        wchar_t field[5];
        std::fill(std::begin(field), std::end(field), L'#');
        CopyNotifyText(c.text, field);
        EXPECT_EQ(std::wstring(field), c.expected) << Utf8FromWide(c.text);
    }
}

TEST_F(Win32TrayTest, TheTipAndTheNoticesTextsFitTheirFields) {
    const std::string longTip(300, 'x');
    tray_.AddTrayIcon(longTip);
    EXPECT_EQ(std::wstring(shell_.calls.at(0).data.szTip), std::wstring(127, L'x'));

    Win32Notices notices(tray_);
    // 62 units, then a pair across the title's last place; 254, then one across the body's.
    notices.ShowNotice({std::string(62, 's') + "🖱", std::string(254, 'b') + "🖱" + "tail"});
    ASSERT_EQ(shell_.calls.size(), 2u);
    EXPECT_EQ(std::wstring(shell_.calls[1].data.szInfoTitle), std::wstring(62, L's'));
    EXPECT_EQ(std::wstring(shell_.calls[1].data.szInfo), std::wstring(254, L'b'));
}

TEST_F(Win32TrayTest, ANoticeIsABalloonOnTheIconReplacingTheOneBefore) {
    Win32Notices notices(tray_);
    // Without the icon in the notification area nothing happens.
    notices.ShowNotice({"Profile 2", "DPI 1600"});
    EXPECT_TRUE(shell_.calls.empty());
    tray_.AddTrayIcon("tip");
    notices.ShowNotice({"Profile 2", "DPI 1600"});
    notices.ShowNotice({"配置 3", "DPI 800"});
    notices.ProfileInEffect(3, "game.exe");  // shows nothing
    ASSERT_EQ(shell_.Messages(), (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_MODIFY}));
    for (size_t i = 1; i < 3; ++i) {
        const NOTIFYICONDATAW& data = shell_.calls[i].data;
        EXPECT_EQ(data.hWnd, tray_.Window());
        EXPECT_EQ(data.uID, 153u);
        EXPECT_EQ(data.uFlags & (NIF_INFO | NIF_ICON | NIF_TIP | NIF_MESSAGE), static_cast<UINT>(NIF_INFO));
        EXPECT_EQ(data.dwInfoFlags, static_cast<DWORD>(NIIF_INFO | NIIF_RESPECT_QUIET_TIME));
    }
    EXPECT_EQ(Utf8FromWide(shell_.calls[2].data.szInfoTitle), "配置 3");
    EXPECT_EQ(Utf8FromWide(shell_.calls[2].data.szInfo), "DPI 800");
    tray_.DeleteTrayIcon();
    notices.ShowNotice({"Profile 1", ""});
    EXPECT_EQ(shell_.calls.size(), 4u);
}

}  // namespace zrv::win32_tray_test
