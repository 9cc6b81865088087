// The program's start when the user logs in (in the tray, with --hide); each system keeps
// the choice in its own place.
#pragma once

#include "core/result.h"

namespace zrv {

class Autostart {
public:
    virtual ~Autostart() = default;
    virtual bool Enabled() const = 0;
    // Turns the start at login on or off; turning off what is off succeeds.
    virtual Status Set(bool on) = 0;
};

}  // namespace zrv
