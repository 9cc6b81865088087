// The window's key filter's names of Windows' virtual keys.
#pragma once

#include <windows.h>

#include "ports/window.h"

namespace zrv {

// Key::Other for the keys the filter does not know; Shift turns Tab into BackTab.
Key KeyOfVirtualKey(WPARAM key, bool shift);

// Whether Shift is down for the message being handled.
bool ShiftHeld();

}  // namespace zrv
