/*
 * Checks how the session's environment picks the backends: PointerBackendOf from the
 * current-desktop list and the session type, and ActiveWindowBackendOf from the whole
 * SessionVariables.
 */
#include "adapters/linux/desktop_session.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(DesktopSessionTest, TheSessionsVariablesPickTheBackend) {
    struct Case {
        const char* currentDesktop;
        const char* sessionType;
        PointerBackend backend;
    };
    // The desktop list is split at ':' and names match whole and regardless of case, so "gnome"
    // and "ubuntu:GNOME" pick GNOME but "GNOMEish" does not; KDE picks Wayland only from the
    // session type, in any case, and X11 otherwise. Anything unknown falls back to X11.
    const Case cases[] = {
        {"GNOME", "wayland", PointerBackend::Gnome},
        {"GNOME", "x11", PointerBackend::Gnome},
        {"ubuntu:GNOME", "wayland", PointerBackend::Gnome},  // Ubuntu's own session
        {"GNOME-Classic:GNOME", "x11", PointerBackend::Gnome},
        {"Budgie:GNOME", "x11", PointerBackend::Gnome},
        {"Unity", "x11", PointerBackend::Gnome},
        {"Pantheon", "wayland", PointerBackend::Gnome},
        {"gnome", "", PointerBackend::Gnome},
        {"KDE", "wayland", PointerBackend::KdeWayland},
        {"KDE", "x11", PointerBackend::KdeX11},
        {"KDE", "", PointerBackend::KdeX11},
        {"KDE", "WAYLAND", PointerBackend::KdeWayland},
        {"XFCE", "x11", PointerBackend::X11},
        {"X-Cinnamon", "x11", PointerBackend::X11},  // Cinnamon keeps its own schema
        {"MATE", "x11", PointerBackend::X11},
        {"sway", "wayland", PointerBackend::X11},
        {"", "", PointerBackend::X11},
        {"GNOMEish", "x11", PointerBackend::X11},  // whole names only
        {":", "x11", PointerBackend::X11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointerBackendOf(c.currentDesktop, c.sessionType), c.backend) << c.currentDesktop << " / " << c.sessionType;
}

TEST(DesktopSessionTest, TheSessionsVariablesPickTheActiveWindowSource) {
    using B = ActiveWindowBackend;
    struct Case {
        SessionVariables session;
        B expected;
    };
    // Fields in order: current desktop, session type, DISPLAY, Wayland display and sway socket. An
    // x11 session, or a DISPLAY with no session type, picks X11. On Wayland, KDE and GNOME pick
    // their own backends, a sway socket picks Sway even without a session type, and a Wayland
    // session with only a DISPLAY picks None.
    const Case cases[] = {
        {{"", "x11", ":0", "", ""}, B::X11},
        {{"KDE", "x11", ":0", "", ""}, B::X11},
        {{"ubuntu:GNOME", "x11", ":0", "", ""}, B::X11},
        {{"", "", ":1", "", ""}, B::X11},  // started outside a session manager
        {{"KDE", "wayland", ":0", "wayland-0", ""}, B::Kwin},
        {{"ubuntu:GNOME", "wayland", ":0", "wayland-0", ""}, B::Gnome},
        {{"sway", "wayland", ":0", "wayland-1", "/run/user/1000/sway-ipc.sock"}, B::Sway},
        {{"", "", "", "wayland-1", "/run/sway-ipc.sock"}, B::Sway},  // no session type, a Wayland display
        {{"Hyprland", "wayland", ":0", "wayland-1", ""}, B::None},   // XWayland sees only its own windows
        {{"", "tty", "", "", ""}, B::None},
    };
    for (const Case& c : cases) {
        const SessionVariables& s = c.session;
        // The trace joins all five fields, so a failing case shows which session it was.
        SCOPED_TRACE(std::string(s.currentDesktop) + "|" + std::string(s.sessionType) + "|" + std::string(s.display) + "|" +
                     std::string(s.waylandDisplay) + "|" + std::string(s.swaySocket));
        EXPECT_EQ(ActiveWindowBackendOf(c.session), c.expected);
    }
}

}  // namespace
}  // namespace zrv
