// The list of button functions that a function element of the main page opens under itself,
// with the warning before the only primary click is given away.
#pragma once

#include <cstdint>

#include "app/interface_state.h"
#include "app/window_skin.h"
#include "config/live_profile.h"
#include "macro/macro_table.h"
#include "ports/popups.h"
#include "ports/window.h"

namespace zrv {

class FunctionMenu {
public:
    FunctionMenu(const InterfaceState& ui, const WindowSkin& skin, LiveProfile& profile, const MacroTable& macros, Popups& popups,
                 Window& window);

    // For main page element `entry`: the chosen function goes to its button.
    void Open(int entry);
    // Any press on the main page closes an open list.
    void CloseIfOpen();
    bool IsOpen() const { return open_; }
    // The function element that opened the list last.
    int32_t EditedElement() const { return editedElement_; }

private:
    void Choose(int32_t code);

    const InterfaceState& ui_;
    const WindowSkin& skin_;
    LiveProfile& profile_;
    const MacroTable& macros_;
    Popups& popups_;
    Window& window_;
    int32_t editedElement_ = 0;
    bool open_ = false;
};

}  // namespace zrv
