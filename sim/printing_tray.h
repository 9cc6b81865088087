// The tray as the simulation prints it: the icon's coming and going and every menu shown,
// and a script's click on a menu item; every call reaches the real tray.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/tray.h"
#include "ports/ui_thread.h"
#include "sim/sim_output.h"

namespace zrv {

// "TRAY MENU" with each item's identifier and quoted text.
std::string TrayMenuLine(const std::vector<MenuEntry>& popup);

class PrintingTray : public Tray {
public:
    // A script's click opens the menu through `ui`.
    PrintingTray(Tray& tray, UiThread& ui, SimOutput& out) : tray_(tray), ui_(ui), out_(out) {}

    // TRAY ADD tip, TRAY DELETE.
    void AddTrayIcon(const std::string& tip) override;
    void DeleteTrayIcon() override;
    bool TrayIconShown() const override { return tray_.TrayIconShown(); }
    // Kept for a script's click on the icon. The menu a tray draws itself is printed as the
    // program's own is, when the tray opens it.
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override;
    // TRAY MENU, as it opens.
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    bool ChooseTrayMenuItem(int32_t id) override { return tray_.ChooseTrayMenuItem(id); }
    void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) override;

    // A script's choice of a tray menu item, on the window thread: in the open tray menu,
    // or else in the one a right-click on the icon opens.
    void ClickTrayMenuItem(int32_t id);

private:
    Tray& tray_;
    UiThread& ui_;
    SimOutput& out_;
    std::function<void(TrayNotify)> sink_;
    std::vector<MenuEntry> trayMenu_;  // SetTrayMenu's
};

}  // namespace zrv
