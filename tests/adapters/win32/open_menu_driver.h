// Drives the popup menus a test opens on its own thread: what a user would do, done from a
// timer that runs inside the menu's modal loop once the menu is open.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace zrv::test {

// The popup menu windows ("#32768") of this thread that are shown, the first opened first.
inline std::vector<HWND> OpenMenuWindows() {
    std::vector<HWND> found;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM list) {
            wchar_t name[16] = {};
            GetClassNameW(window, name, 16);
            if (std::wstring(name) == L"#32768" && IsWindowVisible(window))
                reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    // Listed from the top of the z-order: the submenu opened last comes first.
    return {found.rbegin(), found.rend()};
}

inline HMENU MenuOf(HWND menuWindow) { return reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0)); }

inline void PressKey(HWND menuWindow, WPARAM key) {
    PostMessageW(menuWindow, WM_KEYDOWN, key, 1);
    PostMessageW(menuWindow, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
}

// Runs step(menus) from within the menu loop each time the shown menus change, with their
// windows (OpenMenuWindows), until it returns true; ends the menu when nothing opens within
// the bound (timedOut), so that a test that breaks fails instead of hanging.
class OpenMenuDriver {
public:
    explicit OpenMenuDriver(std::function<bool(const std::vector<HWND>&)> step) : step_(std::move(step)) {
        current_ = this;
        timer_ = SetTimer(nullptr, 0, 5, &OpenMenuDriver::Tick);
    }
    ~OpenMenuDriver() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    OpenMenuDriver(const OpenMenuDriver&) = delete;
    OpenMenuDriver& operator=(const OpenMenuDriver&) = delete;

    bool Done() const { return done_; }
    bool TimedOut() const { return timedOut_; }

private:
    static constexpr int kBoundTicks = 1000;

    static void CALLBACK Tick(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
        OpenMenuDriver* self = current_;
        if (!self || self->done_ || self->timedOut_) return;
        const std::vector<HWND> menus = OpenMenuWindows();
        if (!menus.empty() && menus != self->seen_) {
            self->seen_ = menus;
            self->ticks_ = 0;
            if (self->step_(menus)) self->done_ = true;
            return;
        }
        if (++self->ticks_ > kBoundTicks) {
            self->timedOut_ = true;
            EndMenu();
        }
    }

    static inline thread_local OpenMenuDriver* current_ = nullptr;
    std::function<bool(const std::vector<HWND>&)> step_;
    UINT_PTR timer_ = 0;
    std::vector<HWND> seen_;
    int ticks_ = 0;
    bool done_ = false;
    bool timedOut_ = false;
};

// Runs the thread's messages until done() holds, or the bound passes: whether it held.
inline bool PumpUntil(const std::function<bool()>& done, DWORD boundMs = 5000) {
    const ULONGLONG end = GetTickCount64() + boundMs;
    while (!done()) {
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

}  // namespace zrv::test
