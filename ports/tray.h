// The program's icon in the system tray and its menu.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/menu.h"

namespace zrv {

// What the user did on the tray icon.
enum class TrayNotify {
    Activate,     // a double-click (XEmbed trays) or a click (StatusNotifier hosts)
    ContextMenu,  // a right-click, or the host's context request
    MenuShown,    // the tray opened the menu it draws itself (SetTrayMenu's)
};

class Tray {
public:
    virtual ~Tray() = default;
    virtual void AddTrayIcon(const std::string& tip) = 0;
    virtual void DeleteTrayIcon() = 0;
    // Whether the added icon sits in a tray now; false on a desktop without one (yet), where
    // a hidden window could not be found again.
    virtual bool TrayIconShown() const = 0;
    // The icon's notifications go to sink on the window thread; null stops them.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the adapters keep the sink
    virtual void SetTrayNotifySink(std::function<void(TrayNotify)> sink) = 0;
    // Shows the popup at the pointer, drawn by the program, until it closes: the chosen
    // command, or nullopt when it was dismissed.
    virtual std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) = 0;
    // Chooses the item with this command in the open tray menu, or else in the menu the tray
    // draws itself (opened first, as the tray would), as a click on it would; false when
    // neither menu is there or it has no such item.
    virtual bool ChooseTrayMenuItem(int32_t id) = 0;
    // The tray menu for a tray that draws menus itself (a StatusNotifier host reading DBusMenu),
    // in place of the one before; chosen gets the command of the item chosen there, on the
    // window thread. Where the program draws the tray menu, TrackTrayMenu shows it instead.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the adapters keep the callback
    virtual void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) = 0;
};

}  // namespace zrv
