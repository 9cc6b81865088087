// The window in front on Windows: the system's foreground events (SetWinEventHook, out of
// context), heard on a thread of the source's own with its own message loop; the program is
// named by the file name of the window's process's executable. Wine (8) sends no foreground
// event: there only the window in front at Start is told.
#pragma once

#include <atomic>
#include <future>
#include <thread>

#include "ports/active_window.h"

namespace zrv {

class Win32ActiveWindow final : public ActiveWindowSource {
public:
    Win32ActiveWindow() = default;
    ~Win32ActiveWindow() override;
    Win32ActiveWindow(const Win32ActiveWindow&) = delete;
    Win32ActiveWindow& operator=(const Win32ActiveWindow&) = delete;

    // False when the system refuses the event hook.
    bool Start(Sink sink) override;
    void Stop() override;
    bool WaitsForShellExtension() const override { return false; }

    // The event hook's way in, on the source's thread.
    void Report(void* window, bool always);

private:
    void Run(std::promise<bool>& hooked);

    Sink sink_;
    std::thread thread_;
    unsigned long threadId_ = 0;
    void* lastWindow_ = nullptr;  // HWND
    std::atomic<bool> stopping_{false};
};

}  // namespace zrv
