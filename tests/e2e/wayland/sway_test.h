// The fixture of the Wayland end-to-end tests: a private headless sway whose seat has the
// virtual pointer and keyboard, skipped where sway, grim or the Wayland protocols' tools are
// missing.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tests/e2e/wayland/sway_session.h"
#ifdef ZRV_HAVE_VIRTUAL_INPUT
#include "tests/e2e/wayland/virtual_input.h"
#endif

namespace zrv::e2e {

// zrv_click_target's fill, the window the tests put behind or beside the program's.
inline constexpr unsigned kClickTargetColour = 0x20C040;

class SwayTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingWaylandTool()) GTEST_SKIP() << *missing;
#ifndef ZRV_HAVE_VIRTUAL_INPUT
        GTEST_SKIP() << "built without wayland-client and wayland-scanner (scripts/deps.sh installs them)";
#else
        sway_ = std::make_unique<PrivateSway>(PrivateSway::kWidth, PrivateSway::kHeight, Scale());
        ASSERT_TRUE(sway_->Started()) << "sway did not start";
        // Held for the whole test: without a keyboard on the seat Qt loses the focus between keys.
        input_ = std::make_unique<VirtualInput>(sway_->Socket(), sway_->Width(), sway_->Height());
        ASSERT_TRUE(input_->Ready()) << input_->Error();
#endif
    }
    // The output's scale; a test class may ask for another.
    virtual int Scale() const { return 1; }
    // After SetUp: whether a test may go on.
    bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }

    std::unique_ptr<PrivateSway> sway_;
#ifdef ZRV_HAVE_VIRTUAL_INPUT
    std::unique_ptr<VirtualInput> input_;
#endif
};

}  // namespace zrv::e2e
