// Which desktop keeps the pointer settings in this session, from the session's variables.
#pragma once

#include <string_view>

namespace zrv {

enum class PointerBackend {
    Gnome,       // GSettings org.gnome.desktop.peripherals.mouse (X11 and Wayland alike)
    KdeWayland,  // KWin's input devices over D-Bus
    KdeX11,      // kcminputrc, and the X server for the running session
    X11,         // the X server's libinput property and core pointer
};

// currentDesktop: XDG_CURRENT_DESKTOP (a colon-separated list, "ubuntu:GNOME");
// sessionType: XDG_SESSION_TYPE ("x11", "wayland", or unset).
PointerBackend PointerBackendOf(std::string_view currentDesktop, std::string_view sessionType);

}  // namespace zrv
