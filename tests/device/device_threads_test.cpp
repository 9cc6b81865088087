#include "device/device_threads.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "config/ini.h"
#include "device/discovery.h"
#include "macro/macro_table.h"
#include "sim/recording_hid.h"

#include "tests/support/processes.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// Time that jumps to each deadline; a hook runs on every sleep (on the sleeping thread)
// so a test can act at an exact point of a macro.
class VirtualClock : public Clock {
public:
    TimePoint Now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void SleepUntil(TimePoint deadline) override {
        ++sleeps;
        {
            std::lock_guard lock(mutex_);
            if (deadline > now_) now_ = deadline;
        }
        if (onSleep) onSleep();
        std::this_thread::sleep_for(50us);  // let the other threads run
    }
    // A sleep that ends late, as a busy system's may.
    void Overshoot(microseconds late) {
        std::lock_guard lock(mutex_);
        now_ += late;
    }
    std::function<void()> onSleep;  // set before the threads start
    std::atomic<int> sleeps{0};

private:
    std::mutex mutex_;
    TimePoint now_{};
};

class FakeHost : public UiThread, public Launcher {
public:
    void RequestRepaint() override { ++repaints; }
    void StartCalculator() override { ++calculators; }
    void StartTerminal() override { ++terminals; }
    void OpenUrl(const std::string& /*url*/) override {}
    void PostToWindowThread(std::function<void()> fn) override { fn(); }
    void PostToWindowThreadAfter(std::chrono::milliseconds /*delay*/, std::function<void()> fn) override { fn(); }
    std::atomic<int> repaints{0}, calculators{0}, terminals{0};
};

// Counts reads, so a test knows when the reader has handled every queued report: it has
// begun the read after the last one.
class CountingHandle : public HidHandle {
public:
    explicit CountingHandle(std::shared_ptr<HidHandle> inner) : inner_(std::move(inner)) {}
    bool SetFeature(const uint8_t* data, size_t length) override { return inner_->SetFeature(data, length); }
    bool Read(uint8_t* buffer, size_t length) override {
        ++readsBegun;
        const bool ok = inner_->Read(buffer, length);
        if (ok) ++readsDone;
        return ok;
    }
    void Cancel() override { inner_->Cancel(); }
    std::atomic<int> readsBegun{0};
    std::atomic<int> readsDone{0};

private:
    std::shared_ptr<HidHandle> inner_;
};

// A handle whose device has gone: every read fails at once.
class GoneHandle : public HidHandle {
public:
    bool SetFeature(const uint8_t*, size_t) override { return false; }
    bool Read(uint8_t*, size_t) override {
        ++reads;
        return false;
    }
    void Cancel() override {}
    std::atomic<int> reads{0};
};

