#include "adapters/win32/console_exit.h"

#include <windows.h>

#include <mutex>
#include <utility>

namespace zrv {

namespace {

// One handler per process, as the system has one list of them.
std::mutex g_mutex;
std::function<void()> g_exit;
HANDLE g_finished = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    std::function<void()> exit;
    {
        std::lock_guard lock(g_mutex);
        exit = g_exit;
    }
    if (!exit) return FALSE;
    exit();
    // Returning ends the process at once for these; the exit gets the time the system gives.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        WaitForSingleObject(g_finished, 5000);
    return TRUE;
}

}  // namespace

ConsoleExit::ConsoleExit(std::function<void()> exit) {
    std::lock_guard lock(g_mutex);
    g_exit = std::move(exit);
    g_finished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

ConsoleExit::~ConsoleExit() {
    Finished();
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
    std::lock_guard lock(g_mutex);
    g_exit = nullptr;
}

void ConsoleExit::Finished() {
    std::lock_guard lock(g_mutex);
    if (g_finished) SetEvent(g_finished);
}

}  // namespace zrv
