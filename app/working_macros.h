// The macros the program works on and the file of the interface language they are saved to.
#pragma once

#include <string>

#include "macro/macro_table.h"

namespace zrv {

struct WorkingMacros {
    MacroTable table;
    std::string filePath;
};

}  // namespace zrv
