#include "adapters/win32/win32_ui_thread.h"

#include <windows.h>

#include <algorithm>
#include <memory>

#include "ports/log.h"

namespace zrv {

namespace {

constexpr UINT kRunMessage = WM_APP + 1;
constexpr UINT kQuitMessage = WM_APP + 2;
constexpr wchar_t kClassName[] = L"ZRV_Vantix.WindowThread";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);  // NOLINT: the system's own type pun
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32UiThread*>(GetWindowLongPtrW(window, GWLP_USERDATA));  // NOLINT: as above
    if (self && (message == kRunMessage || message == kQuitMessage || message == WM_TIMER))
        return self->Handle(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

Win32UiThread::Win32UiThread() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    // A second object of the class finds it registered already.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogWarning(LogArea::App, "cannot register the window thread's class");
        return;
    }
    window_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, instance, this);
    if (!window_) LogWarning(LogArea::App, "cannot create the window thread's window");
}

Win32UiThread::~Win32UiThread() {
    if (!window_) return;
    const HWND window = static_cast<HWND>(window_);
    // Work posted but never run is dropped, with what it holds.
    MSG message;
    while (PeekMessageW(&message, window, kRunMessage, kRunMessage, PM_REMOVE))
        delete reinterpret_cast<std::function<void()>*>(message.lParam);  // NOLINT: posted below as this type
    DestroyWindow(window);
}

void Win32UiThread::PostToWindowThread(std::function<void()> fn) {
    auto work = std::make_unique<std::function<void()>>(std::move(fn));
    if (window_ && PostMessageW(static_cast<HWND>(window_), kRunMessage, 0, reinterpret_cast<LPARAM>(work.get())))
        static_cast<void>(work.release());  // the message owns it now
    else LogWarning(LogArea::App, "work for the window thread was dropped: its queue refused it");
}

void Win32UiThread::PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
    if (!window_) return;
    const uintptr_t id = nextTimer_++;
    const auto ms = static_cast<UINT>(std::max<std::chrono::milliseconds::rep>(USER_TIMER_MINIMUM, delay.count()));
    if (SetTimer(static_cast<HWND>(window_), id, ms, nullptr)) timers_.emplace(id, std::move(fn));
}

void Win32UiThread::Run() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32UiThread::RunUntil(const std::function<bool()>& done) {
    MSG message;
    while (!done()) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The end of the program: the outer loop must see it too.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void Win32UiThread::RequestRepaint() {
    // InvalidateRect may be called from any thread; the paint follows in the window thread.
    if (void* window = repaintWindow_.load()) InvalidateRect(static_cast<HWND>(window), nullptr, TRUE);
}

void Win32UiThread::Quit() {
    // Behind the work already posted, as a Qt loop's quit would be.
    if (window_) PostMessageW(static_cast<HWND>(window_), kQuitMessage, 0, 0);
}

intptr_t Win32UiThread::Handle(unsigned message, uintptr_t wParam, intptr_t lParam) {
    if (message == kRunMessage) {
        const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lParam));  // NOLINT
        (*work)();
    } else if (message == kQuitMessage) {
        PostQuitMessage(0);
    } else if (message == WM_TIMER) {
        KillTimer(static_cast<HWND>(window_), wParam);
        const auto it = timers_.find(wParam);
        if (it != timers_.end()) {
            std::function<void()> fn = std::move(it->second);
            timers_.erase(it);
            fn();
        }
    }
    return 0;
}

}  // namespace zrv
