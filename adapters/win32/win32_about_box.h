// The About box: its text, one check box for each switch, and OK.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ports/dialogs.h"

namespace zrv {

// Modal over owner (which may be null); the check boxes' states when it closed, by OK,
// Escape or its close box alike, in their order.
std::vector<bool> RunAboutBox(HWND owner, const std::string& caption, const std::string& text,
                              const std::vector<AboutSwitch>& switches);

}  // namespace zrv
