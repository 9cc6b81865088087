/*
 * Carries out the command-line actions that a starting process can finish by itself.
 * RunWithoutWindow first makes the file argument absolute. It then answers help, version, the
 * profile table and the application-profile listing, and checks an import's file before anything
 * else is started; for every other action it returns nullopt so the caller goes on.
 * RunFirstWithoutWindow serves a start that found no running instance: a quit ends at once with 0,
 * and export or app-profile are done on the files through RunOnFiles.
 */
#include "app/command_actions.h"

#include <cstdio>
#include <filesystem>

#include "app/command_routes.h"
#include "app/profile_commands.h"
#include "config/app_rules.h"
#include "config/settings.h"
#include "core/language.h"
#include "core/utf8_path.h"
#include "skin/skin_layout.h"

namespace zrv {
namespace {

// Refused here too, so that a refused file starts nothing and reaches no instance.
std::optional<int> RefusedImport(const CommandLine& command, const std::string& programName) {
    std::error_code error;
    const auto type = std::filesystem::status(PathFromUtf8(command.file), error).type();
    if (type != std::filesystem::file_type::regular) {
        // status gives file_type::none only when it could not find out, so only then is the error
        // code's message the reason shown; a missing file and a folder get their own words.
        const std::string what = type == std::filesystem::file_type::not_found   ? "no such file"
                                 : type == std::filesystem::file_type::directory ? "it is a folder"
                                 : type == std::filesystem::file_type::none      ? error.message()
                                                                                 : "not a regular file";
        std::fprintf(stderr, "%s: cannot read %s: %s\n", programName.c_str(), command.file.c_str(), what.c_str());
        return 1;
    }
    const char* Texts::*refusal = nullptr;
    // The profile is read in full only to learn whether it would be refused; what it read is not
    // kept here.
    if (const auto imported = ReadImportedProfile(command.file, refusal); !imported) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), imported.error().what.c_str());
        return 1;
    }
    // nullopt: the file passed both checks and the import goes on.
    return std::nullopt;
}

int EditAppRuleOnFile(const CommandLine& command, const std::string& programName, const ProgramPaths& paths) {
    if (const Expected<AppRules> rules = EditAppRulesFile(paths.appRulesPath, command.program, command.profile); !rules) {
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), rules.error().what.c_str());
        return 1;
    }
    return 0;
}

int ExportStoredProfile(const CommandLine& command, const ProgramPaths& paths) {
    // What a start would apply: the factory profile when the settings file is gone or cannot be read.
    ProfileSettings profile = FactoryProfile;
    // When the settings file fails its check, the message goes to stderr but the export still
    // happens, so the exit code reports only the write.
    if (const Status usable = CheckSettingsFile(paths.configPath); usable)
        LoadProfile(paths.configPath, ReadCurrentProfileNumber(paths.configPath), false, ReadLanguage(paths.configPath), profile);
    else std::fprintf(stderr, "%s; exporting the factory profile\n", usable.error().what.c_str());
    if (const Status saved = SaveProfile(command.file, kExchangeProfile, profile); !saved) {
        std::fprintf(stderr, "cannot write %s: %s\n", command.file.c_str(), saved.error().what.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

std::optional<int> RunWithoutWindow(CommandLine& command, const std::string& programName, const ProgramPaths& paths) {
    using Action = CommandLine::Action;
    if (!command.file.empty()) {
        // A failed absolute() leaves the name as typed. lexically_normal removes "." and ".."
        // parts without touching the disk, so the instance gets the file the user meant from this
        // working folder.
        std::error_code error;
        const auto absolute = std::filesystem::absolute(PathFromUtf8(command.file), error);
        if (!error) command.file = Utf8FromPath(absolute.lexically_normal());
    }
    // Only commands answered alone are finished here; for the rest, only an import is checked
    // first, so a refused file ends with 1.
    if (RouteOf(command.action).firstRun != FirstRun::AnsweredAlone) {
        if (command.action == Action::Import) return RefusedImport(command, programName);
        return std::nullopt;
    }
    switch (command.action) {
    case Action::Help: std::fputs(UsageText(programName).c_str(), stdout); return 0;
    case Action::Version: std::printf("%s %s\n", programName.c_str(), ZRV_VERSION); return 0;
    case Action::List: {
        SkinLayout layout;
        const Language language = LanguageFromStored(ReadLanguage(paths.configPath));
        // The layout is loaded in the stored language so the table uses that language's function
        // names; its messages go to stderr, and a failed load ends with 1.
        bool loaded = LoadSkinLayout(
            paths.skinFolder, language, layout,
            {[](std::string_view message) { std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data()); },
             [] {}});
        if (!loaded) return 1;
        std::fputs(ProfileTable(paths.configPath, ReadLanguage(paths.configPath), layout).c_str(), stdout);
        return 0;
    }
    case Action::AppProfiles: {
        // The running program writes every change to the file: it is the list.
        const Expected<AppRules> rules = ReadAppRules(paths.appRulesPath);
        if (!rules) {
            std::fprintf(stderr, "%s: %s\n", programName.c_str(), rules.error().what.c_str());
            return 1;
        }
        std::fputs(AppRulesListing(*rules).c_str(), stdout);
        return 0;
    }
    default: return std::nullopt;
    }
}

int RunOnFiles(const CommandLine& command, const std::string& programName, const ProgramPaths& paths) {
    // In the route table only AppProfile and Export are done on the files, so every other command
    // reaching here is an export.
    if (command.action == CommandLine::Action::AppProfile) return EditAppRuleOnFile(command, programName, paths);
    return ExportStoredProfile(command, paths);
}

std::optional<int> RunFirstWithoutWindow(const CommandLine& command, const std::string& programName, const ProgramPaths& paths) {
    const FirstRun firstRun = RouteOf(command.action).firstRun;
    // With no instance running, Nothing has nothing to end and exits 0; every other route that is
    // not done on the files returns nullopt.
    if (firstRun == FirstRun::Nothing) return 0;
    if (firstRun == FirstRun::OnFiles) return RunOnFiles(command, programName, paths);
    return std::nullopt;
}

}  // namespace zrv
