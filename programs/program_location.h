// The program's files for this process: the portable folder or the installed layout.
#pragma once

#include <string>

#include "app/program_paths.h"

namespace zrv {

// From the executable's path, the environment ($XDG_CONFIG_HOME, $HOME) and the
// installed data folder beside bin; the user folder is prepared (a failure is logged).
ProgramPaths LocateProgramFiles(const std::string& executable);
// The same paths, with nothing prepared.
ProgramPaths ResolveProgramFiles(const std::string& executable);

}  // namespace zrv
