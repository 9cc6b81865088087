/*
 * Turns an executable path into the program's folder and name, and builds the set of file paths
 * for either the portable layout or an installed one. ResolvePaths and ResolveWindowsPaths choose
 * the layout from what the environment reports, and both build their result with the PathsOf
 * overloads. PrepareUserFolder then fills a separate user folder from the data folder, once the
 * paths have been chosen.
 */
#include "app/program_paths.h"

#include "core/file_path.h"

#include <filesystem>
#include <system_error>

#include "core/utf8_path.h"

namespace zrv {

namespace fs = std::filesystem;

// Worked cases: "/usr/bin/zrv" gives "/usr/bin". "/zrv" has the root as its parent, whose root
// name is empty, so it gives "". "C:\zrv.exe" gives "C:".
std::string ProgramFolderOf(std::string_view executablePath) {
    const fs::path folder = PathFromUtf8(executablePath).parent_path();
    // The root keeps only its drive, if any: a file name is joined on with a separator.
    if (folder == folder.root_path()) return Utf8FromPath(folder.root_name());
    return Utf8FromPath(folder);
}

// Worked cases: "a.b.exe" gives "a.b", only the last extension being cut. ".zrvrc" stays whole,
// since its dot is at position 0.
std::string ProgramNameOf(std::string_view executablePath) {
    const std::string file = Utf8FromPath(PathFromUtf8(executablePath).filename());
    std::string_view name = file;
    // A leading dot names a hidden file, not an extension.
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

// The two-folder overload leaves programFolder empty, so it is set here.
ProgramPaths PathsOf(const std::string& programFolder) {
    ProgramPaths paths = PathsOf(programFolder, programFolder);
    paths.programFolder = programFolder;
    return paths;
}

ProgramPaths PathsOf(const std::string& userFolder, const std::string& dataFolder) {
    return {"",
            "",
            userFolder,
            dataFolder,
            JoinPath(userFolder, kSettingsFileName),
            JoinPath(dataFolder, "skins"),
            JoinPath(userFolder, kAppRulesFileName),
            JoinPath(userFolder, kNoticesFileName)};
}

namespace {

bool HoldsConfig(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(PathFromUtf8(folder) / kSettingsFileName, error);
}

}  // namespace

// An empty writable callback counts as not writable. Example: a writable folder without
// config.ini, beside an installed copy that has one, takes the installed layout.
ProgramPaths ResolvePaths(const PathEnvironment& environment) {
    const std::string& program = environment.programFolder;
    const bool canWrite = environment.writable && environment.writable(program);
    const bool installed = HoldsConfig(environment.installedDataFolder);
    // A writable folder without any config.ini and no installed copy is a fresh portable one.
    if (canWrite && (HoldsConfig(program) || !installed)) return PathsOf(program);
    const std::string data = installed ? environment.installedDataFolder : program;
    // Without a configuration folder there is nowhere else to write.
    ProgramPaths paths =
        PathsOf(environment.configHome.empty() ? program : JoinPath(environment.configHome, kUserFolderName), data);
    paths.programFolder = program;
    return paths;
}

// Both the marker and a writable folder are needed for the portable layout. Either one alone uses
// the roaming folder.
ProgramPaths ResolveWindowsPaths(const WindowsPathEnvironment& environment) {
    const std::string& program = environment.programFolder;
    const bool portable = environment.portableMarker && environment.programFolderWritable;
    if (portable || environment.roamingFolder.empty()) return PathsOf(program);
    ProgramPaths paths = PathsOf(JoinPath(environment.roamingFolder, kWindowsUserFolderName), program);
    paths.programFolder = program;
    return paths;
}

// Files already in the user folder are skipped, so the user's edits are never overwritten. The
// first failure returns at once, and copies made before it stay in place.
Status PrepareUserFolder(const ProgramPaths& paths) {
    if (paths.userFolder == paths.dataFolder) return {};
    std::error_code error;
    fs::create_directories(PathFromUtf8(paths.userFolder), error);
    if (error) return MakeError("cannot create " + paths.userFolder + ": " + error.message());
    for (const char* name : kUserFiles) {
        const fs::path target = PathFromUtf8(paths.userFolder) / name;
        if (fs::exists(target, error)) continue;
        const fs::path source = PathFromUtf8(paths.dataFolder) / name;
        if (!fs::copy_file(source, target, error) || error)
            return MakeError("cannot copy " + Utf8FromPath(source) + " to " + Utf8FromPath(target) + ": " + error.message());
        // The shipped copies are read-only; the user's must not be.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        if (error) return MakeError("cannot make " + Utf8FromPath(target) + " writable: " + error.message());
    }
    return {};
}

}  // namespace zrv
