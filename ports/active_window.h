// Where the window in front comes from: the desktop tells, the program never asks again and again.
#pragma once

#include <functional>

#include "core/active_program.h"

namespace zrv {

// Whether the program hears which window is in front.
enum class ActiveWindowFollow {
    Followed,
    NotTold,              // this desktop tells no program
    NeedsShellExtension,  // GNOME: once the user enables our Shell extension
};

class ActiveWindowSource {
public:
    using Sink = std::function<void(const ActiveProgram&)>;
    virtual ~ActiveWindowSource() = default;
    // Starts following the desktop; the sink hears the window in front now and after each
    // change, on a thread of the source's. False when this desktop cannot tell.
    virtual bool Start(Sink sink) = 0;
    // The sink is not called after this returns.
    virtual void Stop() = 0;
    // After a Start that failed: the desktop would tell once the user enables our extension.
    virtual bool WaitsForShellExtension() const = 0;
};

}  // namespace zrv
