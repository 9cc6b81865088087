// Reaching the window thread from the program's other threads.
#pragma once

#include <functional>

namespace zrv {

class UiThread {
public:
    virtual ~UiThread() = default;
    // Safe from any thread.
    virtual void RequestRepaint() {}
    // Runs fn on the window thread; safe from any thread. By default: at once, here.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the posting ports keep fn
    virtual void PostToWindowThread(std::function<void()> fn) { fn(); }
};

}  // namespace zrv
