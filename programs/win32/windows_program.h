// The composition of the program on Windows: the single instance, start-up, the message
// loop and the end. The desktop's ports are the caller's (the simulated program's print and
// show nothing).
#pragma once

#include <string>
#include <vector>

#include "app/program_hooks.h"
#include "app/program_paths.h"
#include "ports/clock.h"
#include "ports/hid.h"
#include "ports/system_settings.h"

namespace zrv {

// Where this executable's files are (the user folder made and filled only by RunWindowsProgram).
ProgramPaths WindowsProgramPaths();

// args are the arguments after the program's name, in UTF-8. Returns the exit code.
int RunWindowsProgram(const std::vector<std::string>& args, HidSystem& hid, SystemSettings& os, Clock& clock,
                      const ProgramHooks& hooks = {});

}  // namespace zrv
