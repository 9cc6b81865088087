// Work from the program's other threads (device notifications, the window in front) on its
// way to the window thread, stopped once the window is going away.
#pragma once

#include <functional>
#include <mutex>

#include "ports/ui_thread.h"

namespace zrv {

// Notifications come from the HID system's own thread and may still arrive while the
// window goes away; after Close they are dropped.
class NotificationGate {
public:
    // NOLINTNEXTLINE(performance-unnecessary-value-param): moved on to the window thread
    void Post(UiThread& ui, std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        if (open_) ui.PostToWindowThread(std::move(fn));
    }
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

private:
    std::mutex mutex_;
    bool open_ = true;
};

}  // namespace zrv
