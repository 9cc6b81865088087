#include "adapters/win32/win32_window.h"

// After windows.h, which the header brings.
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_keys.h"
#include "adapters/win32/win32_region.h"
#include "ports/log.h"
#include "skin/canvas.h"

namespace zrv {

namespace {

constexpr wchar_t kClassName[] = L"ZRV_Vantix.MainWindow";
// The icon the program's resources carry.
constexpr int kIconResource = 159;
// Queued behind a hide: the hidden window's surfaces may go.
constexpr UINT kHiddenSettledMessage = WM_APP + 20;
// The program's own system commands (below 0xF000, low four bits free for the system).
constexpr UINT kAboutCommand = 0x0010;
constexpr UINT kAppProfilesCommand = 0x0020;

// A handle or pointer the system passes in a message's parameter.
template <typename T, typename Param>
T FromParam(Param value) {
    return reinterpret_cast<T>(value);  // NOLINT(performance-no-int-to-ptr): the system's own type pun
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = FromParam<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = FromParam<Win32Window*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->Handle() == window) return self->HandleMessage(message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

int DenseLength(int32_t length, double density) { return static_cast<int>(DenseRectOf({0, 0, length, 0}, density).right); }

}  // namespace

Point LayoutPointAt(int x, int y, double density) {
    return {LayoutCoordinate(x / density, density), LayoutCoordinate(y / density, density)};
}

double DensityOfDpi(UINT dpi) { return dpi > USER_DEFAULT_SCREEN_DPI ? dpi / double{USER_DEFAULT_SCREEN_DPI} : 1; }

Win32Window::Win32Window() {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    icon_ =
        static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);  // NOLINT: the system's resource id macro
    windowClass.hIcon = icon_;
    windowClass.lpszClassName = kClassName;
    // A second window of the class (a test's) finds it registered already.
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        LogWarning(LogArea::App, "cannot register the main window's class");
        return;
    }
    controlBackground_ = CreateSolidBrush(RGB(0, 0, 0));
    accessible_.elements = [this] { return AccessibleElements(); };
    accessible_.density = [this] { return density_; };
    accessible_.press = [this](const AccessibleElement& element) { PressElement(element.rect); };
    // Each monitor's own density, whatever the process declared: the skin has a dense image set.
    const DPI_AWARENESS_CONTEXT previous = SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    window_ = CreateWindowExW(WS_EX_APPWINDOW, kClassName, L"", WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, size_.width,
                              size_.height, nullptr, nullptr, instance, this);
    if (previous) SetThreadDpiAwarenessContext(previous);
    if (!window_) {
        LogWarning(LogArea::App, "cannot create the main window");
        return;
    }
    density_ = DensityOfDpi(GetDpiForWindow(window_));
    if (icon_) SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    ApplySize();
}

void Win32Window::Attach(WindowClient* client) {
    client_ = client;
    // Filled now, not only when it opens: Wine turns a window manager's close into SC_CLOSE
    // only while the system menu holds that item.
    if (window_) FillSystemMenu();
}

