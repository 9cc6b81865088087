// The skinned popups of the main page: the function list and the primary-click warning.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/elements.h"
#include "core/geometry.h"
#include "core/language.h"
#include "ports/window.h"

namespace zrv {

// The primary-click warning's two buttons, and the answer each gives (a close is Cancel).
enum class WarningButton : uint8_t { Confirm, Cancel };

// The texts the popups show.
struct PopupTexts {
    std::array<std::string, kFunctionNameCount> functionNames{};
    std::vector<std::string> userMacroNames;  // one per user macro
};

// What the function list needs from the main window.
struct FunctionMenuRequest {
    Point anchor;  // PopupAnchor: the list's top-left corner on the screen
    PopupTexts texts;
    Language language = Language::Chinese;
    // Stores the chosen code for the edited button (the primary-click safeguard included)
    // and repaints the main window; the popups close themselves.
    std::function<void(int32_t code)> choose;
};

struct WarningRequest {
    Point anchor;
    std::array<SkinButton, kWarningButtonCount> buttons{};
    Language language = Language::Chinese;
};

class Popups {
public:
    virtual ~Popups() = default;
    // The primary-click warning, modal, until it is answered.
    virtual WarningButton ShowWarning(const WarningRequest& request) = 0;
    // The function list, modeless; closing one that is not open does nothing.
    virtual void OpenFunctionMenu(const FunctionMenuRequest& request) = 0;
    virtual void CloseFunctionMenu() = 0;
    // The open function list takes the key: Up and Down move its row, Right enters a
    // second-level list and Left leaves it, Enter or Space choose, Escape closes. False when
    // no list is open or the list has no use for the key.
    virtual bool FunctionMenuKey(Key key) = 0;
};

}  // namespace zrv
