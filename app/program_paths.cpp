#include "app/program_paths.h"

#include <filesystem>
#include <system_error>

namespace zrv {

namespace fs = std::filesystem;

std::string ProgramFolderOf(std::string_view executablePath) {
    const size_t slash = executablePath.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(executablePath.substr(0, slash));
}

std::string ProgramNameOf(std::string_view executablePath) {
    const size_t slash = executablePath.rfind('/');
    std::string_view name = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    // A leading dot names a hidden file, not an extension.
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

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
            userFolder + "/" + kSettingsFileName,
            dataFolder + "/skins",
            userFolder + "/" + kAppRulesFileName,
            userFolder + "/" + kNoticesFileName};
}

std::string ConfigHomeOf(const char* xdgConfigHome, const char* home) {
    if (xdgConfigHome && xdgConfigHome[0] == '/') return xdgConfigHome;
    if (home && *home) return std::string(home) + "/.config";
    return {};
}

namespace {

bool HoldsConfig(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_regular_file(fs::path(folder) / kSettingsFileName, error);
}

}  // namespace

ProgramPaths ResolvePaths(const PathEnvironment& environment) {
    const std::string& program = environment.programFolder;
    const bool canWrite = environment.writable && environment.writable(program);
    const bool installed = HoldsConfig(environment.installedDataFolder);
    // A writable folder without any config.ini and no installed copy is a fresh portable one.
    if (canWrite && (HoldsConfig(program) || !installed)) return PathsOf(program);
    const std::string data = installed ? environment.installedDataFolder : program;
    // Without a configuration folder there is nowhere else to write.
    ProgramPaths paths = PathsOf(environment.configHome.empty() ? program : environment.configHome + "/" + kUserFolderName, data);
    paths.programFolder = program;
    return paths;
}

Status PrepareUserFolder(const ProgramPaths& paths) {
    if (paths.userFolder == paths.dataFolder) return {};
    std::error_code error;
    fs::create_directories(paths.userFolder, error);
    if (error) return MakeError("cannot create " + paths.userFolder + ": " + error.message());
    for (const char* name : kUserFiles) {
        const fs::path target = fs::path(paths.userFolder) / name;
        if (fs::exists(target, error)) continue;
        const fs::path source = fs::path(paths.dataFolder) / name;
        if (!fs::copy_file(source, target, error) || error)
            return MakeError("cannot copy " + source.string() + " to " + target.string() + ": " + error.message());
        // The shipped copies are read-only; the user's must not be.
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, error);
        if (error) return MakeError("cannot make " + target.string() + " writable: " + error.message());
    }
    return {};
}

}  // namespace zrv
