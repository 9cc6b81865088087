/*
 * Gives each skinned popup its borderless window and converts positions between screen pixels and
 * layout pixels. Create registers the shared window class on first use and passes the object as
 * creation data. Procedure stores the object in the window's user data at WM_NCCREATE and sends
 * later messages to the object's OnMessage. The destructor clears that user data before destroying
 * the window, so messages sent during destruction get default handling instead of reaching the
 * object. Subclasses draw through Paint, for both WM_PAINT and WM_PRINTCLIENT.
 */
#include "adapters/win32/win32_popup_window.h"

#include <algorithm>

#include "skin/canvas.h"

namespace zrv {
namespace {

constexpr wchar_t kClassName[] = L"ZRV_Vantix.Popup";

// Only the first call registers; later calls find the class and return its name, and the procedure
// they pass is not used.
const wchar_t* PopupClass(WNDPROC procedure) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW known{};
    known.cbSize = sizeof known;
    if (GetClassInfoExW(instance, kClassName, &known)) return kClassName;
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = procedure;
    c.hInstance = instance;
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);  // NOLINT: the system's own resource macro
    c.lpszClassName = kClassName;
    RegisterClassExW(&c);
    return kClassName;
}

}  // namespace

// Without a window the system DPI is used. For example, 144 DPI gives 1.5, and 72 DPI is raised to
// 1.
double DensityOf(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : GetDpiForSystem();
    return std::max(1.0, static_cast<double>(dpi) / USER_DEFAULT_SCREEN_DPI);
}

POINT ScreenPointOf(Point layout, double density) {
    return {static_cast<LONG>(DenseEdge(layout.x, density)), static_cast<LONG>(DenseEdge(layout.y, density))};
}

Point LayoutPointAt(LPARAM clientPosition, double density) {
    // Signed: a captured pointer left or above the window gives negative positions.
    const auto x = static_cast<short>(LOWORD(clientPosition));
    const auto y = static_cast<short>(HIWORD(clientPosition));
    // The client position is divided by the density before LayoutCoordinate, so x 30 at density
    // 1.5 gives 20.
    return {LayoutCoordinate(x / density, density), LayoutCoordinate(y / density, density)};
}

Win32PopupWindow::~Win32PopupWindow() {
    if (!window_) return;
    SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
}

void Win32PopupWindow::Create(HWND owner, const RECT& screen, bool activates) {
    // The tool-window style keeps the popup off the taskbar.
    const DWORD exStyle = WS_EX_TOOLWINDOW | (activates ? 0 : WS_EX_NOACTIVATE);
    window_ = CreateWindowExW(exStyle, PopupClass(Procedure), L"", WS_POPUP, screen.left, screen.top, screen.right - screen.left,
                              screen.bottom - screen.top, owner, nullptr, GetModuleHandleW(nullptr), this);
}

LRESULT Win32PopupWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: return 1;  // every paint covers the whole popup
    case WM_PAINT: {
        PAINTSTRUCT ps;
        if (HDC dc = BeginPaint(window_, &ps)) {
            Paint(dc);
            EndPaint(window_, &ps);
        }
        return 0;
    }
    case WM_PRINTCLIENT: Paint(reinterpret_cast<HDC>(wParam)); return 0;  // NOLINT: the message's own type pun
    default: return DefWindowProcW(window_, message, wParam, lParam);
    }
}

LRESULT CALLBACK Win32PopupWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE arrives inside CreateWindowExW, so window_ is set here before Create's call
    // returns. Messages that come before it find no user data and get default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);  // NOLINT: the system's own type pun
        auto* self = static_cast<Win32PopupWindow*>(create->lpCreateParams);
        self->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<Win32PopupWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));  // NOLINT: as above
    // The object may be gone once OnMessage returns (a popup that closed itself).
    return self ? self->OnMessage(message, wParam, lParam) : DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zrv
