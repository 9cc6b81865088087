// The program's popup menus on Windows (the tray menu, the event list's context menu): system
// menus whose items the program measures and draws in the skin's colours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/language.h"
#include "ports/menu.h"

namespace zrv {

class Win32Canvas;

// Shows `entries` (submenus included) at a screen point in physical pixels, owned by `owner`
// (null: a hidden window of the menu's own), and returns when it closes: the chosen command,
// or nullopt when it was dismissed. Runs the system's modal menu loop on the calling thread.
std::optional<int32_t> TrackOwnerDrawnMenu(HWND owner, const std::vector<MenuEntry>& entries, POINT screen, Language language);

// Chooses the item with this command in the menu TrackOwnerDrawnMenu shows now on this thread,
// as a click on it would; false when none is open or it has no such item.
bool ChooseOpenMenuItem(int32_t id);

// What an owner-drawn item's data points at.
struct OwnerDrawnItem {
    std::string text;
    int32_t id = kSubmenuItemId;
};

// The answers to WM_MEASUREITEM and WM_DRAWITEM for a menu item whose data points at an
// OwnerDrawnItem, at `density` screen pixels per layout pixel; false (nothing done) for any
// other item.
bool MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item, double density);
bool DrawOwnerDrawnItem(const DRAWITEMSTRUCT& item, double density, Language language, Win32Canvas& canvas);

}  // namespace zrv
