// The main window as the logic drives it: title, shape, repaints, moving and showing.
#pragma once

#include <string>

#include "core/geometry.h"
#include "core/language.h"
#include "core/region.h"

namespace zrv {

// The keys the window's key filter knows; the adapters give every other key as Other.
// BackTab is Shift+Tab.
enum class Key { Escape, Enter, F10, Tab, BackTab, Left, Right, Up, Down, Space, Other };

// The commands of the window's system menu.
enum class SystemCommand { About, Minimize, Close, AppProfiles };

class Window {
public:
    virtual ~Window() = default;
    virtual void SetWindowTitle(const std::string& title) = 0;
    // Ends the window's life and so the program.
    virtual void DestroyWindow() = 0;
    // Shows and restores the window, also from the tray.
    virtual void ShowAndRestore() = 0;
    // The activation token a later start brought from the desktop (empty: none). The next
    // ShowAndRestore presents it, so the desktop lets the window take the focus; empty again
    // drops one that no show used.
    virtual void UseActivationToken(const std::string& token) = 0;
    // The window's size and shape (input and output only inside it).
    virtual void SetWindowShape(const Region& shape, Size size) = 0;
    // The control font of the language for child controls and popups.
    virtual void SetControlFont(Language language) = 0;
    // Window thread only: mark the whole client area, or a region of it, for repainting;
    // UpdateWindow paints what is marked at once.
    virtual void InvalidateWindow() = 0;
    virtual void InvalidateRegion(const Region& region) = 0;
    virtual void UpdateWindow() = 0;
    // The window follows the pointer while the button is held; p is the press in client pixels.
    virtual void StartWindowDrag(Point p) = 0;
    virtual void MinimizeWindow() = 0;
    virtual void HideWindow() = 0;
    // Top-left corner of the client area on the screen.
    virtual Point WindowOrigin() const = 0;
};

}  // namespace zrv
