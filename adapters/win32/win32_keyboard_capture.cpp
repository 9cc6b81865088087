#include "adapters/win32/win32_keyboard_capture.h"

#include <windows.h>

#include "adapters/win32/wide_text.h"
#include "ports/log.h"

namespace zrv {

namespace {

constexpr UINT kKeyMessage = WM_APP + 1;  // wParam: the virtual-key code, lParam: 1 down, 0 up
constexpr wchar_t kClassName[] = L"ZRV_Vantix.KeyboardCapture";

// The hook procedure is told nothing of its capture: the capture running on this thread.
thread_local HWND tMailbox = nullptr;

LRESULT CALLBACK MailboxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);  // NOLINT: the system's own type pun
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    const auto* self = reinterpret_cast<const Win32KeyboardCapture*>(GetWindowLongPtrW(window, GWLP_USERDATA));  // NOLINT
    if (self && message == kKeyMessage) {
        self->Deliver(CapturedKey{static_cast<uint8_t>(wParam & 0xFF), lParam != 0});
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK KeyboardProcedure(int code, WPARAM wParam, LPARAM lParam) {
    if (code != HC_ACTION) return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);  // NOLINT: the system's own type pun
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    // A key sent by its scan code alone comes without its virtual-key code under Wine (Windows
    // fills it in): the keyboard layout gives it, as it gives a typed key's.
    DWORD virtualKey = key->vkCode;
    if (virtualKey == 0)
        virtualKey = MapVirtualKeyW(key->scanCode | ((key->flags & LLKHF_EXTENDED) != 0 ? 0xE000U : 0U), MAPVK_VSC_TO_VK_EX);
    // Posted, so the hook returns at once: the system drops a hook that keeps the desktop's
    // keyboard waiting, and the sink may stop the capture or open a box, which inside the
    // hook would hold every key of every program until it closes.
    if (tMailbox && virtualKey != 0) PostMessageW(tMailbox, kKeyMessage, virtualKey & 0xFF, down ? 1 : 0);
    // Never passed on: while recording, no window of any program receives the keys.
    return 1;
}

}  // namespace

Win32KeyboardCapture::~Win32KeyboardCapture() { Stop(); }

bool Win32KeyboardCapture::Start(std::function<void(CapturedKey)> sink) {
    Stop();
    if (!sink) return false;
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MailboxProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogWarning(LogArea::Macro, "cannot register the keyboard capture's class: " + SystemMessage(GetLastError()));
        return false;
    }
    const HWND window = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!window) {
        LogWarning(LogArea::Macro, "cannot create the keyboard capture's window: " + SystemMessage(GetLastError()));
        return false;
    }
    const HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProcedure, instance, 0);
    if (!hook) {
        LogWarning(LogArea::Macro, "no keyboard hook: " + SystemMessage(GetLastError()));
        DestroyWindow(window);
        return false;
    }
    sink_ = std::move(sink);
    window_ = window;
    hook_ = hook;
    tMailbox = window;
    return true;
}

void Win32KeyboardCapture::Stop() {
    sink_ = nullptr;
    if (hook_) UnhookWindowsHookEx(static_cast<HHOOK>(hook_));
    hook_ = nullptr;
    if (!window_) return;
    if (tMailbox == window_) tMailbox = nullptr;
    // Keys posted but not yet delivered go with the window.
    DestroyWindow(static_cast<HWND>(window_));
    window_ = nullptr;
}

void Win32KeyboardCapture::Deliver(CapturedKey key) const {
    if (!sink_) return;
    // A copy: the sink may stop the capture, which empties sink_.
    const auto sink = sink_;
    sink(key);
}

}  // namespace zrv
