/*
 * Formats a menu as one line, e.g. TRAY MENU 1 "Open" 2 "Exit".
 */
#include "sim/sim_host.h"

namespace zrv {

std::string TrayMenuLine(const std::vector<MenuEntry>& popup) {
    std::string line = "TRAY MENU";
    for (const MenuEntry& item : popup) line += " " + std::to_string(item.id) + " \"" + item.text + "\"";
    return line;
}

}  // namespace zrv
