/*
 * Turns the virtual keys the window's key filter knows into Key values, and reads Shift's state.
 */
#include "adapters/win32/win32_keys.h"

namespace zrv {

Key KeyOfVirtualKey(WPARAM key, bool shift) {
    switch (key) {
    case VK_ESCAPE: return Key::Escape;
    case VK_RETURN: return Key::Enter;
    case VK_F10: return Key::F10;
    case VK_TAB: return shift ? Key::BackTab : Key::Tab;
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_SPACE: return Key::Space;
    default: return Key::Other;
    }
}

// A negative value means the high bit is set, so Shift is down.
bool ShiftHeld() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace zrv
