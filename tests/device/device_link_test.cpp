/*
 * Tests SharedHandle, which holds a shared HidHandle together with a version that changes on every
 * store. Watch returns the handle and the version as a pair. WaitForChange returns true once the
 * version differs from the one given, or false when the stop token is requested. Storing the same
 * handle or null again still counts as a change.
 */
#include "device/device_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stop_token>
#include <thread>

namespace zrv {
namespace {

using namespace std::chrono_literals;

// Accepts every feature report and fails every read; only its identity matters here.
class NullHandle : public HidHandle {
public:
    bool SetFeature(const uint8_t*, size_t) override { return true; }
    bool Read(uint8_t*, size_t) override { return false; }
    void Cancel() override {}
};

// A store between Watch and WaitForChange is not missed, whatever it stores.
TEST(SharedHandle, EveryStoreAfterWatchIsAChange) {
    SharedHandle slot;
    const auto handle = std::make_shared<NullHandle>();
    // Repeats one pointer and null twice, so a change is seen by version, not by value.
    const std::shared_ptr<HidHandle> stores[] = {handle, handle, nullptr, nullptr};
    for (const auto& stored : stores) {
        const auto seen = slot.Watch();
        slot = stored;
        EXPECT_TRUE(slot.WaitForChange(seen.version, {}));
        EXPECT_EQ(slot.Watch().handle, stored);
        EXPECT_NE(slot.Watch().version, seen.version);
    }
}

TEST(SharedHandle, AStoreWakesTheWaiter) {
    SharedHandle slot;
    const auto handle = std::make_shared<NullHandle>();
    const auto seen = slot.Watch();
    std::atomic<bool> woke{false};
    std::shared_ptr<HidHandle> after;
    std::jthread waiter([&] {
        woke = slot.WaitForChange(seen.version, {});
        after = slot.load();
    });
    // The store may also land before the wait begins; it is still seen, since the version was
    // taken first.
    std::this_thread::sleep_for(5ms);  // most likely waiting by now
    slot = handle;
    waiter.join();
    EXPECT_TRUE(woke);
    EXPECT_EQ(after, handle);
}

TEST(SharedHandle, AStopRequestWakesTheWaiter) {
    SharedHandle slot;
    std::stop_source stopped;
    // A stop already requested makes the call return false at once.
    stopped.request_stop();
    EXPECT_FALSE(slot.WaitForChange(slot.Watch().version, stopped.get_token()));

    std::atomic<bool> result{true};
    std::jthread waiter([&](std::stop_token stop) { result = slot.WaitForChange(slot.Watch().version, stop); });
    std::this_thread::sleep_for(5ms);
    waiter.request_stop();
    waiter.join();
    EXPECT_FALSE(result);
    // The slot stays empty after the stop.
    EXPECT_EQ(slot.load(), nullptr);
}

}  // namespace
}  // namespace zrv
