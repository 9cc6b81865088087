#include "ports/clock.h"

#include <gtest/gtest.h>

#include <stop_token>
#include <thread>
#include <vector>

namespace zrv {
namespace {

using namespace std::chrono_literals;

TEST(SteadyClock, NeverWakesBeforeTheDeadline) {
    SteadyClock clock;
    for (const auto ahead : {-1000us, 0us, 200us, 999us, 1000us, 1500us, 3000us}) {
        const auto deadline = clock.Now() + ahead;
        EXPECT_TRUE(clock.SleepUntilOrStop(deadline, {})) << ahead.count();
        EXPECT_GE(clock.Now(), deadline) << ahead.count();
        const auto plain = clock.Now() + ahead;
        clock.SleepUntil(plain);
        EXPECT_GE(clock.Now(), plain) << ahead.count();
    }
}

// The deadlines are an hour away: only the stop request can end these sleeps.
TEST(SteadyClock, AStopRequestEndsTheSleep) {
    SteadyClock clock;
    std::stop_source before;
    before.request_stop();
    EXPECT_FALSE(clock.SleepUntilOrStop(clock.Now() + 1h, before.get_token()));
    // Also within the last stretch, and for a deadline already passed.
    EXPECT_FALSE(clock.SleepUntilOrStop(clock.Now() + 500us, before.get_token()));
    EXPECT_FALSE(clock.SleepUntilOrStop(clock.Now() - 1ms, before.get_token()));

    std::stop_source during;
    std::jthread stopper([&] {
        std::this_thread::sleep_for(5ms);
        during.request_stop();
    });
    EXPECT_FALSE(clock.SleepUntilOrStop(clock.Now() + 1h, during.get_token()));
}

// A clock whose sleeps take no time gets the stoppable sleep from its plain one.
TEST(Clock, StoppableSleepOfAVirtualClock) {
    struct Recording : Clock {
        TimePoint Now() override { return now; }
        void SleepUntil(TimePoint deadline) override {
            sleeps.push_back(deadline);
            now = deadline;
        }
        TimePoint now{};
        std::vector<TimePoint> sleeps;
    } clock;
    const auto deadline = Clock::TimePoint{} + 15ms;
    EXPECT_TRUE(clock.SleepUntilOrStop(deadline, {}));
    EXPECT_EQ(clock.sleeps, std::vector<Clock::TimePoint>{deadline});
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(clock.SleepUntilOrStop(deadline + 15ms, stop.get_token()));
    EXPECT_EQ(clock.sleeps.size(), 1u);
}

}  // namespace
}  // namespace zrv
