#include "adapters/sway/sway_active_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "tests/adapters/sway/fake_sway_ipc.h"

namespace zrv {
namespace {

using namespace i3ipc;
using namespace std::chrono_literals;
using test::FakeSwayIpc;
using Clock = std::chrono::steady_clock;

// Far beyond the normal pace: only a hang reaches it.
constexpr auto kPatience = 20s;

TEST(SwayIpcTest, FramesAreTakenWholeAndAStrangerIsBroken) {
    std::string buffer = Message(kWindowEvent, R"({"change":"focus"})") + Message(kGetTree, "{}");
    const std::string whole = buffer;
    // Byte by byte, each frame comes out once it is complete.
    std::string fed;
    int frames = 0;
    for (char c : whole) {
        fed.push_back(c);
        for (Taken t = TakeFrame(fed); t.frame; t = TakeFrame(fed)) {
            ++frames;
            EXPECT_EQ(t.frame->type, frames == 1 ? kWindowEvent : kGetTree);
            EXPECT_EQ(t.frame->payload, frames == 1 ? R"({"change":"focus"})" : "{}");
        }
    }
    EXPECT_EQ(frames, 2);
    EXPECT_TRUE(fed.empty());

    for (std::string broken : {std::string("i3-ipX"), std::string("HTTP/1.1 200 OK\r\n"),
                               Message(kWindowEvent, "").replace(6, 4, std::string("\xff\xff\xff\x7f", 4))}) {
        EXPECT_TRUE(TakeFrame(broken).broken);
    }
    std::string start = "i3-";
    EXPECT_FALSE(TakeFrame(start).broken);
    EXPECT_FALSE(TakeFrame(start).frame);
}

TEST(SwayIpcTest, AFocusEventNamesTheProgramInEachForm) {
    const int own = getpid();
    struct Case {
        const char* name;
        std::string json;
        std::optional<ActiveProgram> expected;
    };
    const Case cases[] = {
        {"a Wayland window", R"({"change":"focus","container":{"app_id":"org.mozilla.firefox","pid":0}})",
         ActiveProgram{"", "", "", "org.mozilla.firefox", false}},
        {"an XWayland window",
         R"({"change":"focus","container":{"app_id":null,"window_properties":{"class":"Steam","instance":"steamwebhelper"}}})",
         ActiveProgram{"", "steamwebhelper", "Steam", "", false}},
        {"our own window", R"({"change":"focus","container":{"app_id":"x","pid":)" + std::to_string(own) + "}}",
         ActiveProgram{"zrv_adapters_sway_tests", "", "", "x", true}},
        {"a title change", R"({"change":"title","container":{"app_id":"cs2"}})", std::nullopt},
        {"no container", R"({"change":"focus"})", std::nullopt},
        {"not JSON", "focus", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FocusedProgramOfEvent(c.json, own), c.expected);
    }
}

TEST(SwayIpcTest, TheTreeTellsTheFocusedWindowOrAnEmptyWorkspace) {
    const std::string window = R"({"type":"root","focused":false,"nodes":[{"type":"output","nodes":[
        {"type":"workspace","focused":false,"nodes":[{"type":"con","app_id":"a","focused":false}],
         "floating_nodes":[{"type":"floating_con","app_id":"org.gnome.Calculator","focused":true}]}]}]})";
    EXPECT_EQ(FocusedProgramOfTree(window, getpid()), (ActiveProgram{"", "", "", "org.gnome.Calculator", false}));
    const std::string workspace = R"({"type":"root","nodes":[{"type":"output","nodes":[{"type":"workspace","focused":true}]}]})";
    EXPECT_EQ(FocusedProgramOfTree(workspace, getpid()), ActiveProgram{});
    EXPECT_EQ(FocusedProgramOfTree(R"({"type":"root","nodes":[]})", getpid()), std::nullopt);
}

TEST(SwayIpcTest, WithoutACompositorItSaysSo) {
    SwayActiveWindow none("/nonexistent/sway-ipc.sock");
    EXPECT_FALSE(none.Start([](const ActiveProgram&) {}));
    SwayActiveWindow empty("");
    EXPECT_FALSE(empty.Start([](const ActiveProgram&) {}));
}

// What the source told, waited for by the test.
class Heard {
public:
    ActiveWindowSource::Sink Sink() {
        return [this](const ActiveProgram& program) {
            std::lock_guard lock(mutex_);
            last_ = program.appId;
            ++count_;
            changed_.notify_all();
        };
    }
    bool WaitFor(const std::string& appId) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return last_ == appId; });
    }
    // Until the source has told this many windows.
    bool WaitForCount(int count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return count_ >= count; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string last_;
    int count_ = 0;
};

