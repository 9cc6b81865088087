// The composition of the program on the Qt desktop, shared by the real and the simulated executable.
#pragma once

#include <functional>
#include <memory>

#include "app/program_hooks.h"
#include "ports/desktop.h"
#include "ports/hid.h"
#include "ports/system_settings.h"

namespace zrv {

class ActiveWindowSource;
class WindowPicker;

// Single instance, start-up, the event loop and the end. Device notifications of hid
// are handled on the window thread. Returns the process's exit code.
// activeWindow, when there is one, tells the window in front for the application profiles,
// and picker, when there is one, names the program of the next window the user clicks.
int RunDesktopProgram(int argc, char** argv, HidSystem& hid, SystemSettings& os, const ProgramHooks& hooks = {},
                      ActiveWindowSource* activeWindow = nullptr, WindowPicker* picker = nullptr);

}  // namespace zrv
