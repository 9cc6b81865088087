// The command line's actions that need no window: help, version, the profile table, the
// application profiles' list, and an export or a rule's change while no instance runs.
#pragma once

#include <optional>
#include <string>

#include "app/command_line.h"
#include "app/program_paths.h"

namespace zrv {

// Files made absolute against the working folder (a running instance has its own). Returns
// the exit code when the action is done here, nullopt when the window must act.
std::optional<int> RunWithoutWindow(CommandLine& command, const std::string& programName, const ProgramPaths& paths);

// A command done on the files while nothing runs: --export writes the current profile as the
// settings file holds it, --app-profile changes the rules file. Returns the exit code.
int RunOnFiles(const CommandLine& command, const std::string& programName, const ProgramPaths& paths);

// A first start (no instance runs) whose command needs no window: nothing more to do, or done
// on the files. Returns its exit code; nullopt when the window must run.
std::optional<int> RunFirstWithoutWindow(const CommandLine& command, const std::string& programName, const ProgramPaths& paths);

}  // namespace zrv
