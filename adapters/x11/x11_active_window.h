// The window in front on X11: the window manager's _NET_ACTIVE_WINDOW on the root window,
// followed through its PropertyNotify events on a connection of our own; the program is
// named by the window's WM_CLASS and the executable of its _NET_WM_PID.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "ports/active_window.h"

namespace zrv {

class X11ActiveWindow final : public ActiveWindowSource {
public:
    // display as in $DISPLAY; empty: the process's $DISPLAY.
    explicit X11ActiveWindow(std::string display = {});
    ~X11ActiveWindow() override;
    X11ActiveWindow(const X11ActiveWindow&) = delete;
    X11ActiveWindow& operator=(const X11ActiveWindow&) = delete;

    // False without an X server or a window manager that keeps _NET_ACTIVE_WINDOW.
    bool Start(Sink sink) override;
    void Stop() override;
    // Only GNOME Shell's source waits for our extension.
    bool WaitsForShellExtension() const override { return false; }

private:
    struct Connection;
    void Run();
    void Report(bool always);

    std::string display_;
    std::unique_ptr<Connection> x_;
    Sink sink_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace zrv
