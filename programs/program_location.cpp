/*
 * Turns an executable's path into the program's file paths. Its folder, the data folder found
 * relative to it, the config home and a write test go into a PathEnvironment, and ResolvePaths
 * decides from that. LocateProgramFiles also prepares the user folder and returns the paths
 * whether or not that succeeds.
 */
#include "programs/program_location.h"

#include <unistd.h>

#include "adapters/linux/config_home.h"
#include "ports/log.h"

#ifndef ZRV_DATA_FROM_BIN
#define ZRV_DATA_FROM_BIN "../share/zrv-vantix"
#endif

namespace zrv {

ProgramPaths ResolveProgramFiles(const std::string& executable) {
    const std::string programFolder = ProgramFolderOf(executable);
    PathEnvironment environment;
    environment.programFolder = programFolder;
    // Relative to the executable, so an installed tree can be moved as a whole.
    environment.installedDataFolder = programFolder + "/" + ZRV_DATA_FROM_BIN;
    environment.configHome = ConfigHome();
    // A folder counts as writable when access() grants this process write permission to it.
    environment.writable = [](const std::string& folder) { return access(folder.c_str(), W_OK) == 0; };
    ProgramPaths paths = ResolvePaths(environment);
    paths.programName = ProgramNameOf(executable);
    return paths;
}

ProgramPaths LocateProgramFiles(const std::string& executable) {
    ProgramPaths paths = ResolveProgramFiles(executable);
    if (const Status prepared = PrepareUserFolder(paths); !prepared) LogWarning(LogArea::App, prepared.error().what);
    return paths;
}

}  // namespace zrv
