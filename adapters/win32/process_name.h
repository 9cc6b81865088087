// Which program a process runs, as the application rules name it: its executable's file name.
#pragma once

#include <string>

namespace zrv {

// The file name of the process's executable ("notepad.exe"); empty when it cannot be read
// (the process ended, or the system keeps it from us).
std::string ExecutableNameOf(unsigned long processId);

}  // namespace zrv
