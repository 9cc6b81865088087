// The user's configuration folder on a freedesktop system.
#pragma once

#include <string>

namespace zrv {

// $XDG_CONFIG_HOME when it is an absolute path (the XDG rule), else ~/.config; empty when
// neither is known.
std::string ConfigHomeOf(const char* xdgConfigHome, const char* home);
// ConfigHomeOf this process's environment.
std::string ConfigHome();

}  // namespace zrv
