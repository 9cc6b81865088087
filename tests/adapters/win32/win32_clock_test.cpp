// The Windows clock on the system's own timer, on the 1 ms period where a system has no
// high-resolution timer, and on the plain wait where it refuses timers altogether.
#include "adapters/win32/win32_clock.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zrv {
namespace {

using namespace std::chrono_literals;

// The fakes are plain functions (the table holds function pointers): their state is global.
std::atomic<int> periodsHeld{0};
std::atomic<int> periodBegins{0};
std::atomic<int> mostPeriodsHeld{0};
std::atomic<int> timersAskedFor{0};

HANDLE WINAPI CountedTimer(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access) {
    ++timersAskedFor;
    return CreateWaitableTimerExW(attributes, name, flags, access);
}

HANDLE WINAPI RefuseHighResolution(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access) {
    ++timersAskedFor;
    if (flags & 0x2) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return CreateWaitableTimerExW(attributes, name, flags, access);
}

HANDLE WINAPI RefuseEveryTimer(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD) {
    ++timersAskedFor;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

UINT WINAPI CountedBegin(UINT period) {
    EXPECT_EQ(period, 1u);
    ++periodBegins;
    const int held = ++periodsHeld;
    int most = mostPeriodsHeld;
    while (held > most && !mostPeriodsHeld.compare_exchange_weak(most, held)) {}
    return 0;
}

UINT WINAPI CountedEnd(UINT period) {
    EXPECT_EQ(period, 1u);
    --periodsHeld;
    return 0;
}

// NoHighResolutionWinmm: the period functions come from the system's winmm, not counted.
enum class TimerKind { System, NoHighResolution, NoHighResolutionWinmm, NoTimer };

struct ClockCase {
    const char* name;
    TimerKind kind;
};

std::unique_ptr<Win32Clock> MakeClock(TimerKind kind) {
    Win32ClockApi api;
    api.timeBeginPeriod = CountedBegin;
    api.timeEndPeriod = CountedEnd;
    api.createWaitableTimerExW = CountedTimer;
    if (kind == TimerKind::NoHighResolutionWinmm) api.timeBeginPeriod = api.timeEndPeriod = nullptr;
    if (kind == TimerKind::NoHighResolution || kind == TimerKind::NoHighResolutionWinmm)
        api.createWaitableTimerExW = RefuseHighResolution;
    if (kind == TimerKind::NoTimer) api.createWaitableTimerExW = RefuseEveryTimer;
    return std::make_unique<Win32Clock>(api);
}

class Win32ClockTest : public testing::TestWithParam<ClockCase> {
protected:
    void SetUp() override {
        periodsHeld = 0;
        periodBegins = 0;
        mostPeriodsHeld = 0;
    }
};

TEST_P(Win32ClockTest, NeverWakesBeforeTheDeadline) {
    const auto clock = MakeClock(GetParam().kind);
    for (const auto ahead : {-1000us, 0us, 200us, 999us, 1000us, 1500us, 2500us, 3000us, 20000us}) {
        const auto deadline = clock->Now() + ahead;
        EXPECT_TRUE(clock->SleepUntilOrStop(deadline, {})) << ahead.count();
        EXPECT_GE(clock->Now(), deadline) << ahead.count();
        // With a token that can stop, which adds the event to the wait.
        std::stop_source source;
        const auto stoppable = clock->Now() + ahead;
        EXPECT_TRUE(clock->SleepUntilOrStop(stoppable, source.get_token())) << ahead.count();
        EXPECT_GE(clock->Now(), stoppable) << ahead.count();
        const auto plain = clock->Now() + ahead;
        clock->SleepUntil(plain);
        EXPECT_GE(clock->Now(), plain) << ahead.count();
    }
    EXPECT_EQ(periodsHeld, 0);
}

// The deadlines are an hour away: only the stop request can end these sleeps.
TEST_P(Win32ClockTest, AStopRequestEndsTheSleep) {
    const auto clock = MakeClock(GetParam().kind);
    std::stop_source before;
    before.request_stop();
    EXPECT_FALSE(clock->SleepUntilOrStop(clock->Now() + 1h, before.get_token()));
    // Also within the spun stretch, and for a deadline already passed.
    EXPECT_FALSE(clock->SleepUntilOrStop(clock->Now() + 500us, before.get_token()));
    EXPECT_FALSE(clock->SleepUntilOrStop(clock->Now() - 1ms, before.get_token()));

    // Stopped once the sleep has asked for its timer: while it waits, or (if this thread is
    // slow) just before, which must end it all the same.
    std::stop_source during;
    const int asked = timersAskedFor;
    std::jthread stopper([&] {
        while (timersAskedFor == asked) std::this_thread::sleep_for(1ms);
        during.request_stop();
    });
    EXPECT_FALSE(clock->SleepUntilOrStop(clock->Now() + 1h, during.get_token()));
    EXPECT_EQ(periodsHeld, 0);
}

INSTANTIATE_TEST_SUITE_P(Timers, Win32ClockTest,
                         testing::Values(ClockCase{"System", TimerKind::System},
                                         ClockCase{"NoHighResolution", TimerKind::NoHighResolution},
                                         ClockCase{"NoHighResolutionWinmm", TimerKind::NoHighResolutionWinmm},
                                         ClockCase{"NoTimer", TimerKind::NoTimer}),
                         [](const testing::TestParamInfo<ClockCase>& param) { return std::string(param.param.name); });

TEST(Win32Clock, WithoutAHighResolutionTimerThePeriodIsFineOnlyWhileASleepLasts) {
    periodsHeld = 0;
    periodBegins = 0;
    mostPeriodsHeld = 0;
    const auto clock = MakeClock(TimerKind::NoHighResolution);
    EXPECT_FALSE(clock->HighResolution());
    EXPECT_EQ(periodBegins, 0);  // idle: never asked for

    EXPECT_TRUE(clock->SleepUntilOrStop(clock->Now() + 20ms, {}));
    EXPECT_EQ(periodBegins, 1);
    EXPECT_EQ(periodsHeld, 0);

    // A sleep within the spun stretch sets no timer.
    clock->SleepUntil(clock->Now() + Win32Clock::kCoarseSpinAhead / 2);
    EXPECT_EQ(periodBegins, 1);

    // Two threads asleep at once each ask, and each gives back what it asked. Each sleep starts
    // once both threads run and lasts long enough to need the timer however late it starts.
    {
        std::latch running(2);
        const auto sleep = [&] {
            running.arrive_and_wait();
            clock->SleepUntil(clock->Now() + 200ms);
        };
        std::jthread other(sleep);
        sleep();
    }
    EXPECT_EQ(periodBegins, 3);
    EXPECT_EQ(periodsHeld, 0);
    EXPECT_GE(mostPeriodsHeld, 1);
}

TEST(Win32Clock, TheSystemsHighResolutionTimerNeedsNoPeriod) {
    periodBegins = 0;
    const auto clock = MakeClock(TimerKind::System);
    if (!clock->HighResolution()) GTEST_SKIP() << "this system has no high-resolution timer";
    clock->SleepUntil(clock->Now() + 20ms);
    EXPECT_EQ(periodBegins, 0);
}

}  // namespace
}  // namespace zrv
