// A popup menu as the desktop shows it: item texts, command identifiers and submenus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zrv {

// The identifier of an item that opens a submenu.
inline constexpr int32_t kSubmenuItemId = -1;

struct MenuEntry {
    std::string text;  // exact, trailing blanks included
    int32_t id = kSubmenuItemId;
    std::vector<MenuEntry> submenu;

    bool operator==(const MenuEntry&) const = default;
};

}  // namespace zrv
