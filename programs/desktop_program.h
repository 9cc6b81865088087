// The composition of the program on the Qt desktop, shared by the real and the simulated executable.
#pragma once

#include <functional>
#include <memory>

#include "ports/desktop.h"
#include "ports/hid.h"
#include "ports/system_settings.h"

namespace zrv {

class ActiveWindowSource;
class ProgramController;
class WindowPicker;

struct DesktopHooks {
    // The ports the program uses, from the Qt desktop's (the simulation puts printing ones in
    // front); by default the Qt desktop's own. Those it gives must outlive `stopping`.
    std::function<Desktop(const Desktop& qt)> desktop;
    // After a successful start-up, before the event loop.
    std::function<void(ProgramController&)> started;
    // After the event loop, while the window still exists.
    std::function<void()> stopping;
    // Last, only in the instance that ran (not in one that handed over to the first).
    std::function<void()> ended;
};

// Single instance, start-up, the event loop and the end. Device notifications of hid
// are handled on the window thread. Returns the process's exit code.
// activeWindow, when there is one, tells the window in front for the application profiles,
// and picker, when there is one, names the program of the next window the user clicks.
int RunDesktopProgram(int argc, char** argv, HidSystem& hid, SystemSettings& os, const DesktopHooks& hooks = {},
                      ActiveWindowSource* activeWindow = nullptr, WindowPicker* picker = nullptr);

}  // namespace zrv
