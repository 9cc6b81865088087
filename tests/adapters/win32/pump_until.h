// Waiting on the test's own thread while its messages run: hooks, posted work and window
// messages reach the thread only from its message loop.
#pragma once

#include <windows.h>

#include <functional>

namespace zrv::test {

// Runs the thread's messages until done() holds, or false after a bound no passing test
// comes near. wake, when given, is a handle another thread signals when done() may hold.
inline bool PumpUntil(const std::function<bool()>& done, HANDLE wake = nullptr, DWORD boundMs = 10000) {
    const ULONGLONG end = GetTickCount64() + boundMs;
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (done()) return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= end) return false;
        MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }
}

}  // namespace zrv::test
