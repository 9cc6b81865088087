/*
 * Runs X11ActiveWindow against a private Xvfb server with openbox as its window manager, then
 * activates two client windows of different classes with xdotool and checks that the reported
 * program follows them. Heard takes each report from the source's callback under its mutex and
 * wakes the test thread, which waits for a given class. Order matters: Xvfb prints its display
 * number, openbox starts, a helper client exits once the window manager is up, and only then is
 * the source started and are the windows made. A second test checks that Start reports failure
 * when no X server answers.
 */
#include "adapters/x11/x11_active_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

using e2e::ChildProcess;
using e2e::EnvironmentWith;
using e2e::kTimeout;

// What the source told, in order.
class Heard {
public:
    void Add(const ActiveProgram& program) {
        std::lock_guard lock(mutex_);
        programs_.push_back(program);
        // Wakes every thread blocked in WaitFor so that it checks the new last report again.
        changed_.notify_all();
    }
    // Waits for a report of a window with this class.
    bool WaitFor(const std::string& windowClass, std::chrono::milliseconds timeout = kTimeout) {
        std::unique_lock lock(mutex_);
        // Only the latest report counts, so a window that was told and then replaced by another no
        // longer satisfies the wait.
        return changed_.wait_for(lock, timeout,
                                 [&] { return !programs_.empty() && programs_.back().windowClass == windowClass; });
    }
    ActiveProgram Last() {
        std::lock_guard lock(mutex_);
        // Call only after a WaitFor has succeeded: with no report yet there is no last element to
        // return.
        return programs_.back();
    }
    // The classes told so far, for a failure's message.
    std::string Told() {
        std::lock_guard lock(mutex_);
        std::string told;
        for (const ActiveProgram& p : programs_) told += "[" + p.instance + "/" + p.windowClass + "] ";
        return told;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<ActiveProgram> programs_;
};

// Xvfb with openbox, which keeps _NET_ACTIVE_WINDOW, and two clients of different classes.
TEST(X11ActiveWindowTest, FollowsTheWindowManagersActiveWindow) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xdotool"})
        if (!std::filesystem::exists(tool)) GTEST_SKIP() << tool << " missing: install it (scripts/deps.sh)";
    // With -displayfd 1 Xvfb chooses a free display and writes its number on stdout, which
    // WaitForFirstLine reads.
    ChildProcess xvfb("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"}, EnvironmentWith({}),
                      "/");
    const auto number = xvfb.WaitForFirstLine(kTimeout);
    ASSERT_TRUE(number) << "Xvfb did not start";
    const std::string display = ":" + *number;
    const auto env = EnvironmentWith({"DISPLAY=" + display});
    ChildProcess wm("/usr/bin/openbox", {"--sm-disable"}, env, "/");
    const std::string client = (std::filesystem::path(test::BinDir()) / "zrv_x_client").string();
    // Exits with 0 once a window manager is running, which tells the test that openbox is ready.
    ChildProcess waiting(client, {"--wait-for-window-manager"}, env, "/");
    ASSERT_EQ(waiting.WaitForExit(kTimeout), 0) << "openbox did not start";

    Heard heard;
    X11ActiveWindow source(display);
    ASSERT_TRUE(source.Start([&heard](const ActiveProgram& p) { heard.Add(p); }));

    ChildProcess game(client, {"steam_app_1172470", "Steam_App_1172470", "game"}, env, "/");
    ASSERT_TRUE(game.WaitForLine("READY", kTimeout));
    ChildProcess editor(client, {"gedit", "Gedit", "editor"}, env, "/");
    ASSERT_TRUE(editor.WaitForLine("READY", kTimeout));

    // openbox names its check window before it takes activation requests, and xdotool's
    // --sync gives up silently: the request is repeated until the source tells the window.
    const auto activate = [&](const std::string& title, const std::string& windowClass) {
        for (auto end = std::chrono::steady_clock::now() + kTimeout; std::chrono::steady_clock::now() < end;) {
            // The title is anchored at both ends so that only the window with exactly that title
            // is activated.
            ChildProcess tool("/usr/bin/xdotool", {"search", "--sync", "--name", "^" + title + "$", "windowactivate"}, env, "/");
            tool.WaitForExit(kTimeout);
            // Each try waits up to one second for the report before xdotool is run again.
            if (heard.WaitFor(windowClass, std::chrono::seconds(1))) return true;
        }
        return false;
    };
    ASSERT_TRUE(activate("game", "Steam_App_1172470")) << heard.Told();
    EXPECT_EQ(heard.Last(), (ActiveProgram{"zrv_x_client", "steam_app_1172470", "Steam_App_1172470", "", false}));
    ASSERT_TRUE(activate("editor", "Gedit")) << heard.Told();
    EXPECT_EQ(heard.Last().instance, "gedit");
    // Going back to the first window must be reported again, not only the first switch.
    EXPECT_TRUE(activate("game", "Steam_App_1172470")) << heard.Told();

    source.Stop();
    source.Stop();  // twice is once
}

TEST(X11ActiveWindowTest, WithoutAnXServerItSaysSo) {
    // A display number for which no server is running.
    X11ActiveWindow source(":99999");
    EXPECT_FALSE(source.Start([](const ActiveProgram&) {}));
}

}  // namespace
}  // namespace zrv
