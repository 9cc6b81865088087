#include "app/active_program_slot.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace zrv {
namespace {

ActiveProgram Program(const std::string& appId) { return {"", "", "", appId, false}; }

TEST(ActiveProgramSlotTest, ANewerWindowReplacesTheWaitingOneAndOnlyTheFirstPosts) {
    ActiveProgramSlot slot;
    EXPECT_EQ(slot.Take(), std::nullopt);
    EXPECT_TRUE(slot.Put(Program("a")));
    EXPECT_FALSE(slot.Put(Program("b")));
    EXPECT_FALSE(slot.Put(Program("c")));
    EXPECT_EQ(slot.Take(), Program("c"));
    EXPECT_EQ(slot.Take(), std::nullopt);
    EXPECT_TRUE(slot.Put(Program("d")));  // taken: the next one posts again
}

// A desktop's thread floods while the window thread takes: every post finds a window, and
// the last one put is the last one taken.
TEST(ActiveProgramSlotTest, AFloodPostsNoMoreThanItIsTakenAndEndsOnTheLatest) {
    ActiveProgramSlot slot;
    int posts = 0;
    std::thread desktop([&] {
        for (int i = 0; i <= 100000; ++i) posts += slot.Put(Program(std::to_string(i))) ? 1 : 0;
    });
    int takes = 0;
    std::optional<ActiveProgram> last;
    while (last != Program("100000")) {
        if (auto program = slot.Take()) {
            ++takes;
            last = std::move(program);
        }
    }
    desktop.join();
    EXPECT_EQ(last, Program("100000"));
    EXPECT_EQ(slot.Take(), std::nullopt);
    EXPECT_EQ(posts, takes);  // each post had its own take, never two waiting at once
}

}  // namespace
}  // namespace zrv
