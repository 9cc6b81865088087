// What a system's main window hands its paints and input to: the program's main window,
// through the composition root. Kept here so the adapters need nothing from the program's logic.
#pragma once

#include <vector>

#include "core/geometry.h"
#include "core/texts.h"
#include "ports/window.h"
#include "skin/accessible_element.h"
#include "skin/canvas.h"

namespace zrv {

class WindowClient {
public:
    virtual ~WindowClient() = default;
    // False once the program has ended: input is then dropped.
    virtual bool Active() const = 0;
    // Recomposes the current page into the back buffer.
    virtual void Paint(Canvas& backBuffer) = 0;
    virtual void OnMouseMove(Point p) = 0;
    virtual void OnButtonDown(Point p) = 0;
    virtual void OnButtonUp(Point p) = 0;
    // True when the key is swallowed.
    virtual bool FilterKey(Key key) = 0;
    // True when a right-click at p opens the system menu.
    virtual bool OpensSystemMenuAt(Point p) const = 0;
    // The texts of the current language: the system menu's items.
    virtual const Texts& WindowTexts() const = 0;
    virtual void OnSystemCommand(SystemCommand command) = 0;
    // The shown page's elements for assistive technologies.
    virtual std::vector<AccessibleElement> AccessibleElements() const = 0;
    // The window manager (or Alt+F4) asked the window to close.
    virtual void OnClose() = 0;
};

}  // namespace zrv
