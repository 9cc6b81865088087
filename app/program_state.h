// What the program holds while it runs: where its files are, the mouse, what the window shows,
// the skin, the profile being edited and the macros being worked on.
#pragma once

#include <utility>

#include "app/device_state.h"
#include "app/interface_state.h"
#include "app/program_paths.h"
#include "app/window_skin.h"
#include "app/working_macros.h"
#include "config/live_profile.h"

namespace zrv {

struct ProgramState {
    explicit ProgramState(ProgramPaths programPaths) : paths(std::move(programPaths)) {}

    const ProgramPaths paths;
    DeviceState device;
    InterfaceState ui;
    WindowSkin skin;
    LiveProfile profile;
    WorkingMacros macros;
};

}  // namespace zrv
