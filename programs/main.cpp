// ZRV_Vantix: the mouse through hidraw, pointer settings through the session's desktop,
// the Qt desktop.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "adapters/gnome/gnome_system_settings.h"
#include "adapters/kde/kde_system_settings.h"
#include "adapters/linux/desktop_session.h"
#include "adapters/linux/linux_hidraw.h"
#include "adapters/x11/x11_system_settings.h"
#include "config/desktop_restore.h"
#include "device/device_link.h"
#include "programs/active_window_choice.h"
#include "programs/desktop_program.h"
#include "programs/program_location.h"

namespace {

const char* Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The file that keeps the user's own desktop values, in the user's folder of this
// executable (the folder Qt's applicationFilePath leads to later).
std::string DesktopRestorePath() {
    std::error_code error;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (executable.empty()) return {};
    const std::string userFolder = zrv::ResolveProgramFiles(executable).userFolder;
    return userFolder.empty() ? std::string() : userFolder + "/" + zrv::kDesktopRestoreFileName;
}

}  // namespace

int main(int argc, char** argv) {
    zrv::HidrawSystem hid;
    zrv::X11SystemSettings x11;
    std::unique_ptr<zrv::SystemSettings> desktop;
    const zrv::PointerBackend backend = zrv::PointerBackendOf(Variable("XDG_CURRENT_DESKTOP"), Variable("XDG_SESSION_TYPE"));
    switch (backend) {
    case zrv::PointerBackend::Gnome: desktop = std::make_unique<zrv::GnomeSystemSettings>(); break;
    case zrv::PointerBackend::KdeWayland:
    case zrv::PointerBackend::KdeX11:
        desktop = std::make_unique<zrv::KdeSystemSettings>(
            backend == zrv::PointerBackend::KdeWayland ? zrv::KdeSession::Wayland : zrv::KdeSession::X11, x11, zrv::kVendorId,
            zrv::kProductId);
        break;
    case zrv::PointerBackend::X11: break;
    }
    zrv::DesktopRestore restore(desktop ? *desktop : static_cast<zrv::SystemSettings&>(x11), DesktopRestorePath());
    // Made before the Qt application, but started once the window runs.
    const std::unique_ptr<zrv::ActiveWindowSource> activeWindow = zrv::ActiveWindowSourceOfSession();
    const std::unique_ptr<zrv::WindowPicker> picker = zrv::WindowPickerOfSession();
    return zrv::RunDesktopProgram(argc, argv, hid, restore, {}, activeWindow.get(), picker.get());
}
