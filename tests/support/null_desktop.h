// A desktop double that does nothing and answers as a user who never clicks (a tray holds the
// icon); posted work runs at once on the calling thread. For tests and benchmarks that need a
// desktop but watch none of it.
#pragma once

#include <chrono>
#include <functional>

#include "sim/headless_desktop.h"

namespace zrv::test {

class NullDesktop : public HeadlessDesktop, public UiThread {
public:
    NullDesktop() : HeadlessDesktop({}, true) {}
    Desktop AsDesktop() { return HeadlessDesktop::AsDesktop(*this); }

    void RequestRepaint() override {}
    void PostToWindowThread(std::function<void()> fn) override { fn(); }
    void PostToWindowThreadAfter(std::chrono::milliseconds /*delay*/, std::function<void()> fn) override { fn(); }
};

}  // namespace zrv::test
