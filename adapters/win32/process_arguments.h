// The command line as Windows keeps it (UTF-16), in UTF-8: main's argv is in the ANSI code page.
#pragma once

#include <string>
#include <vector>

namespace zrv {

// The arguments after the program's own name.
std::vector<std::string> ProcessArguments();

}  // namespace zrv
