/*
 * Checks that ConfigHomeOf takes XDG_CONFIG_HOME only when it is absolute, otherwise home plus
 * /.config, and returns "" when neither is given.
 */
#include "adapters/linux/config_home.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(ProgramPathsTest, ConfigHomeFollowsXdgOnlyForAnAbsolutePath) {
    EXPECT_EQ(ConfigHomeOf("/x/cfg", "/home/u"), "/x/cfg");
    EXPECT_EQ(ConfigHomeOf("relative", "/home/u"), "/home/u/.config");
    EXPECT_EQ(ConfigHomeOf("", "/home/u"), "/home/u/.config");
    EXPECT_EQ(ConfigHomeOf(nullptr, "/home/u"), "/home/u/.config");
    EXPECT_EQ(ConfigHomeOf(nullptr, nullptr), "");
}

}  // namespace
}  // namespace zrv
