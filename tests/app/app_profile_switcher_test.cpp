#include "app/app_profile_switcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zrv {
namespace {

using namespace std::chrono_literals;

// Virtual time: timers run when the test lets time pass.
class AppProfileSwitcherTest : public testing::Test {
protected:
    AppProfileSwitcherTest()
        : switcher_({[this](std::chrono::milliseconds delay, std::function<void()> fn) {
                         timers_.emplace(now_ + delay, std::move(fn));
                     },
                     [this] { return busy_; },
                     [this](const AppRule& rule) { sent_.push_back(rule.program + " " + std::to_string(rule.profile)); },
                     [this] { sent_.push_back("user"); }, [this] { return std::chrono::steady_clock::time_point(now_); }}) {
        switcher_.SetRules({{{"cs2", 3}, {"steam_app_1", 3}, {"org.mozilla.firefox", 2}}, false});
    }

    void Pass(std::chrono::milliseconds time) {
        const auto end = now_ + time;
        while (!timers_.empty() && timers_.begin()->first <= end) {
            auto fn = std::move(timers_.begin()->second);
            now_ = timers_.begin()->first;
            timers_.erase(timers_.begin());
            fn();
        }
        now_ = end;
    }
    void Front(const std::string& executable, bool ours = false) { switcher_.OnActiveProgram({executable, "", "", "", ours}); }
    std::vector<std::string> Sent() { return std::exchange(sent_, {}); }

    std::chrono::milliseconds now_{0};
    std::multimap<std::chrono::milliseconds, std::function<void()>> timers_;
    bool busy_ = false;
    std::vector<std::string> sent_;
    AppProfileSwitcher switcher_;
};

TEST_F(AppProfileSwitcherTest, AWindowThatStaysInFrontSwitchesAndTheUsersProfileComesBack) {
    Front("cs2");
    Pass(249ms);
    EXPECT_TRUE(Sent().empty());
    Pass(1ms);
    EXPECT_EQ(Sent(), std::vector<std::string>{"cs2 3"});
    EXPECT_EQ(switcher_.InEffect(), (AppRule{"cs2", 3}));

    // Another program with the same profile sends nothing; a program without a rule brings
    // the user's profile back, once.
    Front("steam_app_1");
    Pass(300ms);
    Front("xterm");
    Pass(300ms);
    Front("bash");
    Pass(300ms);
    EXPECT_EQ(Sent(), std::vector<std::string>{"user"});
    EXPECT_EQ(switcher_.InEffect(), std::nullopt);
}

TEST_F(AppProfileSwitcherTest, WindowsPassedThroughQuicklySendNothing) {
    for (const char* program : {"cs2", "xterm", "org.mozilla.firefox", "cs2", "xterm"}) {
        Front(program);
        Pass(100ms);
    }
    EXPECT_TRUE(Sent().empty());
    Pass(150ms);  // the last one, xterm, has stayed 250 ms: it has no rule and the user's profile is on
    EXPECT_TRUE(Sent().empty());

    Front("cs2");
    Pass(200ms);
    Front("org.mozilla.firefox");
    Pass(250ms);
    EXPECT_EQ(Sent(), std::vector<std::string>{"org.mozilla.firefox 2"});
}

TEST_F(AppProfileSwitcherTest, AFloodOfWindowsKeepsOneTimerAndTheLastSettlesOnItsOwnTime) {
    // A desktop telling a change every millisecond for a second: one timer waits at a time.
    size_t mostTimers = 0;
    for (int i = 0; i < 1000; ++i) {
        Front(i % 2 ? "cs2" : "xterm");
        mostTimers = std::max(mostTimers, timers_.size());
        Pass(1ms);
    }
    EXPECT_EQ(mostTimers, 1u);
    EXPECT_TRUE(Sent().empty());
    // The last one switches 250 ms after it came, not a whole settle after the running timer.
    Front("org.mozilla.firefox");
    Pass(249ms);
    EXPECT_TRUE(Sent().empty());
    Pass(1ms);
    EXPECT_EQ(Sent(), std::vector<std::string>{"org.mozilla.firefox 2"});
    EXPECT_LE(timers_.size(), 1u);
}

TEST_F(AppProfileSwitcherTest, TheSameWindowToldTwiceKeepsItsWait) {
    Front("cs2");
    Pass(200ms);
    Front("cs2");
    Pass(50ms);
    EXPECT_EQ(Sent(), std::vector<std::string>{"cs2 3"});
}

TEST_F(AppProfileSwitcherTest, OurOwnWindowCountsAsNoRule) {
    Front("cs2");
    Pass(250ms);
    Front("cs2", true);  // the program's own window, whatever its names
    Pass(250ms);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cs2 3", "user"}));
}

TEST_F(AppProfileSwitcherTest, AMacroOrARecordingHoldsTheSwitchUntilItsEnd) {
    busy_ = true;
    Front("cs2");
    Pass(1s);
    EXPECT_TRUE(Sent().empty());
    busy_ = false;
    switcher_.OnBusyEnded();
    EXPECT_EQ(Sent(), std::vector<std::string>{"cs2 3"});
    switcher_.OnBusyEnded();  // nothing waits any more
    EXPECT_TRUE(Sent().empty());

    // A window that left while the switch waited leaves nothing to do.
    busy_ = true;
    Front("xterm");
    Pass(300ms);
    Front("cs2");
    Pass(300ms);
    busy_ = false;
    switcher_.OnBusyEnded();
    EXPECT_TRUE(Sent().empty());
}

TEST_F(AppProfileSwitcherTest, ChangedRulesCountAtOnceForTheProgramInFront) {
    Front("xterm");
    Pass(250ms);
    switcher_.SetRules(*WithRule(switcher_.Rules(), "XTerm", 4));
    EXPECT_EQ(Sent(), std::vector<std::string>{"XTerm 4"});
    AppRules paused = switcher_.Rules();
    paused.paused = true;
    switcher_.SetRules(paused);
    EXPECT_EQ(Sent(), std::vector<std::string>{"user"});
}

TEST_F(AppProfileSwitcherTest, TheUsersApplyHoldsUntilTheNextWindowAndNothingFollowsTheStop) {
    Front("cs2");
    Pass(250ms);
    switcher_.OnUserApplied();
    Front("cs2");  // told again without another window between: the user's apply holds
    Pass(250ms);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cs2 3"}));
    Front("xterm");
    Pass(100ms);
    Front("cs2");  // in front anew: the rule counts again
    Pass(250ms);
    EXPECT_EQ(Sent(), (std::vector<std::string>{"cs2 3"}));

    Front("xterm");
    switcher_.Stop();
    Pass(1s);
    Front("cs2");
    Pass(1s);
    switcher_.SetRules({});
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
}  // namespace zrv
