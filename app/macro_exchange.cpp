// Import and export of the user macros.
#include <filesystem>

#include "app/macro_editor.h"
#include "core/texts.h"
#include "macro/macro_files.h"
#include "ports/log.h"

namespace zrv {
namespace {

// The dialogs open where the working macro file is: the program's folder when it runs
// from there, the user's folder of an installed copy.
std::string ExchangeFolder(const ProgramState& state) {
    const std::filesystem::path folder = std::filesystem::path(state.macroFilePath).parent_path();
    return folder.empty() ? state.programFolder : folder.string();
}

}  // namespace

// The file is read whole before anything changes: one that cannot be read leaves the
// macros as they were.
void MacroEditor::ImportMacros() {
    // The recording writes into a macro the import would replace.
    if (RecordingActive()) return;
    const Texts& texts = TextsOf(state_.language);
    const auto path = desktop_.dialogs.ChooseFile({false, ExchangeFolder(state_), texts.macroFileFilter, ""});
    if (!path) return;
    const Expected<UserMacros> imported = ReadUserMacros(*path);
    if (!imported) {
        LogWarning(LogArea::Macro, imported.error().what);
        desktop_.dialogs.MessageBox(state_.programName, FormatText(texts.macroImportFailedFormat, *path));
        return;
    }
    UseUserMacros(state_.macros, *imported);
    // They are not in the working file until the user saves.
    unsaved_ = true;
    FillMacroNameList();
    desktop_.window.InvalidateWindow();
}

// The chosen file is replaced whole or not at all.
void MacroEditor::ExportMacros() {
    if (RecordingActive()) return;
    const Texts& texts = TextsOf(state_.language);
    const auto path = desktop_.dialogs.ChooseFile({true, ExchangeFolder(state_), texts.macroFileFilter, "dat"});
    if (!path) return;
    if (!SaveUserMacros(state_.macros, *path))  // logged there
        desktop_.dialogs.MessageBox(state_.programName, FormatText(texts.macrosUnwritableFormat, *path));
}

}  // namespace zrv