template <class F>
bool WaitUntil(F done, milliseconds timeout = 10s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

constexpr const char* kKeyDown = "07 15 04 00 00 00 00 00";
constexpr const char* kKeyUp = "07 15 00 00 00 00 00 00";
constexpr const char* kReleaseButtons = "07 16 00 FF 00 00 00 00";
constexpr const char* kReleaseKeys = "07 15 00 00 00 00 00 00";

// UI button 3 is the mouse's button 5, event code 0xF5.
constexpr int kMacroButton = 3;
const std::vector<uint8_t> kPress{0x06, 0xF5, 0x01};
const std::vector<uint8_t> kRelease{0x06, 0xF5, 0x80};

class DeviceThreadsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("zrv_threads_" + std::to_string(test::CurrentProcessId()) + "_" +
                                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        configPath_ = (dir_ / "config.ini").string();
        Discover(link_, hid_);
        reader_ = std::make_shared<CountingHandle>(link_.readHandle.load());
        link_.readHandle = reader_;
        hid_.SetObserver([this](const std::string& line) {
            std::lock_guard lock(mutex_);
            stamped_.push_back({clock_.Now(), line.substr(8)});  // drop "FEATURE "
        });
        // Macro 0: key A down (delay 0), key A up (delay 40).
        Macro& m = macros_.slot[0];
        m.eventCount = 2;
        SetEvent(m, 0, {4, 1, 0});
        SetEvent(m, 1, {4, 2, 40});
        macros_.userCount = 1;
        ProfileSettings p = FactoryProfile;
        p.K[kMacroButton] = 41;
        profile_.Set(p);
    }
    void TearDown() override {
        threads_.reset();
        std::filesystem::remove_all(dir_);
    }

    void Start(Clock& clock) {
        threads_ = std::make_unique<DeviceThreads>(
            DeviceThreadContext{link_, applied_, profile_, handOver_, clock, host_, host_, configPath_, curConfig_, &macros_});
    }
    void Start() { Start(clock_); }

    void ChangeProfile(const std::function<void(ProfileSettings&)>& change) {
        profile_.Update([&](ProfileSettings& p) {
            change(p);
            return 0;
        });
    }

    // Queues the reports and waits until the reader has taken them all and the action
    // they started is over.
    void Feed(const std::vector<std::vector<uint8_t>>& reports) {
        const int last = reader_->readsDone + static_cast<int>(reports.size());
        for (const auto& r : reports) hid_.PushInput(r);
        ASSERT_TRUE(WaitUntil([&] { return reader_->readsBegun > last; }));
        ASSERT_TRUE(WaitUntil([&] { return !handOver_.actionPending; }));
    }

    std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        std::vector<std::string> lines;
        for (const auto& s : stamped_) lines.push_back(s.line);
        return lines;
    }
    size_t ReportCount() {
        std::lock_guard lock(mutex_);
        return stamped_.size();
    }
    // Times of the reports after the first one.
    std::vector<microseconds> Offsets() {
        std::lock_guard lock(mutex_);
        std::vector<microseconds> offsets;
        for (const auto& s : stamped_)
            offsets.push_back(std::chrono::duration_cast<microseconds>(s.time - stamped_.front().time));
        return offsets;
    }
    // A wait that a stop request does not reach would hang the test: end it instead.
    void EndThreads() {
        auto ending = std::async(std::launch::async, [this] { threads_.reset(); });
        if (ending.wait_for(10s) != std::future_status::ready) {
            std::fputs("the device threads did not end\n", stderr);
            std::abort();
        }
    }
    std::vector<milliseconds> Gaps() {
        std::lock_guard lock(mutex_);
        std::vector<milliseconds> gaps;
        for (size_t i = 1; i < stamped_.size(); ++i)
            gaps.push_back(std::chrono::duration_cast<milliseconds>(stamped_[i].time - stamped_[i - 1].time));
        return gaps;
    }
    static std::vector<std::string> Passes(int n) {
        std::vector<std::string> lines;
        for (int i = 0; i < n; ++i) lines.insert(lines.end(), {kKeyDown, kKeyUp, kReleaseButtons, kReleaseKeys});
        return lines;
    }

    struct Stamped {
        Clock::TimePoint time;
        std::string line;
    };

    std::filesystem::path dir_;
    std::string configPath_;
    RecordingHidSystem hid_{RecordingHidSystem::MouseInterfaces()};
    DeviceLink link_;
    std::shared_ptr<CountingHandle> reader_;
    AppliedState applied_;
    LiveProfile profile_;
    HandOver handOver_;
    VirtualClock clock_;
    FakeHost host_;
    std::atomic<int32_t> curConfig_{3};
    MacroTable macros_;
    std::mutex mutex_;
    std::vector<Stamped> stamped_;
    std::unique_ptr<DeviceThreads> threads_;
};

TEST_F(DeviceThreadsTest, Mode0PlaysTheRepeatCountWithTheRequestedPauses) {
    macros_.slot[0].repeatMode = 1;
    macros_.slot[0].repeatCount = 3;
    SetEvent(macros_.slot[0], 1, {4, 2, 1000});
    Start();
    Feed({kPress});
    EXPECT_EQ(Lines(), Passes(3));
    const auto gaps = Gaps();
    ASSERT_EQ(gaps.size(), 11u);
    // Delay 0 still waits 15 ms; delay 1000 waits 1000 ms; then the two 10 ms waits of
    // the release.
    EXPECT_EQ(gaps[0], 15ms);
    EXPECT_EQ(gaps[1], 1010ms);
    EXPECT_EQ(gaps[2], 10ms);
}

