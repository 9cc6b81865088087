#include "adapters/win32/win32_window_port.h"

#include <windows.h>

#include <string_view>
#include <utility>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_window.h"
#include "skin/canvas.h"

namespace zrv {

namespace {

// An exit that came while a box or dialog waits in its own loop (a removal of the mouse, a
// later start's quit) ends that loop too, with the answer that changes nothing.
BOOL CALLBACK CancelDialog(HWND window, LPARAM /*unused*/) {
    wchar_t name[16] = {};
    if (IsWindowVisible(window) && GetClassNameW(window, name, 16) > 0 && std::wstring_view(name) == L"#32770")
        PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return TRUE;
}

}  // namespace

Win32WindowPort::Win32WindowPort(Win32Window& window, Popups& popups) : window_(window), popups_(popups) {
    window_.SetHiddenSettledSink([this] { ReleaseWhileHidden(); });
}

Win32WindowPort::~Win32WindowPort() { window_.SetHiddenSettledSink(nullptr); }

void Win32WindowPort::SetWindowTitle(const std::string& title) {
    if (window_.Handle()) SetWindowTextW(window_.Handle(), WideFromUtf8(title).c_str());
}

void Win32WindowPort::DestroyWindow() {
    if (destroyed_) return;
    destroyed_ = true;
    popups_.CloseFunctionMenu();
    EndMenu();
    EnumThreadWindows(GetCurrentThreadId(), CancelDialog, 0);
    if (window_.Handle()) ::ShowWindow(window_.Handle(), SW_HIDE);
    // The window itself lives on, hidden, until the desktop goes: the loop ends here.
    PostQuitMessage(0);
}

void Win32WindowPort::ShowAndRestore() {
    if (destroyed_ || !window_.Handle()) return;
    activationToken_.clear();
    ::ShowWindow(window_.Handle(), SW_SHOW);
    ::ShowWindow(window_.Handle(), SW_RESTORE);
    SetForegroundWindow(window_.Handle());
}

void Win32WindowPort::ShowWindow() {
    if (!destroyed_ && window_.Handle()) ::ShowWindow(window_.Handle(), SW_SHOW);
}

void Win32WindowPort::ReleaseWhileHidden() {
    if (destroyed_ || !window_.Handle() || IsWindowVisible(window_.Handle())) return;
    popups_.CloseFunctionMenu();
    window_.ReleaseSurfaces();
    if (hiddenSink_) hiddenSink_();
}

void Win32WindowPort::SetWindowShape(const Region& shape, Size size) { window_.SetShape(shape, size); }

void Win32WindowPort::SetControlFont(Language language) {
    for (const auto& sink : fontSinks_) sink(language);
}

void Win32WindowPort::InvalidateWindow() { window_.InvalidateAll(); }
void Win32WindowPort::InvalidateRegion(const Region& region) { window_.Invalidate(region); }
void Win32WindowPort::UpdateWindow() { window_.PaintPending(); }
void Win32WindowPort::StartWindowDrag(Point p) { window_.StartDrag(p); }

void Win32WindowPort::MinimizeWindow() {
    if (window_.Handle()) ::ShowWindow(window_.Handle(), SW_MINIMIZE);
}

void Win32WindowPort::HideWindow() {
    if (!window_.Handle()) return;
    ::ShowWindow(window_.Handle(), SW_HIDE);
    // Queued: the hide may come from the window's own close or click, still on the stack.
    window_.PostHiddenSettled();
}

Point Win32WindowPort::WindowOrigin() const {
    POINT origin{0, 0};
    if (window_.Handle()) ClientToScreen(window_.Handle(), &origin);
    const double density = window_.Density();
    return {LayoutCoordinate(origin.x / density, density), LayoutCoordinate(origin.y / density, density)};
}

}  // namespace zrv
