// What the simulated program does with each line of its standard input: the mouse's input
// reports and unplugging, the answer to the next file dialog, a tray menu click and a key of
// a running capture (those two on the window thread). The same on every system.
#pragma once

#include <functional>

#include "sim/printing_desktop.h"
#include "sim/sim_hid.h"
#include "sim/sim_input.h"

namespace zrv {

// Both must outlive the function.
std::function<void(const SimCommand&)> SimCommandActions(SimHidSystem& hid, PrintingDesktop& printing);

}  // namespace zrv