TEST_F(DeviceThreadsTest, ALateWakeUpStillLeaves15MsAfterTheNextEvent) {
    SetEvent(macros_.slot[0], 1, {4, 2, 0});
    bool late = false;
    clock_.onSleep = [&] {
        if (late || ReportCount() != 1) return;  // the pause after the first event
        late = true;
        clock_.Overshoot(12ms);
    };
    Start();
    Feed({kPress});
    EXPECT_EQ(Lines(), Passes(1));
    const auto gaps = Gaps();
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_EQ(gaps[0], 27ms);
    // The second event's pause is not shortened to catch up: 15 ms, then ReleaseAll's 10 ms.
    EXPECT_EQ(gaps[1], 25ms);
}

// How many passes of macro 0 (key A down, key A up, then the release reports) one press
// plays, and what a press or release of the same button during the playback does.
TEST_F(DeviceThreadsTest, PassesOfAPressFollowTheTriggerAndRepeatModes) {
    struct Report {
        size_t afterReports;  // sent in the pause that follows this many reports
        std::vector<uint8_t> bytes;
    };
    struct Case {
        const char* name;
        int32_t heldMode;  // MACRO_MODE2
        uint8_t repeatMode;
        uint16_t repeatCount;
        std::vector<Report> during;
        int passes;
    };
    const Case cases[] = {
        {"repeat off plays once", 0, 0, 3, {}, 1},
        {"repeat on plays the count", 0, 1, 3, {}, 3},
        {"any nonzero repeat mode is on", 0, 2, 2, {}, 2},
        {"repeat on with count 0 sends nothing", 0, 1, 0, {}, 0},
        {"a second press ends the macro after the running pass", 0, 1, 3, {{1, kPress}}, 1},
        {"a release is ignored", 0, 1, 2, {{1, kRelease}}, 2},
        // The pass under way at the release is completed; the count is not used.
        {"held: plays until the release, other presses ignored", 1, 1, 2, {{5, kPress}, {13, kRelease}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeProfile([&](ProfileSettings& p) { p.MACRO_MODE2 = c.heldMode; });
        macros_.slot[0].repeatMode = c.repeatMode;
        macros_.slot[0].repeatCount = c.repeatCount;
        {
            std::lock_guard lock(mutex_);
            stamped_.clear();
        }
        size_t next = 0;
        clock_.onSleep = [&] {
            if (next == c.during.size() || ReportCount() != c.during[next].afterReports) return;
            const int begun = reader_->readsBegun;
            hid_.PushInput(c.during[next++].bytes);
            WaitUntil([&] { return reader_->readsBegun > begun; });  // the reader has handled it
        };
        // The threads' end cancels their read handle for good: each case reads from a new one.
        reader_ = std::make_shared<CountingHandle>(std::shared_ptr<HidHandle>(hid_.Open(link_.devicePath, HidAccess::Read)));
        link_.readHandle = reader_;
        Start();
        Feed({kPress});
        threads_.reset();
        EXPECT_EQ(next, c.during.size());
        EXPECT_EQ(Lines(), Passes(c.passes));
    }
}

TEST_F(DeviceThreadsTest, PresetFunction38PlaysRecord20OnceWhateverItsSettings) {
    ChangeProfile([](ProfileSettings& p) {
        p.K[0] = 38;  // UI button 0, event code 0xF1
        p.MACRO_MODE2 = 1;
    });
    Macro& preset = macros_.slot[20];
    preset.repeatMode = 1;
    preset.repeatCount = 5;
    preset.eventCount = 2;
    SetEvent(preset, 0, {0xF0, 1, 20});
    SetEvent(preset, 1, {0xF0, 2, 20});
    Start();
    Feed({{0x06, 0xF1, 0x01}});
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"07 16 00 FE 00 00 00 00", "07 16 00 FF 00 00 00 00", kReleaseButtons, kReleaseKeys}));
}

