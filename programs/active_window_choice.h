// The source of the window in front that this desktop session offers.
#pragma once

#include <memory>

#include "ports/active_window.h"
#include "ports/window_picker.h"

namespace zrv {

// From the session's variables; null where the desktop tells no program which window is in front.
std::unique_ptr<ActiveWindowSource> ActiveWindowSourceOfSession();

// Where the next click can name a program: sessions whose window in front comes from X11;
// null elsewhere (a Wayland client cannot take the pointer from the others).
std::unique_ptr<WindowPicker> WindowPickerOfSession();

}  // namespace zrv
