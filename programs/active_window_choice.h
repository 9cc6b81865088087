// The source of the window in front that this desktop session offers.
#pragma once

#include <memory>

#include "ports/active_window.h"

namespace zrv {

// From the session's variables; null where the desktop tells no program which window is in front.
std::unique_ptr<ActiveWindowSource> ActiveWindowSourceOfSession();

}  // namespace zrv
