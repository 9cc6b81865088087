#include "adapters/win32/win32_active_window.h"

#include <windows.h>

#include <future>

#include "adapters/win32/process_name.h"
#include "ports/log.h"

namespace zrv {

namespace {

// The event procedure is told nothing of its source: the source whose thread this is.
thread_local Win32ActiveWindow* tSource = nullptr;

// Asks for the window in front rather than taking the event's: a later change whose event
// still waits is told now, and its own event then finds nothing new.
void CALLBACK FrontMayHaveChanged(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {
    if (tSource) tSource->Report(GetForegroundWindow(), false);
}

}  // namespace

Win32ActiveWindow::~Win32ActiveWindow() { Stop(); }

bool Win32ActiveWindow::Start(Sink sink) {
    if (thread_.joinable()) return true;
    sink_ = std::move(sink);
    std::promise<bool> hooked;
    std::future<bool> answer = hooked.get_future();
    thread_ = std::thread([this, hooked = std::move(hooked)]() mutable { Run(hooked); });
    if (answer.get()) return true;
    thread_.join();
    sink_ = nullptr;
    return false;
}

void Win32ActiveWindow::Stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    // The thread's queue exists before Start returns, so the message cannot be lost.
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
    stopping_ = false;
    sink_ = nullptr;
    lastWindow_ = nullptr;
}

void Win32ActiveWindow::Run(std::promise<bool>& hooked) {
    MSG message;
    // Makes the thread's message queue, for Stop's message.
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
    threadId_ = GetCurrentThreadId();
    tSource = this;
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, FrontMayHaveChanged, 0,
                                               0, WINEVENT_OUTOFCONTEXT);
    if (!hook) {
        LogWarning(LogArea::App, "no foreground events: the window in front is not followed");
        tSource = nullptr;
        hooked.set_value(false);
        return;
    }
    hooked.set_value(true);
    // Hooked first, so a change while this is read is told after it.
    Report(GetForegroundWindow(), true);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
    UnhookWinEvent(hook);
    tSource = nullptr;
}

void Win32ActiveWindow::Report(void* window, bool always) {
    if (stopping_) return;
    // The same window can come to the front again without another in between.
    if (!always && window == lastWindow_) return;
    lastWindow_ = window;
    ActiveProgram program;
    DWORD processId = 0;
    if (window && GetWindowThreadProcessId(static_cast<HWND>(window), &processId) != 0) {
        program.executable = ExecutableNameOf(processId);
        program.ours = processId == GetCurrentProcessId();
    }
    if (sink_) sink_(program);
}

}  // namespace zrv