TEST_F(DeviceThreadsTest, ProgramsAndConsumerKeys) {
    struct Case {
        int32_t code;
        int calculators;
        int terminals;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {39, 1, 0, {}},
        {40, 1, 1, {}},
        {21, 1, 1, {"07 17 02 23 00 00 00 00"}},
        {30, 1, 1, {"07 17 02 23 00 00 00 00", "07 17 01 92 00 00 00 00"}},
        {1, 1, 1, {"07 17 02 23 00 00 00 00", "07 17 01 92 00 00 00 00"}},  // the mouse's own
    };
    Start();
    for (const auto& c : cases) {
        ChangeProfile([&](ProfileSettings& p) { p.K[kMacroButton] = c.code; });
        Feed({kPress});
        EXPECT_EQ(host_.calculators, c.calculators) << c.code;
        EXPECT_EQ(host_.terminals, c.terminals) << c.code;
        EXPECT_EQ(Lines(), c.lines) << c.code;
    }
}

TEST_F(DeviceThreadsTest, DpiButtonFollowsTheAppliedCodeAndPlaysTheLiveOne) {
    // UI button 5 (event code 0xF6) was applied with code 6; the window has since made it Mute.
    applied_.reportsDpiLevel[5] = true;
    ChangeProfile([](ProfileSettings& p) { p.K[5] = 28; });
    Start();
    Feed({{0x06, 0xF6, 0x02}});
    EXPECT_EQ(profile_.Get().DPI_LEVEL, 2);
    EXPECT_EQ(ReadIniString(configPath_, "Config3", "DPI_LEVEL", 5), "2");
    EXPECT_GE(host_.repaints, 1);
    EXPECT_EQ(Lines(), std::vector<std::string>{"07 17 00 E2 00 00 00 00"});
}

TEST_F(DeviceThreadsTest, FourReportRatePressesComeBackToTheStart) {
    applied_.cyclesReportRate[4] = true;  // UI button 4 is the mouse's button 4, 0xF4
    ChangeProfile([](ProfileSettings& p) {
        p.K[4] = 14;
        p.USB_SPEED = 2;
    });
    Start();
    for (const char* expected : {"3", "0", "1", "2"}) {
        Feed({{0x06, 0xF4, 0x01}});
        EXPECT_EQ(ReadIniString(configPath_, "Config3", "USB_SPEED", 5), expected);
    }
    EXPECT_EQ(profile_.Get().USB_SPEED, 2);
    EXPECT_EQ(host_.repaints, 4);
    EXPECT_TRUE(Lines().empty());
}

