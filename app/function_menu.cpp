/*
 * Opens the popup list of functions below a main-page function element and gives the chosen code
 * to that element's button. Open records the element, anchors the list at the element's
 * bottom-left corner on the screen, may first ask a warning, and hands the popup a callback into
 * Choose. Choose reads editedElement_, so the code goes to the element that opened the list last.
 */
#include "app/function_menu.h"

#include <mutex>

#include "config/profile_rules.h"
#include "skin/canvas.h"

namespace zrv {

FunctionMenu::FunctionMenu(const InterfaceState& ui, const WindowSkin& skin, LiveProfile& profile, const MacroTable& macros,
                           Popups& popups, Window& window)
    : ui_(ui), skin_(skin), profile_(profile), macros_(macros), popups_(popups), window_(window) {}

void FunctionMenu::Open(int entry) {
    editedElement_ = entry;
    const SkinButton& element = skin_.layout.MainButtons[static_cast<size_t>(entry)];
    const Point origin = window_.WindowOrigin();
    // A hand-edited layout may hold any 32-bit numbers; the anchor stays at the screen's limits.
    const Point anchor{Saturate32(int64_t{origin.x} + element.x), Saturate32(int64_t{origin.y} + element.y + element.height)};

    if (NeedsPrimaryClickWarning(profile_.Get(), main_button::ButtonOf(entry))) {
        const WarningButton answer = popups_.ShowWarning({anchor, skin_.layout.WarningButtons, ui_.language});
        // Cancel returns before open_ is set, so no list opens.
        if (answer == WarningButton::Cancel) return;
    }

    FunctionMenuRequest request;
    request.anchor = anchor;
    request.language = ui_.language;
    request.texts.functionNames = skin_.layout.FunctionNames;
    {
        std::lock_guard lock(macros_.mutex);
        // The names are read under the table's mutex; at most kUserMacroSlots are sent even if
        // userCount is higher.
        for (int i = 0; i < macros_.userCount && i < kUserMacroSlots; ++i)
            request.texts.userMacroNames.push_back(MacroName(macros_.slot[static_cast<size_t>(i)]));
    }
    request.choose = [this](int32_t code) { Choose(code); };
    open_ = true;
    popups_.OpenFunctionMenu(request);
}

void FunctionMenu::CloseIfOpen() {
    if (!open_) return;
    popups_.CloseFunctionMenu();
    open_ = false;
}

void FunctionMenu::Choose(int32_t code) {
    const int button = main_button::ButtonOf(editedElement_);
    profile_.Update([&](ProfileSettings& p) { SetButtonFunctionKeepingPrimary(p, button, code); });
    window_.InvalidateWindow();
}

}  // namespace zrv
