// A launcher's part of xdg-activation: a token the compositor issues, which the launcher hands
// to the program it starts (XDG_ACTIVATION_TOKEN) so that the program may take the focus.
#pragma once

#include <optional>
#include <string>

namespace zrv::e2e {

// A fresh token from the compositor at socket; nullopt when it offers no xdg-activation. It
// carries no seat, serial or surface: sway 1.7 issues those too.
std::optional<std::string> NewActivationToken(const std::string& socket);

}  // namespace zrv::e2e
