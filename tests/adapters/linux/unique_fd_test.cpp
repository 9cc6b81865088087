/*
 * Tests UniqueFd's ownership of a file descriptor, using the ends of fresh pipes as descriptors
 * and fcntl to see whether each is still open. It covers closing on destruction, the empty state
 * holding -1, moves that hand the descriptor on without closing it twice, and Release, which hands
 * it back without closing.
 */
#include "adapters/linux/unique_fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

namespace zrv {
namespace {

// F_GETFD fails with -1 on a descriptor that is not open.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// Both ends of a fresh pipe, each owned by the caller.
std::pair<int, int> Pipe() {
    int ends[2] = {-1, -1};
    // EXPECT, not ASSERT: gtest's ASSERT macros only work in functions that return void.
    EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    return {ends[0], ends[1]};
}

TEST(UniqueFd, ClosesWhenItGoesAway) {
    const auto [r, w] = Pipe();
    {
        const UniqueFd reader(r);
        EXPECT_TRUE(reader.Valid());
        EXPECT_EQ(reader.Get(), r);
        EXPECT_TRUE(IsOpen(r));
    }
    // The owner's destructor closed r; w is still open and is closed by hand.
    EXPECT_FALSE(IsOpen(r));
    ::close(w);
}

TEST(UniqueFd, EmptyOwnsNothing) {
    UniqueFd none;
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(none.Get(), -1);
    none.Reset();  // nothing to close
    EXPECT_EQ(UniqueFd(-1).Release(), -1);
}

TEST(UniqueFd, MovingHandsTheDescriptorOnAndClosesItOnce) {
    const auto [r, w] = Pipe();
    UniqueFd first(r);
    UniqueFd second(std::move(first));
    EXPECT_FALSE(first.Valid());
    EXPECT_EQ(second.Get(), r);
    // The moved-from owner holds -1, so replacing it closes nothing and r stays open.
    first = UniqueFd();  // destroying the moved-from owner closes nothing
    EXPECT_TRUE(IsOpen(r));

    // Taking another descriptor closes the one held before.
    UniqueFd third(w);
    third = std::move(second);
    // Move-assigning into third closed the w it held before taking r.
    EXPECT_FALSE(IsOpen(w));
    EXPECT_TRUE(IsOpen(r));
    EXPECT_EQ(third.Get(), r);
    third.Reset();
    EXPECT_FALSE(IsOpen(r));
    EXPECT_FALSE(third.Valid());
}

TEST(UniqueFd, ReleaseGivesUpOwnershipWithoutClosing) {
    const auto [r, w] = Pipe();
    int released = -1;
    {
        UniqueFd owner(r);
        released = owner.Release();
        EXPECT_FALSE(owner.Valid());
    }
    EXPECT_EQ(released, r);
    // Still open after its owner went away, so the test closes both ends itself.
    EXPECT_TRUE(IsOpen(r));
    ::close(r);
    ::close(w);
}

}  // namespace
}  // namespace zrv
