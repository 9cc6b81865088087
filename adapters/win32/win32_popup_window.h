// The window under each skinned popup on Windows: borderless, owned by the main window (or by
// the list it belongs to), without a taskbar entry, its messages handed to the object.
#pragma once

#include <windows.h>

#include "core/geometry.h"

namespace zrv {

// Screen pixels per layout pixel of the monitor `window` is on, at least 1.
double DensityOf(HWND window);
// A layout position on the screen (the toolkit's logical pixels) in screen pixels.
POINT ScreenPointOf(Point layout, double density);
// The layout pixel under a client position in screen pixels.
Point LayoutPointAt(LPARAM clientPosition, double density);

class Win32PopupWindow {
public:
    Win32PopupWindow(const Win32PopupWindow&) = delete;
    Win32PopupWindow& operator=(const Win32PopupWindow&) = delete;
    // Destroys the window; its messages stop reaching the object first.
    virtual ~Win32PopupWindow();

    HWND Handle() const { return window_; }

protected:
    Win32PopupWindow() = default;
    // The window at `screen` (screen pixels), hidden. A popup that does not activate leaves
    // the keyboard and the activation with its owner, which forwards the keys.
    void Create(HWND owner, const RECT& screen, bool activates);
    // Every message of the window while it lives.
    virtual LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // Presents the composed surface on dc (WM_PAINT, and WM_PRINTCLIENT for PrintWindow).
    virtual void Paint(HDC dc) = 0;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window_ = nullptr;
};

}  // namespace zrv
