/*
 * Chooses, from the session's environment values, which backend adjusts the pointer and which
 * follows the active window. PointerBackendOf checks every name in a colon-separated desktop list
 * without regard to case, and KDE wins over the GNOME family. ActiveWindowBackendOf first decides
 * whether the session is Wayland, then prefers Sway, and otherwise reuses PointerBackendOf.
 */
#include "adapters/linux/desktop_session.h"

#include <algorithm>
#include <cctype>

namespace zrv {
namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    // ranges::equal also compares the lengths, so "GNOME" does not match the longer
    // "GNOME-Classic".
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

// Desktops whose settings daemon (or mutter) applies GNOME's peripheral settings.
bool KeepsGnomeMouseSettings(std::string_view name) {
    for (std::string_view gnome : {"GNOME", "GNOME-Classic", "GNOME-Flashback", "Unity", "Budgie", "Pantheon"})
        if (SameIgnoringCase(name, gnome)) return true;
    return false;
}

}  // namespace

PointerBackend PointerBackendOf(std::string_view currentDesktop, std::string_view sessionType) {
    bool gnome = false, kde = false;
    // Each colon-separated name is tested, so "ubuntu:GNOME" sets gnome through its second name;
    // an empty name between two colons matches nothing.
    while (!currentDesktop.empty()) {
        const size_t colon = currentDesktop.find(':');
        const std::string_view name = currentDesktop.substr(0, colon);
        gnome |= KeepsGnomeMouseSettings(name);
        kde |= SameIgnoringCase(name, "KDE");
        currentDesktop = colon == std::string_view::npos ? std::string_view{} : currentDesktop.substr(colon + 1);
    }
    // KDE is checked first, so a list naming both KDE and a GNOME-family desktop gives a KDE
    // backend.
    if (kde) return SameIgnoringCase(sessionType, "wayland") ? PointerBackend::KdeWayland : PointerBackend::KdeX11;
    if (gnome) return PointerBackend::Gnome;
    return PointerBackend::X11;
}

ActiveWindowBackend ActiveWindowBackendOf(const SessionVariables& session) {
    // An empty session type falls back to whether a Wayland display is set.
    const bool wayland =
        SameIgnoringCase(session.sessionType, "wayland") || (session.sessionType.empty() && !session.waylandDisplay.empty());
    // A non-Wayland session without DISPLAY has no window to follow.
    if (!wayland) return session.display.empty() ? ActiveWindowBackend::None : ActiveWindowBackend::X11;
    // A Sway socket wins over whatever the desktop list says.
    if (!session.swaySocket.empty()) return ActiveWindowBackend::Sway;
    switch (PointerBackendOf(session.currentDesktop, session.sessionType)) {
    case PointerBackend::KdeWayland: return ActiveWindowBackend::Kwin;
    case PointerBackend::Gnome: return ActiveWindowBackend::Gnome;
    case PointerBackend::KdeX11:
    // A Wayland session that is neither KDE nor GNOME-family gets no backend.
    case PointerBackend::X11: break;
    }
    return ActiveWindowBackend::None;
}

}  // namespace zrv
