#include "app/profile_commands.h"

#include <optional>

#include "config/profile_rules.h"
#include "config/settings.h"
#include "core/texts.h"

namespace zrv {

Expected<ProfileSettings> ReadImportedProfile(const std::string& path, const char* Texts::*& refusal) {
    const Expected<std::optional<ProfileSettings>> imported = ImportProfile(path, kExchangeProfile);
    if (!imported) {
        refusal = &Texts::importFailedFormat;
        return imported.error();
    }
    if (!*imported) {
        refusal = &Texts::importNoProfileFormat;
        return MakeError(path + " holds no profile (no keys in [Config" + std::to_string(kExchangeProfile) + "])");
    }
    // Without a primary click the mouse could not even be used to undo the import.
    if (!HasPrimaryClick(**imported)) {
        refusal = &Texts::importNoPrimaryFormat;
        return MakeError("the profile in " + path + " gives no button the left click");
    }
    return **imported;
}

ProfileCommands::ProfileCommands(const ProgramPaths& paths, std::atomic<int32_t>& curConfig, const InterfaceState& ui,
                                 LiveProfile& profile, Dialogs& dialogs, Window& window, ProfileCommandHooks hooks)
    : paths_(paths),
      curConfig_(curConfig),
      ui_(ui),
      profile_(profile),
      dialogs_(dialogs),
      window_(window),
      hooks_(std::move(hooks)) {}

void ProfileCommands::Save() { ReportSaveFailure(SaveProfile(paths_.configPath, curConfig_, profile_.Get())); }

void ProfileCommands::Apply() {
    if (hooks_.apply) ReportSaveFailure(hooks_.apply());
}

void ProfileCommands::Choose(int n) {
    curConfig_ = n;
    Load(n);
}

void ProfileCommands::RevertToLastApplied() {
    SaveDpiLevel(paths_.configPath, kLastAppliedProfile, profile_.Get());
    Load(kLastAppliedProfile);
}

void ProfileCommands::Load(int n) {
    ProfileSettings profile;
    LoadProfile(paths_.configPath, n, false, ui_.storedLanguage, profile);
    profile_.Set(profile);
}

void ProfileCommands::ResetToFactory() {
    if (hooks_.recording && hooks_.recording()) return;
    ProfileSettings profile = profile_.Get();
    ResetHooks hooks;
    hooks.resetMacros = hooks_.resetMacros;
    // The apply sends the reset profile, so it is made live first. It writes the same file:
    // one message for the whole reset.
    bool applyFailed = false;
    hooks.apply = [&] {
        profile_.Set(profile);
        if (hooks_.apply) applyFailed = !hooks_.apply();
    };
    const Status reset = zrv::ResetToFactory(paths_.configPath, curConfig_, ui_.storedLanguage, profile, hooks);
    ReportSaveFailure(applyFailed ? MakeError("the apply step") : reset);
    profile_.Set(profile);
    window_.InvalidateWindow();
}

// A file that cannot be read changes nothing and says so.
void ProfileCommands::ImportWithDialog() {
    const Texts& texts = TextsOf(ui_.language);
    // Where config.ini and the macros are: an installed copy's program folder is no place for them.
    const auto path = dialogs_.ChooseFile({false, paths_.userFolder, texts.profileFileFilter, ""});
    if (!path) return;
    const char* Texts::*refusal = nullptr;
    if (!Import(*path, refusal)) {
        dialogs_.MessageBox(paths_.programName, FormatText(texts.*refusal, *path));
        return;
    }
    window_.InvalidateWindow();
}

// The file is replaced whole or not at all; a failure says so.
void ProfileCommands::ExportWithDialog() {
    const Texts& texts = TextsOf(ui_.language);
    const auto path = dialogs_.ChooseFile({true, paths_.userFolder, texts.profileFileFilter, "ini"});
    if (!path) return;
    if (!ExportFile(*path)) dialogs_.MessageBox(paths_.programName, FormatText(texts.exportFailedFormat, *path));
    window_.InvalidateWindow();
}

Status ProfileCommands::ImportFile(const std::string& path) {
    const char* Texts::*refusal = nullptr;
    return Import(path, refusal);
}

Status ProfileCommands::Import(const std::string& path, const char* Texts::*& refusal) {
    const Expected<ProfileSettings> imported = ReadImportedProfile(path, refusal);
    if (!imported) return imported.error();
    profile_.Set(*imported);
    return {};
}

Status ProfileCommands::ExportFile(const std::string& path) const { return SaveProfile(path, kExchangeProfile, profile_.Get()); }

void ProfileCommands::ReportSaveFailure(const Status& saved) {
    if (saved) return;
    dialogs_.MessageBox(paths_.programName, FormatText(TextsOf(ui_.language).settingsUnwritableFormat, paths_.configPath));
}

}  // namespace zrv