Win32Window::~Win32Window() {
    if (window_) {
        SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (controlBackground_) DeleteObject(controlBackground_);
}

void Win32Window::ApplySize() {
    if (!window_) return;
    SetWindowPos(window_, nullptr, 0, 0, DenseLength(size_.width, density_), DenseLength(size_.height, density_),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Window::ApplyShape() {
    if (!window_ || !shaped_) return;
    // The system owns the region from here on. An empty one hides the whole window (a null
    // one would lift the shape).
    const HRGN region = CreateDenseRegion(shape_, density_, false);
    if (region && !SetWindowRgn(window_, region, TRUE)) DeleteObject(region);
}

void Win32Window::SetShape(const Region& shape, Size size) {
    size_ = {std::max(size.width, 0), std::max(size.height, 0)};
    shape_ = shape;
    shaped_ = true;
    ApplySize();
    ApplyShape();
}

void Win32Window::Invalidate(const Region& region) {
    if (!window_) return;
    const HRGN dense = CreateDenseRegion(region, density_, true);
    if (!dense) return;
    InvalidateRgn(window_, dense, FALSE);
    DeleteObject(dense);
}

void Win32Window::InvalidateAll() {
    if (window_) InvalidateRect(window_, nullptr, FALSE);
}

void Win32Window::PaintPending() {
    if (window_ && IsWindowVisible(window_)) UpdateWindow(window_);
}

std::vector<AccessibleElement> Win32Window::AccessibleElements() const {
    if (!ClientActive()) return {};
    return client_->AccessibleElements();
}

void Win32Window::PressElement(const Rect& element) {
    if (!ClientActive()) return;
    const Point centre{element.x + element.width / 2, element.y + element.height / 2};
    lastPress_ = {DenseLength(centre.x, density_), DenseLength(centre.y, density_)};
    client_->OnMouseMove(centre);
    client_->OnButtonDown(centre);
    // No button is held: nothing to drag by.
    if (dragging_) {
        dragging_ = false;
        if (GetCapture() == window_) ReleaseCapture();
    }
    // The press may have ended the program or opened a dialog that did.
    if (ClientActive()) client_->OnButtonUp(centre);
    AnnounceAccessibleChanges();
}

void Win32Window::StartDrag(Point p) {
    if (!window_) return;
    // Where the press was, in physical pixels: the pointer keeps that place on the window.
    const Point last = LayoutPointAt(lastPress_.x, lastPress_.y, density_);
    dragOffset_ = last == p ? lastPress_ : POINT{DenseLength(p.x, density_), DenseLength(p.y, density_)};
    dragging_ = true;
    if (GetCapture() != window_) SetCapture(window_);
}

void Win32Window::ReleaseSurfaces() {
    if (window_ && IsWindowVisible(window_)) return;
    dragging_ = false;
    canvas_.Release();
}

void Win32Window::PostHiddenSettled() {
    if (window_) PostMessageW(window_, kHiddenSettledMessage, 0, 0);
}

Point Win32Window::LayoutPoint(LPARAM lParam) const {
    return LayoutPointAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), density_);
}

void Win32Window::AnnounceAccessibleChanges() {
    if (!readerListens_) return;
    std::vector<AccessibleElement> now = AccessibleElements();
    for (const AccessibleWinEvent& change : AccessibleWinEvents(announced_, now))
        NotifyAccessibleEvent(window_, change.event, change.index);
    announced_ = std::move(now);
}

void Win32Window::PaintInto(HDC dc) {
    if (IsIconic(window_)) {
        RECT client{};
        GetClientRect(window_, &client);
        FillRect(dc, &client, controlBackground_);
        const int w = GetSystemMetrics(SM_CXICON);
        const int h = GetSystemMetrics(SM_CYICON);
        if (icon_) DrawIconEx(dc, (client.right - w) / 2, (client.bottom - h) / 2, icon_, w, h, 0, nullptr, DI_NORMAL);
        return;
    }
    if (!client_) return;
    canvas_.SetDensity(density_);
    client_->Paint(canvas_);
    // The whole page went to the back buffer; it reaches the screen in one copy.
    canvas_.Present(dc, 0, 0);
}

void Win32Window::OnDpiChanged(UINT dpi, const RECT& suggested) {
    density_ = DensityOfDpi(dpi);
    // The suggested place, at our own size: the skin's size is fixed in layout pixels.
    SetWindowPos(window_, nullptr, suggested.left, suggested.top, DenseLength(size_.width, density_),
                 DenseLength(size_.height, density_), SWP_NOZORDER | SWP_NOACTIVATE);
    ApplyShape();
    InvalidateAll();
}

void Win32Window::OnMouseMove(LPARAM lParam, WPARAM wParam) {
    if (dragging_) {
        if (!(wParam & MK_LBUTTON)) return;
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window_, &screen);
        SetWindowPos(window_, nullptr, screen.x - dragOffset_.x, screen.y - dragOffset_.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    if (ClientActive()) client_->OnMouseMove(LayoutPoint(lParam));
}

void Win32Window::OnButtonDown(LPARAM lParam) {
    if (!ClientActive()) return;
    lastPress_ = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    // The moves and the release reach the window while the button is held, outside it too.
    SetCapture(window_);
    client_->OnButtonDown(LayoutPoint(lParam));
}

void Win32Window::OnButtonUp(LPARAM lParam) {
    if (dragging_) {
        // The move swallows the release, as a caption drag does.
        dragging_ = false;
        if (GetCapture() == window_) ReleaseCapture();
        return;
    }
    if (GetCapture() == window_) ReleaseCapture();
    if (ClientActive()) client_->OnButtonUp(LayoutPoint(lParam));
}

void Win32Window::OnRightButtonUp(LPARAM lParam) {
    POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(window_, &screen);
    // The event list's context menu hears every right release over the program's windows first.
    if (rightButtonUp_) rightButtonUp_(screen);
    if (!ClientActive() || !client_->OpensSystemMenuAt(LayoutPoint(lParam))) return;
    ShowSystemMenu(screen);
}

// True when the key was taken.
bool Win32Window::OnKeyDown(WPARAM key) {
    if (!client_) return false;
    const Key name = KeyOfVirtualKey(key, ShiftHeld());
    const bool taken = client_->FilterKey(name);
    // Tab and Shift+Tab belong to the program's focus order, never the system's.
    return taken || ((name == Key::Tab || name == Key::BackTab) && client_->Active());
}

void Win32Window::OnPowerBroadcast(WPARAM event) {
    if (event == PBT_APMSUSPEND) {
        resumed_ = false;
        return;
    }
    // A resume the user sees comes twice (automatic, then suspend's own): one re-apply.
    if (event != PBT_APMRESUMEAUTOMATIC && event != PBT_APMRESUMESUSPEND) return;
    if (resumed_) return;
    resumed_ = true;
    if (powerResume_) powerResume_();
}

// The system menu holds the program's items in the interface language, in the order the
// other systems show them; it is filled again each time it opens, after a language switch too.
void Win32Window::FillSystemMenu() {
    const HMENU menu = GetSystemMenu(window_, FALSE);
    if (!menu) return;
    while (GetMenuItemCount(menu) > 0)
        if (!DeleteMenu(menu, 0, MF_BYPOSITION)) break;
    if (!client_) return;
    const Texts& texts = client_->WindowTexts();
    AppendMenuW(menu, MF_STRING, SC_MINIMIZE, WideFromUtf8(texts.systemMenuMinimize).c_str());
    AppendMenuW(menu, MF_STRING, SC_CLOSE, WideFromUtf8(texts.systemMenuClose).c_str());
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, kAppProfilesCommand, WideFromUtf8(texts.appProfilesMenu).c_str());
    AppendMenuW(menu, MF_STRING, kAboutCommand, WideFromUtf8(texts.aboutMenu).c_str());
}

void Win32Window::ShowSystemMenu(POINT screen) {
    if (!window_ || !client_) return;
    FillSystemMenu();
    const HMENU menu = GetSystemMenu(window_, FALSE);
    if (!menu) return;
    // In front, so that a click elsewhere closes the menu.
    SetForegroundWindow(window_);
    const UINT chosen = static_cast<UINT>(
        TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen.x, screen.y, 0, window_, nullptr));
    PostMessageW(window_, WM_NULL, 0, 0);
    if (chosen != 0) OnSystemCommand(chosen);
}

