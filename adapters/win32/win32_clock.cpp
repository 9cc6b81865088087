/*
 * Gives device threads sleeps finer than the system tick. The constructor creates and closes one
 * high-resolution waitable timer to learn whether the system has them; if not, it loads winmm's
 * timer period functions. Each SleepUntilOrStop waits on a fresh timer until a spin margin before
 * the deadline, with an event that a stop callback sets, then yields until the deadline. If a
 * timer or wait is refused, it warns once and sleeps through SteadyClock.
 */
#include "adapters/win32/win32_clock.h"

#include <algorithm>
#include <optional>
#include <string>
#include <thread>

#include "adapters/win32/wide_text.h"
#include "ports/log.h"

// Windows 10 1803's flag, missing from MinGW's headers.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace zrv {
namespace {

class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ~OwnedHandle() {
        if (handle_) CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }

private:
    HANDLE handle_;
};

struct SetEventOnStop {
    HANDLE event;
    void operator()() const noexcept { SetEvent(event); }
};

// The 1 ms period while one sleep lasts; the system counts the requests of all of them.
class FinePeriod {
public:
    // held_ is true only when both functions exist and timeBeginPeriod(1) returns 0, so the
    // destructor ends only a period this object began.
    explicit FinePeriod(const Win32ClockApi& api)
        : api_(api), held_(api.timeBeginPeriod && api.timeEndPeriod && api.timeBeginPeriod(1) == 0) {}
    ~FinePeriod() {
        if (held_) api_.timeEndPeriod(1);
    }
    FinePeriod(const FinePeriod&) = delete;
    FinePeriod& operator=(const FinePeriod&) = delete;

private:
    const Win32ClockApi& api_;
    bool held_;
};

DWORD TimerFlags(bool highResolution) { return highResolution ? CREATE_WAITABLE_TIMER_HIGH_RESOLUTION : 0; }

void LoadTimePeriod(Win32ClockApi& api) {
    // Functions supplied in the api are used as given, and nothing is loaded.
    if (api.timeBeginPeriod && api.timeEndPeriod) return;
    // Only the system folder's winmm, and only on a system that needs it; it stays loaded.
    HMODULE winmm = LoadLibraryExW(L"winmm.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!winmm) {
        LogWarning(LogArea::Device, "cannot load winmm.dll: " + SystemMessage(GetLastError()));
        return;
    }
    const auto resolve = [winmm](const char* name) {
        // GetProcAddress gives null for a missing name; FinePeriod then holds no period.
        return reinterpret_cast<Win32ClockApi::TimePeriod>(reinterpret_cast<void*>(GetProcAddress(winmm, name)));
    };
    api.timeBeginPeriod = resolve("timeBeginPeriod");
    api.timeEndPeriod = resolve("timeEndPeriod");
}

}  // namespace

Win32Clock::Win32Clock(Win32ClockApi api) : api_(api) {
    const OwnedHandle probe(api_.createWaitableTimerExW(nullptr, nullptr, TimerFlags(true), TIMER_ALL_ACCESS));
    highResolution_ = static_cast<bool>(probe);
    if (!highResolution_) {
        LogDebug(LogArea::Device, "no high-resolution timer: a 1 ms timer period while macros play");
        LoadTimePeriod(api_);
    }
}

bool Win32Clock::SleepUntilOrStop(TimePoint deadline, const std::stop_token& stop) {
    if (stop.stop_requested()) return false;
    // With a deadline 10 ms away, a high-resolution timer waits about 9 ms and a coarse one about
    // 8 ms; the rest is spun.
    const TimePoint wakeAt = deadline - (highResolution_ ? kSpinAhead : kCoarseSpinAhead);
    if (Now() < wakeAt) {
        if (!Wait(wakeAt, stop)) {
            // The exchange on the atomic flag lets only the first failing thread among all
            // sleepers log.
            if (!warned_.exchange(true)) LogWarning(LogArea::Device, "timer wait failed: " + SystemMessage(GetLastError()));
            return steady_.SleepUntilOrStop(deadline, stop);
        }
        if (stop.stop_requested()) return false;
    }
    while (Now() < deadline) {
        if (stop.stop_requested()) return false;
        std::this_thread::yield();
    }
    return !stop.stop_requested();
}

bool Win32Clock::Wait(TimePoint wakeAt, const std::stop_token& stop) {
    const OwnedHandle timer(api_.createWaitableTimerExW(nullptr, nullptr, TimerFlags(highResolution_), TIMER_ALL_ACCESS));
    if (!timer) return false;
    // The event is manual-reset, so once set it stays set. A token that can never stop gets no
    // event, and only the timer is waited on.
    const OwnedHandle stopped(stop.stop_possible() ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr);
    if (stop.stop_possible() && !stopped) return false;
    // Removed before the event is closed; sets it at once if the stop came already.
    std::optional<std::stop_callback<SetEventOnStop>> onStop;
    if (stopped) onStop.emplace(stop, SetEventOnStop{stopped.get()});

    std::optional<FinePeriod> period;
    if (!highResolution_) period.emplace(api_);
    // Relative, in 100 ns units: the system's interrupt time, which no change of the date moves.
    const auto ticks = std::chrono::ceil<std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>>(wakeAt - Now()).count();
    LARGE_INTEGER due{};
    due.QuadPart = -std::max<LONGLONG>(ticks, 1);
    if (!SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) return false;
    const HANDLE handles[] = {timer.get(), stopped.get()};
    const DWORD count = stopped ? 2 : 1;
    // Either handle ends the wait. WAIT_FAILED and other results fall outside the range and give
    // false.
    const DWORD woken = WaitForMultipleObjects(count, handles, FALSE, INFINITE);
    return woken >= WAIT_OBJECT_0 && woken < WAIT_OBJECT_0 + count;
}

}  // namespace zrv
