/*
 * Checks that ExecutableNameOf gives the test binary's file name for its own process and an empty
 * string for 0, -1 and a process ID with no process.
 */
#include "adapters/linux/process_name.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace zrv {
namespace {

TEST(ProcessNameTest, AnExecutableIsNamedByItsFileName) {
    EXPECT_EQ(ExecutableNameOf(getpid()), "zrv_adapters_linux_tests");
    EXPECT_EQ(ExecutableNameOf(0), "");
    EXPECT_EQ(ExecutableNameOf(-1), "");
    EXPECT_EQ(ExecutableNameOf(1 << 30), "");  // no such process
}

}  // namespace
}  // namespace zrv
