/*
 * Checks PointerBackendOf, which picks a PointerBackend from the current-desktop and session-type
 * strings. By the table, a colon-separated desktop entry equal to GNOME in any case, or Unity or
 * Pantheon, gives Gnome whatever the session; KDE gives KdeWayland for a wayland session, matched
 * regardless of case, and KdeX11 for anything else including an empty type; all other desktops,
 * partial matches and empty entries fall back to X11.
 */
#include "app/desktop_session.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(DesktopSessionTest, TheSessionsVariablesPickTheBackend) {
    struct Case {
        const char* currentDesktop;
        const char* sessionType;
        PointerBackend backend;
    };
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

}  // namespace
}  // namespace zrv
