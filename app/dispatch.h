// Input on the main window: the element under the pointer, the pages, and what each element
// does on press and release, as tables of element ranges; dragging the frameless window and
// the key filter. Everything reaches the desktop through its ports.
#pragma once

#include <functional>

#include "app/function_menu.h"
#include "app/interface_state.h"
#include "app/led_preview.h"
#include "app/macro_editor.h"
#include "app/macro_exchange.h"
#include "app/macro_recorder.h"
#include "app/profile_commands.h"
#include "app/window_skin.h"
#include "config/live_profile.h"
#include "core/language.h"
#include "ports/desktop.h"

namespace zrv {

// The parts of the window the elements act on.
struct DispatchParts {
    LedPreview& preview;
    MacroEditor& editor;
    MacroRecorder& recorder;
    MacroExchange& exchange;
    FunctionMenu& functionMenu;
    ProfileCommands& profiles;
};

// What the dispatch asks of the rest of the window.
struct DispatchActions {
    std::function<void()> hideToTray;  // minimise, hide, tray icon
    // The language elements; the new language's layout, macros, menus and title.
    std::function<void(Language)> switchLanguage = nullptr;
};

class Dispatcher {
public:
    Dispatcher(InterfaceState& ui, const WindowSkin& skin, LiveProfile& profile, Desktop desktop, DispatchParts parts,
               DispatchActions actions);

    void OnMouseMove(Point p);
    void OnButtonDown(Point p);
    void OnButtonUp(Point p);
    // Tab, Shift+Tab and the arrows move the keyboard focus; Space and Enter click the
    // focused element. True when the key is swallowed: these, Escape and F10 never reach
    // the window.
    bool FilterKey(Key key);

private:
    void UpdateHover(Point p);
    // Marks what shows the hover and press of `index` in table 0 main, 1 color, 2 advanced:
    // its rectangle (and a function element's note in the mouse drawing), when the page
    // shows that table; nothing for kNoElement.
    void InvalidateElement(int table, int32_t index);
    void InvalidateHoveredElements();
    void PressMain(Point p);
    void PressAdvanced(Point p);
    void PressColor(Point p);
    void ShowAdvancedPage();
    void ShowColorPage();
    void ShowMainPage();
    void LeaveAdvancedPage();
    void Repaint();
    // Moves the focus; `shown` tells whether the mark shows (keys show it, clicks hide it).
    void SetFocus(FocusId id, bool shown);
    void InvalidateFocusMark();
    void ClickFocused(FocusId id);

    InterfaceState& ui_;
    const WindowSkin& skin_;
    LiveProfile& profile_;
    Desktop desktop_;
    DispatchParts parts_;
    DispatchActions actions_;
    // The pointer's elements at the last repaint they caused.
    HoverIndices previousHover_;
};

}  // namespace zrv
