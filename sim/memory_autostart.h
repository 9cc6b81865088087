// The start at login kept in memory, off until set: for the controller where no real
// entry may be written (tests, benchmarks, picture tools).
#pragma once

#include "ports/autostart.h"

namespace zrv {

class MemoryAutostart : public Autostart {
public:
    bool Enabled() const override { return on_; }
    Status Set(bool on) override {
        on_ = on;
        return {};
    }

private:
    bool on_ = false;
};

}  // namespace zrv