TEST_F(DeviceThreadsTest, OtherReportsAndUnknownButtonsDoNothing) {
    applied_.reportsDpiLevel[kMacroButton] = true;
    Start();
    Feed({{0x05, 0xF5, 0x02}, {0x06, 0xF0, 0x02}, {0x06, 0xF7, 0x01}, {0x06, 0xF9, 0x03}});
    EXPECT_EQ(profile_.Get().DPI_LEVEL, 0);
    EXPECT_EQ(host_.repaints, 0);
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(DeviceThreadsTest, EndsPromptlyInTheMiddleOfAHeldMacroAndReleasesItsKeys) {
    ChangeProfile([](ProfileSettings& p) { p.MACRO_MODE2 = 1; });
    SetEvent(macros_.slot[0], 0, {4, 1, 60000});
    SteadyClock clock;
    Start(clock);
    hid_.PushInput(kPress);
    ASSERT_TRUE(hid_.WaitForReports(1, 5s));
    const auto start = std::chrono::steady_clock::now();
    threads_.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    // PressButtons leaves byte 2 as the key report left it.
    EXPECT_EQ(Lines(), (std::vector<std::string>{kKeyDown, "07 16 04 FF 00 00 00 00", kReleaseKeys}));
}

TEST_F(DeviceThreadsTest, ReaderWaitsForAHandleAndEndsWithoutOne) {
    link_.readHandle = std::shared_ptr<HidHandle>();
    Start();
    std::this_thread::sleep_for(20ms);
    link_.readHandle = reader_;
    Feed({kPress});
    EXPECT_EQ(Lines(), Passes(1));
}

// Lateness up to 1 ms is caught up on the next pause, so the deadlines stay where the
// pauses put them; a later wake-up still leaves the event it sends its full 15 ms.
TEST_F(DeviceThreadsTest, OnlyAClearlyLateWakeUpMovesTheFollowingEvents) {
    struct Case {
        microseconds late;   // of the wake-up after the first event
        microseconds third;  // the third event's time after the first's
    };
    const Case cases[] = {
        {0us, 30ms}, {500us, 30ms}, {1000us, 30ms}, {1001us, 31001us}, {1500us, 31500us}, {12ms, 42ms},
    };
    constexpr size_t kPerPlay = 5;  // three events, two release reports
    Macro& m = macros_.slot[0];
    m.eventCount = 3;
    SetEvent(m, 0, {4, 1, 0});
    SetEvent(m, 1, {4, 2, 0});
    SetEvent(m, 2, {5, 1, 0});
    std::vector<bool> overshot(std::size(cases), false);
    clock_.onSleep = [&] {
        const size_t n = ReportCount();
        const size_t play = n / kPerPlay;
        if (n % kPerPlay != 1 || play >= overshot.size() || overshot[play]) return;
        overshot[play] = true;
        clock_.Overshoot(cases[play].late);
    };
    Start();
    for (size_t i = 0; i < std::size(cases); ++i) Feed({kPress});
    const auto offsets = Offsets();
    ASSERT_EQ(offsets.size(), std::size(cases) * kPerPlay);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t first = i * kPerPlay;
        EXPECT_EQ(offsets[first + 1] - offsets[first], 15ms + cases[i].late) << i;
        EXPECT_EQ(offsets[first + 2] - offsets[first], cases[i].third) << i;
    }
}

// Lateness that is caught up does not add up over a long macro.
TEST_F(DeviceThreadsTest, SmallLatenessOnEveryPauseDoesNotDrift) {
    constexpr int kEvents = 40;
    Macro& m = macros_.slot[0];
    m.eventCount = kEvents;
    for (int e = 0; e < kEvents; ++e)
        SetEvent(m, e,
                 {static_cast<uint8_t>(4 + e / 2), static_cast<uint8_t>(e % 2 + 1), static_cast<uint16_t>(e % 3 == 0 ? 0 : 20)});
    clock_.onSleep = [&] {
        if (ReportCount() < kEvents) clock_.Overshoot(700us);
    };
    Start();
    Feed({kPress});
    const auto offsets = Offsets();
    ASSERT_EQ(offsets.size(), static_cast<size_t>(kEvents + 2));
    microseconds planned{0};
    for (int e = 1; e < kEvents; ++e) {
        planned += (e - 1) % 3 == 0 ? 15ms : 20ms;
        EXPECT_EQ(offsets[static_cast<size_t>(e)], planned + 700us) << e;
    }
}

// Idle, neither thread sleeps on the clock: the reader waits for a handle or a report,
// the action thread for the reader.
TEST_F(DeviceThreadsTest, IdleThreadsTakeNoClockSleeps) {
    link_.readHandle = std::shared_ptr<HidHandle>();
    ChangeProfile([](ProfileSettings& p) { p.K[kMacroButton] = 21; });  // a consumer key
    Start();
    std::this_thread::sleep_for(20ms);  // a polling thread would have slept several times
    EXPECT_EQ(clock_.sleeps, 0);
    link_.readHandle = reader_;
    Feed({kPress});
    Feed({kPress});
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"07 17 02 23 00 00 00 00", "07 17 02 23 00 00 00 00"}));
    EXPECT_EQ(clock_.sleeps, 0);
}

