// Which program a process runs, as the desktops name windows by their process.
#pragma once

#include <string>

namespace zrv {

// The file name of the process's executable (/proc/<pid>/exe); empty when it cannot be read.
std::string ExecutableNameOf(int pid);

}  // namespace zrv
