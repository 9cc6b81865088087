// The main window's elements for screen readers on Windows, through MSAA: the window answers
// WM_GETOBJECT with an IAccessible whose children are the shown page's elements.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "skin/accessible_element.h"

namespace zrv {

// What the accessible object asks the window: the shown page's elements (in layout pixels,
// client coordinates), the layout-to-screen density, and the press of an element. Asked at
// each call of a screen reader, while the window exists, on the window's thread.
struct AccessibleWindowSource {
    std::function<std::vector<AccessibleElement>()> elements;
    std::function<double()> density;
    std::function<void(const AccessibleElement&)> press;
};

// The answer to WM_GETOBJECT for `window`: an IAccessible for OBJID_CLIENT, the default
// handling for every other object. Window thread only; it joins the thread to COM (single-
// threaded apartment) for the rest of the thread's life when it was not joined yet.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, const AccessibleWindowSource& source);

// Tells listening screen readers that element `index` (in the elements' order) changed as
// `event` says (EVENT_OBJECT_FOCUS, EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE...);
// index -1 is the window's client itself (EVENT_OBJECT_REORDER).
void NotifyAccessibleEvent(HWND window, DWORD event, int index);

// One event for NotifyAccessibleEvent.
struct AccessibleWinEvent {
    DWORD event = 0;
    int index = -1;

    bool operator==(const AccessibleWinEvent&) const = default;
};

// What to tell screen readers between two snapshots of the elements: the client's reorder
// first when the elements or their order changed (the indices after it are the new ones),
// then for each element in the new order its focus when it gained it, its name change and
// its state change.
std::vector<AccessibleWinEvent> AccessibleWinEvents(const std::vector<AccessibleElement>& before,
                                                    const std::vector<AccessibleElement>& now);

}  // namespace zrv
