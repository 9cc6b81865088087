// A later start's activation token, presented when the running window is shown for it, so
// the desktop lets that window take the focus: on Wayland through xdg-activation, on X11 as
// the startup notification's id (its launch feedback ends, and the raise carries the
// launch's time, which window managers weigh against focus stealing).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QWidget;

namespace zrv {

// Before the window's activateWindow, which on Wayland spends the token.
void PresentActivationToken(QWidget& window, const std::string& token);

// The launch's X server time a startup notification id carries ("..._TIME<n>"), if any.
std::optional<uint32_t> LaunchTimeOf(std::string_view startupId);

// The startup notification message that ends the launch's feedback: "remove: ID=<id>", the
// id quoted when it holds blanks, quotes or backslashes.
std::string StartupRemoveMessage(std::string_view startupId);

}  // namespace zrv
