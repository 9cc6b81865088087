/*
 * Runs the X11 window picker against a real X server. Each fixture starts a virtual Xvfb display,
 * the openbox window manager on it, and one test client window, then drives pointer and keyboard
 * through xdotool. Answers gathers the picker's callback results under a mutex so a test can wait
 * for them with a timeout instead of sleeping. The tests check four things: a left click names the
 * clicked client's program; a key or another button answers nothing; a running pick holds the
 * pointer against a second picker until Cancel; and an unreachable display makes Pick fail.
 */
#include "adapters/x11/x11_window_picker.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

using e2e::ChildProcess;
using e2e::EnvironmentWith;
using e2e::kTimeout;

// The answers a picker gave, in order.
class Answers {
public:
    // Notifies while holding the lock, so a waiter checking the size in WaitForAnswer sees the new
    // entry; notify_all wakes every waiter.
    void Add(const std::optional<ActiveProgram>& program) {
        std::lock_guard lock(mutex_);
        answers_.push_back(program);
        changed_.notify_all();
    }
    // Waits for the answer after the first `count`.
    std::optional<std::optional<ActiveProgram>> WaitForAnswer(size_t count, std::chrono::milliseconds timeout = kTimeout) {
        std::unique_lock lock(mutex_);
        // Waits until index count exists, so WaitForAnswer(0) yields the first answer and
        // WaitForAnswer(1) the second. The outer optional is empty on timeout and the inner one
        // for a pick that ended without a program, so callers check both levels.
        if (!changed_.wait_for(lock, timeout, [&] { return answers_.size() > count; })) return std::nullopt;
        return answers_[count];
    }
    size_t Count() {
        std::lock_guard lock(mutex_);
        return answers_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::optional<ActiveProgram>> answers_;
};

// Xvfb with openbox, which frames its clients, and one client; xdotool's input goes through
// the server like a real mouse's, so it meets the picker's grab.
class X11WindowPickerTest : public testing::Test {
protected:
    // Skips rather than fails when a tool is absent. Otherwise each process starts only after the
    // one it needs: the display first, then the manager on it, then the client that the manager
    // frames.
    void SetUp() override {
        for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xdotool"})
            if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " missing: install it (scripts/deps.sh)";
        // With -displayfd 1, Xvfb picks a free display number and writes it as its first stdout
        // line; a line "1" becomes display ":1".
        xvfb_.emplace("/usr/bin/Xvfb",
                      std::vector<std::string>{"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"},
                      EnvironmentWith({}), "/");
        const auto number = xvfb_->WaitForFirstLine(kTimeout);
        ASSERT_TRUE(number) << "Xvfb did not start";
        display_ = ":" + *number;
        env_ = EnvironmentWith({"DISPLAY=" + display_});
        wm_.emplace("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"}, env_, "/");
        const std::string client = (std::filesystem::path(test::BinDir()) / "zrv_x_client").string();
        // The assertion treats this run's exit code 0 as the window manager being up, before the
        // client that must be framed is started.
        ChildProcess waiting(client, {"--wait-for-window-manager"}, env_, "/");
        ASSERT_EQ(waiting.WaitForExit(kTimeout), 0) << "openbox did not start";
        // The first two arguments come back as the second and third fields of the picked
        // ActiveProgram; the last, game, is the window name ClickOnGame searches for.
        game_.emplace(client, std::vector<std::string>{"steam_app_1172470", "Steam_App_1172470", "game"}, env_, "/");
        ASSERT_TRUE(game_->WaitForLine("READY", kTimeout));
    }

    void Xdotool(const std::vector<std::string>& arguments) {
        ChildProcess tool("/usr/bin/xdotool", arguments, env_, "/");
        // EXPECT rather than ASSERT: a failed xdotool run is recorded, but the test continues to
        // its wait for an answer.
        EXPECT_EQ(tool.WaitForExit(kTimeout), 0);
    }
    // The button is xdotool's number: "1" is the click that picks, "3" the one that cancels; 20,20
    // is relative to the found window, so it lands inside it.
    void ClickOnGame(const std::string& button) {
        // Once the window manager has mapped it: a click before then lands on the root.
        Xdotool({"search", "--sync", "--onlyvisible", "--name", "^game$", "mousemove", "--window", "%1", "20", "20", "click",
                 button});
    }

    // Optional so SetUp can start them in order or skip first. Members are destroyed in reverse
    // order: game_, then wm_, then xvfb_.
    std::optional<ChildProcess> xvfb_, wm_, game_;
    std::string display_;
    std::vector<std::string> env_;
    Answers answers_;
};

TEST_F(X11WindowPickerTest, TheNextClickNamesTheFramedWindowsProgram) {
    X11WindowPicker picker(display_);
    ASSERT_TRUE(picker.Pick([this](const std::optional<ActiveProgram>& p) { answers_.Add(p); }));
    ClickOnGame("1");
    const auto answer = answers_.WaitForAnswer(0);
    ASSERT_TRUE(answer) << "no answer to the click";
    // The fields are the executable, the two names the client was started with, an empty fourth
    // field, and false because the window is not this program's own.
    EXPECT_EQ(*answer, (ActiveProgram{"zrv_x_client", "steam_app_1172470", "Steam_App_1172470", "", false}));

    // The pointer is free again: another client takes it.
    X11WindowPicker other(display_);
    EXPECT_TRUE(other.Pick([](const std::optional<ActiveProgram>&) {}));
}

// One picker serves both picks: after an answer, even an empty one, Pick can start again.
TEST_F(X11WindowPickerTest, AKeyOrAnotherButtonCancels) {
    X11WindowPicker picker(display_);
    const auto record = [this](const std::optional<ActiveProgram>& p) { answers_.Add(p); };
    ASSERT_TRUE(picker.Pick(record));
    Xdotool({"key", "Escape"});
    const auto byKey = answers_.WaitForAnswer(0);
    ASSERT_TRUE(byKey);
    EXPECT_FALSE(*byKey);

    ASSERT_TRUE(picker.Pick(record));
    ClickOnGame("3");
    // The second pick's answer comes after the first, hence index 1.
    const auto byButton = answers_.WaitForAnswer(1);
    ASSERT_TRUE(byButton);
    EXPECT_FALSE(*byButton);
}

// While one picker holds the pointer no other can pick; Cancel gives it back without an answer.
TEST_F(X11WindowPickerTest, ThePointerIsHeldUntilCancelWhichAnswersNothing) {
    X11WindowPicker picker(display_);
    ASSERT_TRUE(picker.Pick([this](const std::optional<ActiveProgram>& p) { answers_.Add(p); }));
    X11WindowPicker other(display_);
    // Pick returns false at once while another picker holds the pointer.
    EXPECT_FALSE(other.Pick([](const std::optional<ActiveProgram>&) {}));
    picker.Cancel();
    picker.Cancel();  // twice is once
    // Cancel calls no callback, so nothing was recorded.
    EXPECT_EQ(answers_.Count(), 0U);
    EXPECT_TRUE(other.Pick([](const std::optional<ActiveProgram>&) {}));
}

TEST(X11WindowPickerWithoutXTest, PicksNothing) {
    // With no server on this display, Pick returns false.
    X11WindowPicker picker(":99999");
    EXPECT_FALSE(picker.Pick([](const std::optional<ActiveProgram>&) {}));
}

}  // namespace
}  // namespace zrv
