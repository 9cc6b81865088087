// What an X11 startup notification id says: the launch's time and the message that ends the
// launch's feedback.
#include "adapters/x11/x11_activation.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(X11ActivationTest, TheLaunchTimeComesFromTheIdsTimePart) {
    struct Case {
        const char* id;
        std::optional<uint32_t> time;
    };
    const Case cases[] = {
        {"kde-launcher-1234-host-0_TIME1700", 1700},
        {"gnome-shell/zrv/2-3-host_TIME4294967295", 4294967295u},
        {"a_TIME1_TIME22", 22},  // the last one: the time ends the id
        {"no-time-here", std::nullopt},
        {"x_TIME", std::nullopt},
        {"x_TIMEabc", std::nullopt},
        {"x_TIME4294967296", std::nullopt},  // beyond an X time
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LaunchTimeOf(c.id), c.time) << c.id;
}

TEST(X11ActivationTest, TheRemoveMessageQuotesAnIdThatNeedsIt) {
    struct Case {
        const char* id;
        const char* message;
    };
    const Case cases[] = {
        {"launcher-42_TIME1234", "remove: ID=launcher-42_TIME1234"},
        {"with blank", R"(remove: ID="with blank")"},
        {R"(q"u\te)", R"(remove: ID="q\"u\\te")"},
    };
    for (const Case& c : cases) EXPECT_EQ(StartupRemoveMessage(c.id), c.message) << c.id;
}

}  // namespace
}  // namespace zrv
