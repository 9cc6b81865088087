/*
 * Tests LedPreview, the thread that animates the lighting preview while the Color page is shown.
 * It reads the page, the live profile's DPI_LEVEL and the applied ledMode, asks the desktop to
 * repaint, and pauses through a wait function; most tests inject that wait to record the lamp at
 * each pause, change the profile or page mid-run, or hold the thread. The thread ends once the
 * page is no longer Color or Stop is called, and Running tells the test when that has happened.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include "app/led_preview.h"
#include "tests/support/recording_desktop.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;

using test::RecordingDesktop;

// One step of the animation as the thread's wait sees it.
struct Step {
    // Milliseconds the thread asked to wait for this step.
    int waitMs;
    // Lamp state at the moment of the wait, read from the preview's Dark and Color.
    int dark;
    int color;
    bool operator==(const Step&) const = default;
};

// Lets gtest print a Step as its three numbers in failure messages.
void PrintTo(const Step& s, std::ostream* os) { *os << "{" << s.waitMs << "," << s.dark << "," << s.color << "}"; }

// What the preview reads: the page, the live profile and the applied lighting mode.
struct PreviewInputs {
    // Atomic because one thread changes the page while the preview thread reads it.
    std::atomic<Page> currentPage{Page::Main};
    LiveProfile profile;
    AppliedState applied;
};

// Polls up to 500 times at 2 ms, about one second, so a thread that never ends makes the following
// checks fail instead of hanging the test.
void WaitUntilStopped(const LedPreview& preview) {
    for (int i = 0; i < 500 && preview.Running(); ++i) std::this_thread::sleep_for(2ms);
}

TEST(LedPreviewTest, CyclesByTheAppliedLightingMode) {
    struct Case {
        const char* name;
        uint8_t ledMode;
        int levelChangeAfter;  // DPI_LEVEL becomes 3 after this many waits; -1 never
        std::vector<Step> steps;
    };
    // DPI_LEVEL starts at 1. Modes 0 and 1 alternate dark and lit, at 1200 and 800 ms, while the
    // colour steps once per lit-and-dark pair through the levels after it: 2, 3, then wrapping to
    // 0. Mode 2 holds colour 1 lit, mode 3 holds it dark.
    const Case cases[] = {
        {"blinking through the level colours", 0, -1, {{1200, 1, 2}, {1200, 0, 2}, {1200, 1, 3}, {1200, 0, 3}, {1200, 1, 0}}},
        {"fast", 1, -1, {{800, 1, 2}, {800, 0, 2}, {800, 1, 3}, {800, 0, 3}, {800, 1, 0}}},
        {"steady", 2, -1, {{1200, 0, 1}, {1200, 0, 1}, {1200, 0, 1}, {1200, 0, 1}, {1200, 0, 1}}},
        {"dark", 3, -1, {{1200, 1, 1}, {1200, 1, 1}, {1200, 1, 1}, {1200, 1, 1}, {1200, 1, 1}}},
        // A level change first shows the new level's colour, held for 2 s.
        {"level change", 0, 1, {{1200, 1, 2}, {2000, 0, 3}, {1200, 0, 3}, {1200, 1, 0}, {1200, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PreviewInputs state;
        RecordingDesktop host;
        ProfileSettings profile = FactoryProfile;
        profile.DPI_LEVEL = 1;
        state.profile.Set(profile);
        state.applied.ledMode = c.ledMode;
        state.currentPage = Page::Color;
        std::vector<Step> steps;
        // Set after construction but before StartUnlessRunning, so the wait function, which runs
        // only on the started thread, never reads it as null.
        const LedPreview* lamp = nullptr;
        LedPreview preview(state.currentPage, state.profile, state.applied, host, [&](std::chrono::milliseconds d) {
            steps.push_back({static_cast<int>(d.count()), lamp->Dark(), lamp->Color()});
            // A levelChangeAfter of -1 never equals a size, so in those cases the level stays 1.
            if (static_cast<int>(steps.size()) == c.levelChangeAfter)
                state.profile.Update([](ProfileSettings& p) { p.DPI_LEVEL = 3; });
            // Leaving the page ends the animation after the running period.
            if (steps.size() == c.steps.size()) state.currentPage = Page::Main;
            return true;
        });
        lamp = &preview;
        preview.StartUnlessRunning();
        // Stop is called even after the thread ended on its own, so it has to cope with a finished
        // thread.
        WaitUntilStopped(preview);
        preview.Stop();
        EXPECT_FALSE(preview.Running());
        EXPECT_EQ(steps, c.steps);
        // At least one repaint per recorded step: every frame shown asks the desktop to repaint.
        EXPECT_GE(host.Count("REPAINT"), static_cast<int>(c.steps.size()));
    }
}

// The page stays Main, so the thread finds no Color page on its first check and ends before any
// wait.
TEST(LedPreviewTest, NotOnTheColorPageItEndsAtOnce) {
    PreviewInputs state;
    RecordingDesktop host;
    int waits = 0;
    LedPreview preview(state.currentPage, state.profile, state.applied, host,
                       [&](std::chrono::milliseconds) { return ++waits, true; });
    preview.StartUnlessRunning();
    WaitUntilStopped(preview);
    preview.Stop();
    EXPECT_EQ(waits, 0);
    EXPECT_FALSE(preview.Running());
}

// The wait blocks until release, so the first thread is still alive when the second
// StartUnlessRunning runs; the set of thread ids that reached the wait must end with one entry.
TEST(LedPreviewTest, EnteringTwiceQuicklyStartsOneThread) {
    PreviewInputs state;
    RecordingDesktop host;
    state.currentPage = Page::Color;
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::set<std::thread::id> threads;
    LedPreview preview(state.currentPage, state.profile, state.applied, host, [&](std::chrono::milliseconds) {
        std::unique_lock lock(mutex);
        threads.insert(std::this_thread::get_id());
        released.wait(lock, [&] { return release; });
        return true;
    });
    preview.StartUnlessRunning();
    preview.StartUnlessRunning();
    EXPECT_TRUE(preview.Running());
    // The first cycle reaches its wait, then the page is left.
    for (int i = 0; i < 500; ++i) {
        {
            // The set is read under the same mutex the wait function inserts under, so this poll
            // sees the insert.
            std::lock_guard lock(mutex);
            if (!threads.empty()) break;
        }
        std::this_thread::sleep_for(2ms);
    }
    // The page is left before the release, so when the wait returns the thread finds Main and ends
    // instead of starting another cycle.
    state.currentPage = Page::Main;
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    WaitUntilStopped(preview);
    preview.Stop();
    EXPECT_EQ(threads.size(), 1u);
    EXPECT_FALSE(preview.Running());
}

TEST(LedPreviewTest, StopEndsAWaitingThreadPromptly) {
    PreviewInputs state;
    RecordingDesktop host;
    state.currentPage = Page::Color;
    // No wait function is given, so the preview's own wait runs; Stop has to cut it short, within
    // the 500 ms the test allows.
    LedPreview preview(state.currentPage, state.profile, state.applied, host);
    preview.StartUnlessRunning();
    // 20 ms gives the thread time to reach its wait.
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    preview.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
    EXPECT_FALSE(preview.Running());
    // After the stop nothing starts again.
    preview.StartUnlessRunning();
    EXPECT_FALSE(preview.Running());
}

}  // namespace
}  // namespace zrv
