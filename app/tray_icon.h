// The program's icon in the tray: added when the window first hides (or at start-up), its
// clicks and its menu, and the way from the window to the tray and back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ports/menu.h"
#include "ports/tray.h"
#include "ports/window.h"

namespace zrv {

struct TrayIconHooks {
    // The tray menu of the current language.
    std::function<std::vector<MenuEntry>()> menu;
    // "Exit Driver": the one exit routine.
    std::function<void()> exit;
    // A command chosen in the menu a tray draws itself: the same way as the program's own menu's choice.
    std::function<void(int32_t)> chosen;
};

class TrayIcon {
public:
    // tip: the icon's tooltip when it is added (the window title of the time).
    TrayIcon(Tray& tray, Window& window, const std::string& tip, TrayIconHooks hooks);

    // The icon keeps the tip it was added with; it is added once, however often the window hides.
    // The tray gets the menu first, for a tray that draws it itself.
    void Add();
    // After a language switch: such a tray gets the menu of the new language.
    void MenuChanged();
    void Remove();
    // The tray menu at the pointer until it closes: the chosen command, if any.
    std::optional<int32_t> TrackMenu();
    // "Show Window" or "Exit Driver" of either language; other commands do nothing.
    void OnCommand(int32_t id);
    void ShowWindow();
    // Minimise, hide, and the icon unless it is there. False when no tray holds the icon:
    // nothing on screen then leads back to the window.
    bool HideWindow();
    // A start that asks for the tray: without one the window shows, or the user would see
    // nothing at all.
    void StartInTray();

private:
    // The current menu to the tray, unless it has it already.
    void OfferMenu();

    Tray& tray_;
    Window& window_;
    const std::string& tip_;
    TrayIconHooks hooks_;
    bool added_ = false;
    std::vector<MenuEntry> offered_;
};

}  // namespace zrv
