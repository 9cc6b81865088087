// The main window's elements for screen readers on Windows, through MSAA: the window answers
// WM_GETOBJECT with an IAccessible whose children are the shown page's elements.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "skin/accessible_element.h"

namespace zrv {

// What the accessible object asks the window: the shown page's elements (in layout pixels,
// client coordinates), the layout-to-screen density, and the press of an element.
struct AccessibleWindowSource {
    std::function<std::vector<AccessibleElement>()> elements;
    std::function<double()> density;
    std::function<void(const AccessibleElement&)> press;
};

// The answer to WM_GETOBJECT for `window`: an IAccessible for OBJID_CLIENT, the default
// handling for every other object. Window thread only.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, const AccessibleWindowSource& source);

// Tells listening screen readers that element `index` (in the elements' order) changed as
// `event` says (EVENT_OBJECT_FOCUS, EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE...).
void NotifyAccessibleEvent(HWND window, DWORD event, int index);

}  // namespace zrv
