// The next window the user clicks, where the desktop lets a program take the pointer for it (X11).
#pragma once

#include <functional>
#include <optional>

#include "core/active_program.h"

namespace zrv {

class WindowPicker {
public:
    // The clicked window's program; nothing when the user cancelled or the pick ended otherwise.
    using Done = std::function<void(const std::optional<ActiveProgram>&)>;
    virtual ~WindowPicker() = default;
    // Takes the pointer until the next click; done hears once, on a thread of the picker's
    // (never call Cancel from it). False, with done never called, when the pointer cannot be
    // had. A pick still running is cancelled first.
    virtual bool Pick(Done done) = 0;
    // Gives the pointer back; done is not called after this returns.
    virtual void Cancel() = 0;
};

}  // namespace zrv
