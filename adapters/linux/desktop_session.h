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

// Which desktop tells the program the window in front.
enum class ActiveWindowBackend {
    None,   // a Wayland desktop that tells no one: the rules are kept but do nothing
    X11,    // _NET_ACTIVE_WINDOW on the root window
    Sway,   // window events over $SWAYSOCK (sway and other i3-IPC compositors)
    Kwin,   // a KWin script that calls back over the session bus (Plasma on Wayland)
    Gnome,  // our GNOME Shell extension on the session bus (GNOME on Wayland)
};

// The session's variables: XDG_CURRENT_DESKTOP, XDG_SESSION_TYPE, DISPLAY, WAYLAND_DISPLAY, SWAYSOCK.
// A Wayland session's X server (XWayland) sees only its own windows, so it is never asked.
struct SessionVariables {
    std::string_view currentDesktop, sessionType, display, waylandDisplay, swaySocket;
};
ActiveWindowBackend ActiveWindowBackendOf(const SessionVariables& session);

}  // namespace zrv
