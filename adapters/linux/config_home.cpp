/*
 * Picks the user's configuration folder: ConfigHomeOf works on given values and ConfigHome feeds
 * it this process's environment.
 */
#include "adapters/linux/config_home.h"

#include <cstdlib>

namespace zrv {

std::string ConfigHomeOf(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome;
    if (home && *home) return std::string(home) + "/.config";
    return {};
}

std::string ConfigHome() { return ConfigHomeOf(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

}  // namespace zrv
