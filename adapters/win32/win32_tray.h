// The program's icon in the Windows notification area, through Shell_NotifyIconW, and its
// owner-drawn menu.
#pragma once

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/tray.h"

namespace zrv {

class Win32Tray final : public Tray {
public:
    static constexpr UINT kIconId = 153;
    static constexpr UINT kCallbackMessage = WM_USER + 1;

    // Shell_NotifyIconW, or a test's stand-in.
    using NotifyIcon = std::function<BOOL(DWORD message, NOTIFYICONDATAW* data)>;

    // Made on the window thread, whose message loop then carries the icon's notifications.
    explicit Win32Tray(NotifyIcon notify = &Shell_NotifyIconW);
    ~Win32Tray() override;
    Win32Tray(const Win32Tray&) = delete;
    Win32Tray& operator=(const Win32Tray&) = delete;

    // Adding while the icon is there changes nothing. Without a notification area yet (an
    // autostart can beat the shell) the icon comes when the shell announces its taskbar.
    void AddTrayIcon(const std::string& tip) override;
    void DeleteTrayIcon() override;
    bool TrayIconShown() const override { return shown_; }
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override { sink_ = std::move(sink); }
    // The menu at the pointer, in the control font of its texts' language.
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    // Only the open menu: the Windows notification area draws no menus of its own.
    bool ChooseTrayMenuItem(int32_t id) override;
    // Kept only: the notification area never shows it; TrackTrayMenu does on a right-click.
    void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) override;

    // The icon's window, which gets its notifications; null when it could not be made.
    HWND Window() const { return window_; }
    // The record naming the icon (size, window, id), with nothing else set.
    NOTIFYICONDATAW IconRecord() const;
    // Passes a record on to the shell as the icon's other calls go.
    bool Notify(DWORD message, NOTIFYICONDATAW& data) const { return notify_ && notify_(message, &data) != FALSE; }

    // The window procedure's way in.
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    bool AddIcon();
    void OnIconMessage(WPARAM id, LPARAM mouse);

    NotifyIcon notify_;
    HWND window_ = nullptr;
    UINT taskbarCreated_ = 0;
    HICON icon_ = nullptr;
    bool ownsIcon_ = false;
    std::optional<std::wstring> tip_;  // the icon is wanted, with this tip
    bool shown_ = false;
    bool menuOpen_ = false;
    std::function<void(TrayNotify)> sink_;
    std::vector<MenuEntry> offered_;
    std::function<void(int32_t)> offeredChosen_;
};

}  // namespace zrv
