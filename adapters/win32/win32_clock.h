// The device threads' clock on Windows. A plain timed wait there ends on the system timer's
// tick, 15.6 ms unless some program asks for less: as coarse as the macro pauses themselves.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <stop_token>

#include "ports/clock.h"

namespace zrv {

// What the clock calls that a test replaces: the timer's creation (to refuse the
// high-resolution kind) and winmm's period pair (to count the calls).
struct Win32ClockApi {
    decltype(&::CreateWaitableTimerExW) createWaitableTimerExW = ::CreateWaitableTimerExW;
    // winmm's timeBeginPeriod and timeEndPeriod; when null, they are loaded from the system
    // folder if the system has no high-resolution timer.
    using TimePeriod = UINT(WINAPI*)(UINT);
    TimePeriod timeBeginPeriod = nullptr;
    TimePeriod timeEndPeriod = nullptr;
};

// Sleeps on a high-resolution waitable timer (Windows 10 1803 and later) and an event that a
// stop request sets, then spins the last stretch as SteadyClock does. Without that timer the
// system's timer period is 1 ms while a sleep lasts, never while the program idles, and the
// spun stretch is longer. Now() is std::chrono::steady_clock's, as everywhere in the logic.
// Several threads may sleep at once: each sleep has its own timer.
class Win32Clock final : public Clock {
public:
    // A high-resolution timer's wake-up is late by a fraction of this.
    static constexpr std::chrono::microseconds kSpinAhead{1000};
    // A 1 ms period's timer fires on the first tick after its due time.
    static constexpr std::chrono::microseconds kCoarseSpinAhead{2000};

    explicit Win32Clock(Win32ClockApi api = {});

    bool HighResolution() const { return highResolution_; }

    TimePoint Now() override { return std::chrono::steady_clock::now(); }
    void SleepUntil(TimePoint deadline) override { SleepUntilOrStop(deadline, {}); }
    bool SleepUntilOrStop(TimePoint deadline, const std::stop_token& stop) override;

private:
    // Blocks until wakeAt or a stop request; false when the system refused a timer or a wait.
    bool Wait(TimePoint wakeAt, const std::stop_token& stop);

    Win32ClockApi api_;
    bool highResolution_ = false;
    std::atomic<bool> warned_{false};
    SteadyClock steady_;  // for a sleep whose timer the system refused
};

}  // namespace zrv