void Win32Window::OnSystemCommand(UINT command) {
    if (!client_) return;
    switch (command & 0xFFF0) {
    case kAboutCommand: client_->OnSystemCommand(SystemCommand::About); break;
    case kAppProfilesCommand: client_->OnSystemCommand(SystemCommand::AppProfiles); break;
    case SC_MINIMIZE: client_->OnSystemCommand(SystemCommand::Minimize); break;
    case SC_CLOSE: client_->OnSystemCommand(SystemCommand::Close); break;
    default: break;
    }
}

LRESULT Win32Window::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        if (const HDC dc = BeginPaint(window_, &paint)) {
            PaintInto(dc);
            EndPaint(window_, &paint);
        }
        // Every change of page, language or profile repaints.
        AnnounceAccessibleChanges();
        return 0;
    }
    case WM_PRINTCLIENT: PaintInto(FromParam<HDC>(wParam)); return 0;
    // Every paint covers the whole page, so nothing is erased first.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: OnMouseMove(lParam, wParam); return 0;
    case WM_LBUTTONDOWN: OnButtonDown(lParam); return 0;
    case WM_LBUTTONUP: OnButtonUp(lParam); return 0;
    case WM_RBUTTONUP: OnRightButtonUp(lParam); return 0;
    case WM_CAPTURECHANGED:
        if (FromParam<HWND>(lParam) != window_) dragging_ = false;
        return 0;
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (OnKeyDown(wParam)) return 0;
        break;
    case WM_SYSKEYDOWN:
        if (wParam == VK_SPACE) {
            // Alt+Space: the system menu at the window's corner.
            POINT corner{0, 0};
            ClientToScreen(window_, &corner);
            ShowSystemMenu(corner);
            return 0;
        }
        if (OnKeyDown(wParam)) return 0;
        break;
    case WM_SYSCHAR:
        if (wParam == L' ') return 0;  // its menu was shown on the key's press
        break;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_KEYMENU:
            // Alt or F10 alone opens no menu mode: the program has no menu bar.
            if (lParam == L' ') {
                POINT corner{0, 0};
                ClientToScreen(window_, &corner);
                ShowSystemMenu(corner);
            }
            return 0;
        case kAboutCommand:
        case kAppProfilesCommand:
        case SC_MINIMIZE:
            // The task bar's button and its copy of the menu: the program decides.
            if (!ClientActive()) break;
            OnSystemCommand(static_cast<UINT>(wParam));
            return 0;
        default: break;
        }
        break;
    case WM_INITMENUPOPUP:
        if (HIWORD(lParam)) FillSystemMenu();  // the task bar's own opening of the system menu
        break;
    // A close never destroys the window: the program hides it to the tray; without a program
    // it only hides.
    case WM_CLOSE:
        if (ClientActive()) client_->OnClose();
        else ShowWindow(window_, SW_HIDE);
        return 0;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(icon_);
    case WM_DPICHANGED: OnDpiChanged(LOWORD(wParam), *FromParam<const RECT*>(lParam)); return 0;
    case WM_POWERBROADCAST: OnPowerBroadcast(wParam); return TRUE;
    // The program may end with the session; the end itself comes with WM_ENDSESSION.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
        if (wParam && endSession_) endSession_();
        return 0;
    case WM_GETOBJECT:
        // From the first question on, a reader listens: changes are announced.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT && !readerListens_) {
            readerListens_ = true;
            announced_ = AccessibleElements();
        }
        return AnswerGetObject(window_, wParam, lParam, accessible_);
    // The advanced page's edit fields and lists: white on black.
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
        const auto dc = FromParam<HDC>(wParam);
        SetTextColor(dc, RGB(255, 255, 255));
        SetBkColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(controlBackground_);
    }
    case kHiddenSettledMessage:
        if (hiddenSettled_) hiddenSettled_();
        return 0;
    default: break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace zrv