TEST_F(DeviceThreadsTest, AFailedReadWaitsForTheNextHandle) {
    auto gone = std::make_shared<GoneHandle>();
    link_.readHandle = gone;
    Start();
    ASSERT_TRUE(WaitUntil([&] { return gone->reads >= 1; }));
    std::this_thread::sleep_for(20ms);  // a reader that retried would have read again
    EXPECT_EQ(gone->reads, 1);
    EXPECT_EQ(clock_.sleeps, 0);
    link_.readHandle = reader_;
    Feed({kPress});
    EXPECT_EQ(Lines(), Passes(1));
    EXPECT_EQ(gone->reads, 1);
}

// Each store wakes the reader, also one of no handle; it then waits for the next.
TEST_F(DeviceThreadsTest, ReaderFollowsEveryStoredHandle) {
    auto gone = std::make_shared<GoneHandle>();
    link_.readHandle = std::shared_ptr<HidHandle>();
    Start();
    link_.readHandle = gone;
    ASSERT_TRUE(WaitUntil([&] { return gone->reads == 1; }));
    link_.readHandle = std::shared_ptr<HidHandle>();
    link_.readHandle = gone;
    ASSERT_TRUE(WaitUntil([&] { return gone->reads == 2; }));
    link_.readHandle = reader_;
    Feed({kPress});
    EXPECT_EQ(Lines(), Passes(1));
    EXPECT_EQ(gone->reads, 2);
}

// A release in hold mode while nothing runs wakes the action thread, which drops it, so
// it does not cut the next macro short.
TEST_F(DeviceThreadsTest, AStopRequestWhileIdleIsDropped) {
    ChangeProfile([](ProfileSettings& p) { p.MACRO_MODE2 = 1; });
    bool released = false;
    clock_.onSleep = [&] {
        if (released || ReportCount() != 5) return;  // in pass 2
        released = true;
        hid_.PushInput(kRelease);
        WaitUntil([&] { return handOver_.stopRequested.load(); });
    };
    Start();
    std::this_thread::sleep_for(5ms);  // the action thread waits by now
    Feed({kRelease});
    ASSERT_TRUE(WaitUntil([&] { return !handOver_.stopRequested; }));
    Feed({kPress});
    EXPECT_TRUE(released);
    EXPECT_EQ(Lines(), Passes(2));
}

TEST_F(DeviceThreadsTest, StopWakesEveryWait) {
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"no handle yet", [&] { link_.readHandle = std::shared_ptr<HidHandle>(); }},
        {"a failed read", [&] { link_.readHandle = std::make_shared<GoneHandle>(); }},
        {"a blocked read", [&] { link_.readHandle = reader_; }},
    };
    for (const auto& [name, prepare] : cases) {
        prepare();
        const int readsBefore = reader_->readsBegun;
        Start();
        std::this_thread::sleep_for(5ms);  // let both threads reach their waits
        // The blocked read must really be blocked before the stop, however slow the machine.
        if (link_.readHandle.load() == reader_) {
            ASSERT_TRUE(WaitUntil([&] { return reader_->readsBegun > readsBefore; }));
        }
        EndThreads();
        EXPECT_EQ(clock_.sleeps, 0) << name;
    }
    EXPECT_GE(reader_->readsBegun, 1);
    // A macro in a pause: it ends there and releases its keys. (The read handle above
    // stays cancelled.)
    link_.readHandle = std::shared_ptr<HidHandle>(hid_.Open(link_.devicePath, HidAccess::Read));
    ChangeProfile([](ProfileSettings& p) { p.MACRO_MODE2 = 1; });
    SetEvent(macros_.slot[0], 0, {4, 1, 60000});
    SteadyClock steady;
    Start(steady);
    hid_.PushInput(kPress);
    ASSERT_TRUE(hid_.WaitForReports(1, 5s));
    EndThreads();
    EXPECT_EQ(Lines(), (std::vector<std::string>{kKeyDown, "07 16 04 FF 00 00 00 00", kReleaseKeys}));
}

}  // namespace
}  // namespace zrv
