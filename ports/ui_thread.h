// Reaching the window thread from the program's other threads.
#pragma once

#include <chrono>
#include <functional>

namespace zrv {

class UiThread {
public:
    virtual ~UiThread() = default;
    // Safe from any thread.
    virtual void RequestRepaint() = 0;
    // Runs fn on the window thread; safe from any thread.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the posting ports keep fn
    virtual void PostToWindowThread(std::function<void()> fn) = 0;
    // Runs fn on the window thread once the delay has passed (a one-shot timer; the window
    // thread only).
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the posting ports keep fn
    virtual void PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
};

}  // namespace zrv
