// The tray icon on a private headless sway, through a panel on a private session bus that asks
// the program for its own menu, as swaybar does: a Wayland client cannot place a menu at the
// icon, so the request shows the main window and no menu opens anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "core/product.h"
#include "program_folder.h"
#include "session_bus.h"
#include "status_notifier_panel.h"
#include "tests/support/factory_trace.h"
#include "wayland/sway_test.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

// The program has printed SHOW count times.
bool WaitForShows(ChildProcess& program, long count) {
    return program.WaitForLines(
        [count](const std::vector<std::string>& lines) { return std::ranges::count(lines, "SHOW") >= count; }, kTimeout);
}

class WaylandTrayE2eTest : public SwayTest {
protected:
    void SetUp() override {
        if (const auto missing = MissingPanel()) GTEST_SKIP() << *missing;
        SwayTest::SetUp();
        if (!Ready()) return;
        bus_ = std::make_unique<PrivateSessionBus>();
        ASSERT_TRUE(bus_->Started()) << "dbus-daemon did not start";
    }

    std::vector<std::string> Environment() const {
        std::vector<std::string> env = sway_->ClientEnvironment();
        env.push_back(bus_->Variable());
        return env;
    }
    std::vector<SwayView> ProgramViews() const {
        std::vector<SwayView> views = sway_->Views();
        std::erase_if(views, [](const SwayView& view) { return view.appId != kAppId; });
        return views;
    }

    ProgramFolder folder_{"ZRV_Vantix-sim", true};
    std::unique_ptr<PrivateSessionBus> bus_;
};

#ifdef ZRV_HAVE_VIRTUAL_INPUT

// The window hidden, the request maps the main window alone (no full-screen menu window); with
// the window shown, the screen stays as it was (no menu at the pointer, away from the icon).
TEST_F(WaylandTrayE2eTest, TheHostsMenuRequestShowsTheWindowAndOpensNoMenu) {
    auto panel = StartPanel(*bus_);
    folder_.WriteConfig(test::kEnglishFactoryConfig);
    auto program = folder_.Start({"--hide"}, Environment());
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    ASSERT_TRUE(panel->WaitForLine("ITEM 1", kTimeout)) << "the icon never registered";
    EXPECT_TRUE(sway_->Views().empty());

    panel->WriteLine("CONTEXT");
    ASSERT_TRUE(panel->WaitForLine("DONE", kTimeout));
    ASSERT_TRUE(WaitUntil([&] { return !ProgramViews().empty(); })) << "no window came";
    const std::vector<SwayView> shown = ProgramViews();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(shown[0].width, 800) << "a window other than the main window came";
    ASSERT_EQ(shown[0].height, 600);
    EXPECT_EQ(sway_->Views().size(), 1u);
    ASSERT_TRUE(WaitForShows(*program, 1));

    // The pointer rests in the window, where a menu at the pointer would open.
    const int middleX = shown[0].x + 400, middleY = shown[0].y + 300;
    input_->MoveTo(middleX, middleY);
    // Painted (the skin, not the background beside it) and settled.
    Screen before, last;
    ASSERT_TRUE(WaitUntil([&] {
        last = std::exchange(before, sway_->Grab().value_or(Screen{}));
        return before.width > 0 && before.pixels == last.pixels && before.At(middleX, middleY) != before.At(5, 5);
    }));
    panel->WriteLine("CONTEXT");
    EXPECT_TRUE(WaitForShows(*program, 2)) << "the request did not show the window";
    // A menu would map within a few frames of the request.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::optional<Screen> after = sway_->Grab();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->pixels == before.pixels) << "the screen changed after the request";
    EXPECT_EQ(sway_->Views().size(), 1u);

    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = test::kFactoryApply;
    for (const char* line :
         {"TRAY ADD Halvex Gaming Mouse", "SHOW", "SHOW", "TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
        expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

#endif

}  // namespace
}  // namespace zrv::e2e
