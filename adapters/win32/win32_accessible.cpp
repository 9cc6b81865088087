#include "adapters/win32/win32_accessible.h"

namespace zrv {

// Until the elements are offered, the system's default object answers.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, const AccessibleWindowSource& /*source*/) {
    return DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
}

void NotifyAccessibleEvent(HWND /*window*/, DWORD /*event*/, int /*index*/) {}

}  // namespace zrv
