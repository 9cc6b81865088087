// Time for the device threads, replaceable in tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>
#include <thread>

namespace zrv {

class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    virtual ~Clock() = default;
    virtual TimePoint Now() = 0;
    virtual void SleepUntil(TimePoint deadline) = 0;
    // As SleepUntil, but a stop request ends the sleep at once: false when stop was
    // requested. A clock whose sleeps take no real time (a test's) needs no override.
    virtual bool SleepUntilOrStop(TimePoint deadline, const std::stop_token& stop) {
        if (stop.stop_requested()) return false;
        SleepUntil(deadline);
        return !stop.stop_requested();
    }
    void SleepFor(std::chrono::milliseconds duration) { SleepUntil(Now() + duration); }
};

// Sleeps end on their deadline to a few microseconds: the timer wakes the thread a little
// early and the rest is spun, so a late wake-up (timer slack, a busy scheduler) does not
// push the macro events that follow.
class SteadyClock final : public Clock {
public:
    // A timed wake-up on a quiet desktop is late by a fraction of this.
    static constexpr std::chrono::microseconds kSpinAhead{1000};

    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepUntil(TimePoint deadline) override { SleepUntilOrStop(deadline, {}); }
    bool SleepUntilOrStop(TimePoint deadline, const std::stop_token& stop) override {
        if (Now() < deadline - kSpinAhead) {
            std::mutex mutex;
            std::condition_variable_any stopped;
            std::unique_lock lock(mutex);
            // Woken only by the timeout or a stop request.
            static_cast<void>(stopped.wait_until(lock, stop, deadline - kSpinAhead, [] { return false; }));
            if (stop.stop_requested()) return false;
        }
        while (Now() < deadline) {
            if (stop.stop_requested()) return false;
            std::this_thread::yield();
        }
        return !stop.stop_requested();
    }
};

}  // namespace zrv
