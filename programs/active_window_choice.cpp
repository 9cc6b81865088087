/*
 * Chooses, from the session's environment variables, which adapter reports the window in front and
 * whether a click-to-pick window picker exists. BackendOfSession reads the variables anew on each
 * call and hands them to ActiveWindowBackendOf, so both factories judge the same variables the
 * same way. The Sway and KWin adapters also get the SWAYSOCK socket path or the XDG_RUNTIME_DIR
 * folder.
 */
#include "programs/active_window_choice.h"

#include <cstdlib>
#include <string>

#include "adapters/gnome/gnome_active_window.h"
#include "adapters/kde/kwin_active_window.h"
#include "adapters/linux/desktop_session.h"
#include "adapters/sway/sway_active_window.h"
#include "adapters/x11/x11_active_window.h"
#include "adapters/x11/x11_window_picker.h"

namespace zrv {
namespace {

// An unset variable reads as an empty string, so the backend choice never receives a null pointer.
const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

ActiveWindowBackend BackendOfSession() {
    return ActiveWindowBackendOf({Variable("XDG_CURRENT_DESKTOP"), Variable("XDG_SESSION_TYPE"), Variable("DISPLAY"),
                                  Variable("WAYLAND_DISPLAY"), Variable("SWAYSOCK")});
}

}  // namespace

std::unique_ptr<ActiveWindowSource> ActiveWindowSourceOfSession() {
    switch (BackendOfSession()) {
    case ActiveWindowBackend::X11: return std::make_unique<X11ActiveWindow>();
    case ActiveWindowBackend::Sway: return std::make_unique<SwayActiveWindow>(Variable("SWAYSOCK"));
    case ActiveWindowBackend::Kwin: return std::make_unique<KwinActiveWindow>(Variable("XDG_RUNTIME_DIR"));
    case ActiveWindowBackend::Gnome: return std::make_unique<GnomeActiveWindow>();
    case ActiveWindowBackend::None: break;
    }
    return nullptr;
}

std::unique_ptr<WindowPicker> WindowPickerOfSession() {
    if (BackendOfSession() != ActiveWindowBackend::X11) return nullptr;
    return std::make_unique<X11WindowPicker>();
}

}  // namespace zrv
