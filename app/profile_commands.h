// What the user does with profiles: save, choose, revert, reset, import and export; with the
// file dialog from the window, with a path from the command line.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "app/interface_state.h"
#include "app/program_paths.h"
#include "config/live_profile.h"
#include "core/result.h"
#include "core/texts.h"
#include "ports/dialogs.h"
#include "ports/window.h"

namespace zrv {

// The profile of an exchange file for import, or why it is refused: the log's words, and in
// `refusal` the window's text. A file that holds no profile, or whose profile gives no button
// the primary click, is refused.
Expected<ProfileSettings> ReadImportedProfile(const std::string& path, const char* Texts::*& refusal);

struct ProfileCommandHooks {
    // ApplyProfile of the live profile; the failed settings write, if any.
    std::function<Status()> apply;
    // Reset's macro step.
    std::function<void()> resetMacros;
    // True while a recording runs: a reset would replace the macros it writes into.
    std::function<bool()> recording;
};

class ProfileCommands {
public:
    ProfileCommands(const ProgramPaths& paths, std::atomic<int32_t>& curConfig, const InterfaceState& ui, LiveProfile& profile,
                    Dialogs& dialogs, Window& window, ProfileCommandHooks hooks);

    // The live profile stored in the current slot only; nothing reaches the mouse.
    void Save();
    // Applies the live profile; a failed write is said.
    void Apply();
    // Profile n becomes the current one and is loaded.
    void Choose(int n);
    // Only the DPI level survives of what was changed since the last apply.
    void RevertToLastApplied();
    // The factory profiles written, the macros reset and the reset profile applied.
    void ResetToFactory();
    void ImportWithDialog();
    void ExportWithDialog();

    // The command line's import and export: the failure is returned, not said. A refused
    // import (ReadImportedProfile) changes nothing.
    Status ImportFile(const std::string& path);
    Status ExportFile(const std::string& path) const;

private:
    // A write the user asked for failed (it is logged where it failed): said once per
    // action, in the interface language.
    void ReportSaveFailure(const Status& saved);
    void Load(int n);
    Status Import(const std::string& path, const char* Texts::*& refusal);

    const ProgramPaths& paths_;
    std::atomic<int32_t>& curConfig_;
    const InterfaceState& ui_;
    LiveProfile& profile_;
    Dialogs& dialogs_;
    Window& window_;
    ProfileCommandHooks hooks_;
};

}  // namespace zrv
