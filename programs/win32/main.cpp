// ZRV_Vantix.exe: the mouse through hid.dll, the pointer settings through
// SystemParametersInfoW, the Win32 desktop.
#include <string>

#include "adapters/win32/known_folders.h"
#include "adapters/win32/parent_console.h"
#include "adapters/win32/process_arguments.h"
#include "adapters/win32/win32_clock.h"
#include "adapters/win32/win32_hid_api.h"
#include "adapters/win32/win32_hid_system.h"
#include "adapters/win32/win32_system_settings.h"
#include "config/desktop_restore.h"
#include "core/file_path.h"
#include "core/product.h"
#include "programs/win32/windows_program.h"

int main() {
    zrv::AttachParentConsole();
    zrv::Win32HidSystem hid(zrv::LoadWin32HidApi());
    zrv::Win32SystemSettings system;
    // The user's own pointer values are kept in the user's folder before the first change.
    const std::string userFolder = zrv::WindowsProgramPaths().userFolder;
    zrv::DesktopRestore restore(system,
                                userFolder.empty() ? std::string() : zrv::JoinPath(userFolder, zrv::kDesktopRestoreFileName));
    zrv::Win32Clock clock;
    return zrv::RunWindowsProgram(zrv::ProcessArguments(), hid, restore, clock);
}
