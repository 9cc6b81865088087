// Who the program is and which files are its own. The build reads this file too (the udev
// rule, the desktop entry, the metainfo, the install folder) and so do the scripts: change a
// value here and everything follows.
#pragma once

#include <cstdint>

namespace zrv {

// The mouse, on USB.
inline constexpr uint16_t kVendorId = 0x18F8;
inline constexpr uint16_t kProductId = 0x1286;
// Its name as the program's texts give it, and its maker's web site.
inline constexpr const char* kProductName = "Norvane";
inline constexpr const char* kMakerWebSite = "https://www.norvane.example/";

// The desktop's name for the program: its desktop entry, icon and metainfo.
inline constexpr const char* kAppId = "com.norvane.ZRV_Vantix";
// The user's folder under $XDG_CONFIG_HOME, and the installed data folder under share/.
inline constexpr const char* kUserFolderName = "zrv-vantix";
// The user's folder under the roaming application data folder on Windows.
inline constexpr const char* kWindowsUserFolderName = "ZRV_Vantix";
// Beside the executable on Windows, a file of this name keeps the user's files there too.
inline constexpr const char* kPortableMarkerName = "portable";

// What keeps one copy running for a user: the name of its lock (the Windows mutex, the
// Linux lock file and socket) and of the channel a later start hands its request over.
inline constexpr const char* kInstanceName = "CZRV_VantixApp";

// How the desktops' own helpers tell the program the window in front, on the session bus:
// the GNOME Shell extension's id and object, and the object a KWin script reports to.
inline constexpr const char* kGnomeExtensionUuid = "zrv-vantix@norvane.example";
inline constexpr const char* kFocusedWindowPath = "/com/norvane/ZRV_Vantix/FocusedWindow";
inline constexpr const char* kFocusedWindowInterface = "com.norvane.ZRV_Vantix.FocusedWindow";

// The files the program writes, beside the executable or in the user's folder.
inline constexpr const char* kSettingsFileName = "config.ini";
inline constexpr const char* kChineseMacroFileName = "Macro_CN.dat";
inline constexpr const char* kEnglishMacroFileName = "Macro_EN.dat";
// The user's own desktop values while the desktop has the program's, in the user's folder.
inline constexpr const char* kDesktopRestoreFileName = "desktop-restore.ini";
// The application profiles: which program in front brings which profile, beside the settings file.
inline constexpr const char* kAppRulesFileName = "app-profiles.ini";
// Whether desktop notices are shown, beside the settings file (whose format stays as it is).
inline constexpr const char* kNoticesFileName = "notices.ini";
// Read only, from the data folder.
inline constexpr const char* kPresetMacroFileName = "constMacro.dat";

}  // namespace zrv
