// A later start on a private headless sway: its launcher's activation token reaches the running
// program, whose window another window covers, and the compositor brings that window forward
// as far as its focus_on_window_activation allows.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/product.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "tests/support/test_paths.h"
#include "wayland/sway_test.h"
#include "x_session.h"
#ifdef ZRV_HAVE_VIRTUAL_INPUT
#include "wayland/activation_token.h"
#endif

namespace zrv::e2e {
namespace {

constexpr const char* kTargetId = "zrv_click_target";

class WaylandActivationE2eTest : public SwayTest {
protected:
    // No tray, and no token but the one given.
    std::vector<std::string> Environment(const std::string& token = {}) const {
        std::vector<std::string> env = sway_->ClientEnvironment();
        env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent");
        env.push_back("XDG_ACTIVATION_TOKEN=" + token);
        return env;
    }
    bool Focused(const char* appId) const {
        const auto view = sway_->View(appId);
        return view && view->focused;
    }
    // The middle of the output, where both tabs show their window.
    unsigned Middle() const {
        const auto screen = sway_->Grab();
        return screen ? screen->At(screen->width / 2, screen->height / 2) : 0;
    }

    ProgramFolder folder_{"ZRV_Vantix-sim", true};
};

#ifdef ZRV_HAVE_VIRTUAL_INPUT

// Both windows are tabs of one container, so the one behind is neither focused nor drawn.
// sway 1.7 focuses the window for a valid token under "focus" and "smart" (its workspace is
// shown) and only marks it urgent under "urgent", its default.
TEST_F(WaylandActivationE2eTest, ALaterStartsTokenBringsTheCoveredWindowForwardAsTheCompositorAllows) {
    ChildProcess target(test::BinDir() + "/zrv_click_target", {}, EnvironmentWith(Environment()), "/");
    ASSERT_TRUE(target.WaitForLine("SHOWN", kTimeout)) << "the click target did not start";
    ASSERT_TRUE(WaitUntil([&] { return sway_->View(kTargetId).has_value(); }));
    folder_.WriteConfig(test::kEnglishFactoryConfig);
    auto program = folder_.Start({}, Environment());
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    ASSERT_TRUE(WaitUntil([&] { return sway_->View(kAppId).has_value(); })) << "no window of the program";
    // A fixed-size window floats over the others; tiled, it takes a tab beside the target.
    ASSERT_TRUE(sway_->Command(std::string("[app_id=") + kAppId + "] floating disable"));
    ASSERT_TRUE(sway_->Command("layout tabbed"));

    struct Case {
        const char* policy;
        std::vector<std::string> args;
        bool focuses;
    };
    const Case cases[] = {{"focus", {}, true}, {"smart", {"--show"}, true}, {"urgent", {"--show"}, false}};
    std::vector<std::string> expected = test::kFactoryApply;
    expected.push_back("TRAY ADD Halvex Gaming Mouse");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        ASSERT_TRUE(sway_->Command(std::string("focus_on_window_activation ") + c.policy));
        ASSERT_TRUE(sway_->Command(std::string("[app_id=") + kTargetId + "] focus"));
        ASSERT_TRUE(WaitUntil([&] { return Middle() == kClickTargetColour; })) << "the target's tab is not in front";
        ASSERT_FALSE(Focused(kAppId));

        const std::optional<std::string> token = NewActivationToken(sway_->Socket());
        ASSERT_TRUE(token) << "sway issued no activation token";
        auto later = folder_.Start(c.args, Environment(*token));
        EXPECT_EQ(later->WaitForExit(kTimeout), 0);
        // Printed just before the SHOW of the same start.
        ASSERT_TRUE(program->WaitForLine("ACTIVATION " + *token, kTimeout));
        expected.push_back("ACTIVATION " + *token);
        expected.push_back("SHOW");

        if (c.focuses) {
            EXPECT_TRUE(WaitUntil([&] { return Focused(kAppId); })) << "the window did not take the focus";
            EXPECT_FALSE(Focused(kTargetId));
            // sway 1.7 keeps an activation's focus change pending until its next transaction,
            // which on a desktop the next key, click or window brings; here a command does.
            ASSERT_TRUE(sway_->Command("nop"));
            EXPECT_TRUE(WaitUntil([&] {
                const auto view = sway_->View(kAppId);
                return view && view->visible && Middle() != kClickTargetColour;
            })) << "the window's tab did not come to the front";
        } else {
            EXPECT_TRUE(WaitUntil([&] {
                const auto view = sway_->View(kAppId);
                return view && view->urgent;
            })) << "the window was not marked urgent";
            EXPECT_TRUE(Focused(kTargetId));
        }
    }

    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    for (const char* line : {"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"}) expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

#endif

}  // namespace
}  // namespace zrv::e2e
