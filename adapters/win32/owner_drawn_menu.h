// The program's popup menus on Windows (the tray menu, the event list's context menu): system
// menus whose items the program measures and draws in the skin's colours.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/language.h"
#include "ports/menu.h"

namespace zrv {

// Shows `entries` (submenus included) at a screen point in physical pixels, owned by `owner`
// (null: a hidden window of the menu's own), and returns when it closes: the chosen command,
// or nullopt when it was dismissed. Runs the system's modal menu loop on the calling thread.
std::optional<int32_t> TrackOwnerDrawnMenu(HWND owner, const std::vector<MenuEntry>& entries, POINT screen, Language language);

// Chooses the item with this command in the menu TrackOwnerDrawnMenu shows now on this thread,
// as a click on it would; false when none is open or it has no such item.
bool ChooseOpenMenuItem(int32_t id);

}  // namespace zrv
