// Keys typed anywhere on the desktop while a macro is being recorded.
#pragma once

#include <cstdint>
#include <functional>

namespace zrv {

struct CapturedKey {
    uint8_t virtualKey = 0;  // the program's key code
    bool down = false;
};

class KeyboardCapture {
public:
    virtual ~KeyboardCapture() = default;
    // Every key goes to sink (on the window thread) and no longer reaches other programs,
    // until Stop. False when the desktop refuses a capture; keys then reach the sink only
    // while the window has the focus.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the adapters keep the sink
    virtual bool Start(std::function<void(CapturedKey)> sink) = 0;
    virtual void Stop() = 0;
};

}  // namespace zrv
