// What an executable adds around the program's life (the simulation's printing ports, its
// input reader, its last line), the same on every system's desktop.
#pragma once

#include <functional>

#include "ports/desktop.h"

namespace zrv {

class ProgramController;

struct ProgramHooks {
    // The ports the program uses, from the desktop's own (the simulation puts printing ones in
    // front); by default the desktop's own. Those it gives must outlive `stopping`.
    std::function<Desktop(const Desktop& desktop)> desktop;
    // After a successful start-up, before the event loop.
    std::function<void(ProgramController&)> started;
    // After the event loop, while the window still exists.
    std::function<void()> stopping;
    // Last, only in the instance that ran (not in one that handed over to the first).
    std::function<void()> ended;
};

}  // namespace zrv