// Waits, without a fixed sleep, until done holds.
bool Eventually(const std::function<bool()>& done) {
    const auto deadline = Clock::now() + kPatience;
    while (!done()) {
        if (Clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

// How long Stop took: a stalled or flooding compositor must not hold it.
std::chrono::milliseconds TimedStop(SwayActiveWindow& source) {
    const auto began = Clock::now();
    source.Stop();
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - began);
}

TEST(SwayActiveWindowTest, TheTreeTellsTheWindowInFrontAtTheStart) {
    FakeSwayIpc sway(FakeSwayIpc::Mode::Answers);
    SwayActiveWindow source(sway.Path());
    Heard heard;
    ASSERT_TRUE(source.Start(heard.Sink()));
    EXPECT_TRUE(heard.WaitFor("tree"));
    EXPECT_LT(TimedStop(source), 1s);
}

// The compositor never reads its socket and keeps sending workspace events, each of which
// asks for a tree: the requests must not pile up, nor block the reader or its Stop.
TEST(SwayActiveWindowTest, ACompositorThatNeverReadsHoldsNeitherTheReaderNorTheStop) {
    FakeSwayIpc sway(FakeSwayIpc::Mode::NeverReads);
    SwayActiveWindow source(sway.Path());
    ASSERT_TRUE(source.Start([](const ActiveProgram&) {}));
    ASSERT_TRUE(Eventually([&] { return sway.Events() > 20000; }));  // far past any socket buffer
    EXPECT_LT(TimedStop(source), 1s);
}

TEST(SwayActiveWindowTest, ACompositorThatAcceptsNoMoreHoldsNeitherTheStartNorTheStop) {
    FakeSwayIpc sway(FakeSwayIpc::Mode::NeverAccepts);
    SwayActiveWindow source(sway.Path(), {2000ms, 10ms, 50ms});
    const auto began = Clock::now();
    ASSERT_TRUE(source.Start([](const ActiveProgram&) {}));  // tried again from the reader
    EXPECT_LT(Clock::now() - began, 1s);
    EXPECT_EQ(source.Connections(), 0);
    EXPECT_LT(TimedStop(source), 1s);
}

TEST(SwayActiveWindowTest, AFloodEndsOnItsLastWindowAndHoldsNotTheStop) {
    for (const bool stopDuringFlood : {true, false}) {
        SCOPED_TRACE(stopDuringFlood ? "stopped during the flood" : "stopped after it");
        FakeSwayIpc sway(FakeSwayIpc::Mode::Floods);
        SwayActiveWindow source(sway.Path());
        Heard heard;
        ASSERT_TRUE(source.Start(heard.Sink()));
        ASSERT_TRUE(Eventually([&] { return sway.Events() > 100000; }));
        if (!stopDuringFlood) {
            sway.StopFlood();
            EXPECT_TRUE(heard.WaitFor("last"));
        }
        EXPECT_LT(TimedStop(source), 1s);
    }
}

// Past the bound the connection is dropped, and made again after a wait that doubles.
TEST(SwayActiveWindowTest, AnEventPastTheBoundDropsTheConnectionAndItIsMadeAgainLater) {
    FakeSwayIpc sway(FakeSwayIpc::Mode::HugeEvents);
    const auto backoff = 100ms;
    SwayActiveWindow source(sway.Path(), {2000ms, backoff, 8 * backoff});
    Heard heard;
    const auto began = Clock::now();
    ASSERT_TRUE(source.Start(heard.Sink()));
    ASSERT_TRUE(Eventually([&] { return source.Connections() >= 3; }));
    // Two waits before the third connection: 100 ms, then 200 ms.
    EXPECT_GE(Clock::now() - began, 3 * backoff);
    EXPECT_TRUE(heard.WaitForCount(2));  // each connection's tree
    EXPECT_LT(TimedStop(source), 1s);

    // Below the bound a big event is taken: the window after it comes on the same connection.
    FakeSwayIpc big(FakeSwayIpc::Mode::HugeEvents, kMaxPayload / 2);
    SwayActiveWindow taken(big.Path(), {2000ms, backoff, 8 * backoff});
    Heard after;
    ASSERT_TRUE(taken.Start(after.Sink()));
    EXPECT_TRUE(after.WaitFor("after"));
    EXPECT_EQ(taken.Connections(), 1);
    EXPECT_LT(TimedStop(taken), 1s);
}

}  // namespace
}  // namespace zrv
