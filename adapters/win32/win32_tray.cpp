#include "adapters/win32/win32_tray.h"

#include <utility>

#include "adapters/win32/notify_icon_text.h"
#include "adapters/win32/owner_drawn_menu.h"
#include "adapters/win32/wide_text.h"

namespace zrv {
namespace {

constexpr wchar_t kTrayClass[] = L"ZrvTrayWindow";

// The menus' texts are in the interface language: any character past ASCII is Chinese.
bool HasWideCharacters(const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        for (const char c : entry.text)
            if (static_cast<unsigned char>(c) >= 0x80) return true;
        if (HasWideCharacters(entry.submenu)) return true;
    }
    return false;
}

// Window messages and the enumeration's parameter carry their pointers as integers.
// NOLINTBEGIN(performance-no-int-to-ptr)
LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // The creation's own messages come before the tray knows its window.
    auto* tray = reinterpret_cast<Win32Tray*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (tray && tray->Window() == window) return tray->Handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

BOOL CALLBACK FirstGroupIcon(HMODULE /*module*/, LPCWSTR /*type*/, LPWSTR name, LONG_PTR found) {
    auto& result = *reinterpret_cast<std::optional<std::wstring>*>(found);
    // A numbered resource is kept as "#n", which LoadImageW reads as that number.
    result = IS_INTRESOURCE(name) ? L"#" + std::to_wstring(reinterpret_cast<uintptr_t>(name)) : std::wstring(name);
    return FALSE;
}
// NOLINTEND(performance-no-int-to-ptr)

}  // namespace

Win32Tray::Win32Tray(NotifyIcon notify) : notify_(std::move(notify)) {
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = TrayProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kTrayClass;
    RegisterClassExW(&cls);  // fails harmlessly once it is there
    // Top-level and never shown: a message-only window would not hear the taskbar's broadcast.
    window_ = CreateWindowExW(WS_EX_TOOLWINDOW, kTrayClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    // An elevated program hears the shell's broadcast only when it lets it in.
    if (window_ && taskbarCreated_) ChangeWindowMessageFilterEx(window_, taskbarCreated_, MSGFLT_ALLOW, nullptr);
}

Win32Tray::~Win32Tray() {
    DeleteTrayIcon();
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (icon_ && ownsIcon_) DestroyIcon(icon_);
}

NOTIFYICONDATAW Win32Tray::IconRecord() const {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    return data;
}

void Win32Tray::AddTrayIcon(const std::string& tip) {
    if (shown_) return;
    tip_ = WideFromUtf8(tip);
    AddIcon();
}

// The program's own icon at the small icon size of the screen the window is on.
bool Win32Tray::AddIcon() {
    if (!tip_ || !window_) return false;
    const UINT dpi = GetDpiForWindow(window_);
    const int cx = GetSystemMetricsForDpi(SM_CXSMICON, dpi);
    const int cy = GetSystemMetricsForDpi(SM_CYSMICON, dpi);
    if (icon_ && ownsIcon_) DestroyIcon(icon_);
    icon_ = nullptr;
    HMODULE module = GetModuleHandleW(nullptr);
    std::optional<std::wstring> name;
    EnumResourceNamesW(module, RT_GROUP_ICON, FirstGroupIcon, reinterpret_cast<LONG_PTR>(&name));
    if (name) icon_ = static_cast<HICON>(LoadImageW(module, name->c_str(), IMAGE_ICON, cx, cy, LR_DEFAULTCOLOR));
    ownsIcon_ = icon_ != nullptr;
    if (!icon_) icon_ = static_cast<HICON>(LoadImageW(nullptr, IDI_APPLICATION, IMAGE_ICON, cx, cy, LR_SHARED));

    NOTIFYICONDATAW data = IconRecord();
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kCallbackMessage;
    data.hIcon = icon_;
    CopyNotifyText(*tip_, data.szTip);
    // A shell too busy to answer in time may have added it all the same.
    shown_ = Notify(NIM_ADD, data) || Notify(NIM_MODIFY, data);
    return shown_;
}

void Win32Tray::DeleteTrayIcon() {
    const bool wanted = tip_.has_value();
    tip_.reset();
    if (!wanted && !shown_) return;
    shown_ = false;
    NOTIFYICONDATAW data = IconRecord();
    Notify(NIM_DELETE, data);
}

LRESULT Win32Tray::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kCallbackMessage) {
        OnIconMessage(wParam, lParam);
        return wParam == kIconId ? 0 : 1;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // A new taskbar (the shell restarted, or came after the program) has no icons.
        shown_ = false;
        AddIcon();
        return 0;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

// A double-click shows the window, as on an XEmbed tray: a single click alone does nothing.
void Win32Tray::OnIconMessage(WPARAM id, LPARAM mouse) {
    if (id != kIconId || !sink_) return;
    std::optional<TrayNotify> notify;
    if (mouse == WM_LBUTTONDBLCLK) notify = TrayNotify::Activate;
    else if (mouse == WM_RBUTTONUP) notify = TrayNotify::ContextMenu;
    if (!notify) return;
    // The sink may clear itself (the program ends); it runs as a copy.
    const std::function<void(TrayNotify)> sink = sink_;
    sink(*notify);
}

std::optional<int32_t> Win32Tray::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    if (menuOpen_ || popup.empty()) return std::nullopt;
    POINT at{};
    GetCursorPos(&at);
    menuOpen_ = true;
    const std::optional<int32_t> chosen =
        TrackOwnerDrawnMenu(window_, popup, at, HasWideCharacters(popup) ? Language::Chinese : Language::English);
    menuOpen_ = false;
    return chosen;
}

bool Win32Tray::ChooseTrayMenuItem(int32_t id) { return menuOpen_ && ChooseOpenMenuItem(id); }

void Win32Tray::SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) {
    offered_ = popup;
    offeredChosen_ = std::move(chosen);
}

}  // namespace zrv
