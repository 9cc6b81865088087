// Where the program's files are. In the portable layout everything sits beside the
// executable; an installed copy reads its shipped files from the data folder and keeps
// the user's files in the user's configuration folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/product.h"
#include "core/result.h"

namespace zrv {

// The folder of an executable path, without a trailing separator (so the root's is empty);
// empty when there is none.
std::string ProgramFolderOf(std::string_view executablePath);
// The executable's file name without folder and extension ("ZRV_Vantix-sim").
std::string ProgramNameOf(std::string_view executablePath);

// Made once at start-up; every part of the program reads its files from here.
struct ProgramPaths {
    std::string programFolder;  // the executable's folder, never ending in a slash
    std::string programName;    // the executable's name without extension: message captions
    std::string userFolder;     // config.ini, the macros, desktop-restore.ini: written by the program
    std::string dataFolder;     // skins and constMacro.dat: only read
    std::string configPath;
    std::string skinFolder;
    std::string appRulesPath;  // beside config.ini
    std::string noticesPath;   // beside config.ini
};
// The portable layout: both folders are the program's folder.
ProgramPaths PathsOf(const std::string& programFolder);
// The files of an installed copy; the program's folder and name are left empty.
ProgramPaths PathsOf(const std::string& userFolder, const std::string& dataFolder);

// The files an installed copy gives each user, copied from the data folder on first start.
inline constexpr const char* kUserFiles[] = {kSettingsFileName, kChineseMacroFileName, kEnglishMacroFileName};

struct PathEnvironment {
    std::string programFolder;
    std::string installedDataFolder;  // the shipped files of an installed copy
    std::string configHome;           // the user's configuration folder; empty when unknown
    std::function<bool(const std::string& folder)> writable;
};
// Portable when the program's folder can be written and holds config.ini (or there is no
// installed copy beside it). Otherwise the user's files live in configHome/zrv-vantix and
// the shipped ones are read from the installed data folder (or the program's folder, when
// there is none). The program's name is left to the caller.
ProgramPaths ResolvePaths(const PathEnvironment& environment);

// Where a Windows copy keeps the user's files: the program's folder when a file named
// "portable" stands beside the executable and the folder can be written (an unpacked zip),
// else <roaming>/ZRV_Vantix, filled from the program's folder. Without a roaming folder there
// is nowhere else to write than the program's folder. The program's name is left to the caller.
struct WindowsPathEnvironment {
    std::string programFolder;
    std::string roamingFolder;  // the user's roaming application data; empty when unknown
    bool portableMarker = false;
    bool programFolderWritable = false;
};
ProgramPaths ResolveWindowsPaths(const WindowsPathEnvironment& environment);

// Creates the user folder and copies in the shipped user files it lacks, writable by the
// user. Nothing to do in the portable layout.
Status PrepareUserFolder(const ProgramPaths& paths);

}  // namespace zrv
