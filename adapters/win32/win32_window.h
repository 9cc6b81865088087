// The skinned main window on Windows: a borderless top-level window shaped by the mask, painted
// from the back buffer the page painter composes, and every pointer and key event handed to
// the client. It runs on the thread that made it, at that monitor's density (per-monitor DPI):
// the client sees layout pixels, the system physical ones.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "adapters/win32/win32_accessible.h"
#include "adapters/win32/win32_canvas.h"
#include "core/region.h"
#include "skin/window_client.h"

namespace zrv {

class Win32Window {
public:
    // Hidden, at the screen's top-left corner; the title and shape come from the program.
    Win32Window();
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    // Null when the system refused the window.
    HWND Handle() const { return window_; }
    // Input and painting go to `client` from now on, and the system menu holds its items; null
    // detaches.
    void Attach(WindowClient* client);
    // Screen pixels per layout pixel on the window's monitor; never below 1.
    double Density() const { return density_; }

    // Size (layout pixels) and shape; an empty shape shows nothing.
    void SetShape(const Region& shape, Size size);
    // Marks layout pixels for repainting, with every screen pixel they touch.
    void Invalidate(const Region& region);
    void InvalidateAll();
    // Paints what was marked, at once; nothing while hidden.
    void PaintPending();
    // The shown page's elements for screen readers; none without an active client.
    std::vector<AccessibleElement> AccessibleElements() const;
    // A click at the centre of an element's rectangle, through the same input as the pointer's.
    void PressElement(const Rect& element);
    // The window follows the pointer until the button is released; p is the press in layout
    // pixels. The pointer keeps its place on the window.
    void StartDrag(Point p);
    // Frees what only a shown window needs (the back buffer); the next paint makes it again.
    void ReleaseSurfaces();
    // The system menu at a screen point (physical pixels), its choice handed to the client.
    void ShowSystemMenu(POINT screen);

    // The machine woke from sleep: the composition root re-applies the profile.
    void SetPowerResumeSink(std::function<void()> sink) { powerResume_ = std::move(sink); }
    // The session ends (log off, shut down): the program runs its exit sequence before the
    // system ends the process.
    void SetEndSessionSink(std::function<void()> sink) { endSession_ = std::move(sink); }
    // Called once the messages queued behind a hide have run (the hide may come from the
    // window's own close or click, still on the stack); the port frees the hidden window's
    // surfaces there.
    // A right button released over the window, at a screen point (physical pixels), before
    // the window's own handling.
    void SetRightButtonUpSink(std::function<void(POINT screen)> sink) { rightButtonUp_ = std::move(sink); }
    void SetHiddenSettledSink(std::function<void()> sink) { hiddenSettled_ = std::move(sink); }
    void PostHiddenSettled();

    // The window procedure's way in.
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

private:
    void ApplySize();
    void ApplyShape();
    void PaintInto(HDC dc);
    // Tells a listening screen reader what the last input or paint changed.
    void AnnounceAccessibleChanges();
    void OnDpiChanged(UINT dpi, const RECT& suggested);
    void OnMouseMove(LPARAM lParam, WPARAM wParam);
    void OnButtonDown(LPARAM lParam);
    void OnButtonUp(LPARAM lParam);
    void OnRightButtonUp(LPARAM lParam);
    bool OnKeyDown(WPARAM key);
    void OnPowerBroadcast(WPARAM event);
    void FillSystemMenu();
    void OnSystemCommand(UINT command);
    Point LayoutPoint(LPARAM lParam) const;
    bool ClientActive() const { return client_ && client_->Active(); }

    HWND window_ = nullptr;
    WindowClient* client_ = nullptr;
    double density_ = 1;
    Size size_{800, 600};
    Region shape_;
    bool shaped_ = false;
    Win32Canvas canvas_;
    HBRUSH controlBackground_ = nullptr;
    HICON icon_ = nullptr;
    AccessibleWindowSource accessible_;
    bool readerListens_ = false;
    std::vector<AccessibleElement> announced_;  // as a reader last heard them
    bool dragging_ = false;
    POINT dragOffset_{};  // the pointer on the window while it drags, physical pixels
    POINT lastPress_{};   // the last left press in client pixels, physical
    bool resumed_ = false;
    std::function<void()> powerResume_;
    std::function<void()> endSession_;
    std::function<void()> hiddenSettled_;
    std::function<void(POINT)> rightButtonUp_;
};

// The layout pixel under the physical client pixel (x, y) at a density: the one holding the
// pixel's centre.
Point LayoutPointAt(int x, int y, double density);

// Screen pixels per layout pixel for a monitor's DPI; below 96 counts as 1.
double DensityOfDpi(UINT dpi);

}  // namespace zrv
