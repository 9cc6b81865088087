// The frameless window's small system menu: where a right-click opens it, and its commands.
#pragma once

#include <functional>

#include "app/interface_state.h"
#include "app/window_skin.h"
#include "core/result.h"
#include "ports/dialogs.h"
#include "ports/window.h"

namespace zrv {

// A setting the About box switches (the autostart entry, the notices); one without both
// functions has no check box.
struct SettingSwitch {
    std::function<bool()> enabled;
    std::function<Status(bool on)> set;
};

class SystemMenu {
public:
    SystemMenu(const InterfaceState& ui, const WindowSkin& skin, Dialogs& dialogs, Window& window,
               std::function<void()> hideToTray, SettingSwitch autostart = {}, SettingSwitch notices = {},
               std::function<void()> editAppRules = {});

    // A right-click on empty skin opens the menu; the advanced page's right button belongs
    // to its macro editor.
    bool OpensAt(Point p) const;
    // About box (with its switches), minimise, close (hides to the tray), the application
    // profiles' dialog.
    void OnCommand(SystemCommand command);

private:
    void ShowAbout();

    const InterfaceState& ui_;
    const WindowSkin& skin_;
    Dialogs& dialogs_;
    Window& window_;
    std::function<void()> hideToTray_;
    SettingSwitch autostart_;
    SettingSwitch notices_;
    std::function<void()> editAppRules_;
};

}  // namespace zrv
