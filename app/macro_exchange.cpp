/*
 * Lets the user replace the user macros from a chosen file, or write them to one, through the file
 * dialog, which opens in the working macro file's folder. Both commands do nothing while a
 * recording runs. An import changes the table only after the whole file has been read.
 */
#include "app/macro_exchange.h"

#include <filesystem>

#include "core/texts.h"
#include "core/utf8_path.h"
#include "macro/macro_files.h"
#include "ports/log.h"

namespace zrv {

MacroExchange::MacroExchange(const ProgramPaths& paths, const InterfaceState& ui, WorkingMacros& macros, MacroEditor& editor,
                             const MacroRecorder& recorder, Dialogs& dialogs, Window& window)
    : paths_(paths), ui_(ui), macros_(macros), editor_(editor), recorder_(recorder), dialogs_(dialogs), window_(window) {}

// Where the working macro file is: the program's folder when it runs from there, the
// user's folder of an installed copy.
std::string MacroExchange::ExchangeFolder() const {
    // A bare file name has an empty parent; for example, "macros.dat" gives "", so the program
    // folder is used instead.
    const std::filesystem::path folder = PathFromUtf8(macros_.filePath).parent_path();
    return folder.empty() ? paths_.programFolder : Utf8FromPath(folder);
}

void MacroExchange::ImportMacros() {
    // The recording writes into a macro the import would replace.
    if (recorder_.RecordingActive()) return;
    const Texts& texts = TextsOf(ui_.language);
    const auto path = dialogs_.ChooseFile({false, ExchangeFolder(), texts.macroFileFilter, ""});
    if (!path) return;
    const Expected<UserMacros> imported = ReadUserMacros(*path);
    if (!imported) {
        LogWarning(LogArea::Macro, imported.error().what);
        dialogs_.MessageBox(paths_.programName, FormatText(texts.macroImportFailedFormat, *path));
        return;
    }
    // The unsaved flag and the name list follow the new table, and the window is repainted to show
    // it.
    UseUserMacros(macros_.table, *imported);
    editor_.MarkUnsaved();
    editor_.FillMacroNameList();
    window_.InvalidateWindow();
}

void MacroExchange::ExportMacros() {
    // A recording still writes into the table, so the export waits until it ends.
    if (recorder_.RecordingActive()) return;
    const Texts& texts = TextsOf(ui_.language);
    const auto path = dialogs_.ChooseFile({true, ExchangeFolder(), texts.macroFileFilter, "dat"});
    if (!path) return;
    if (!SaveUserMacros(macros_.table, *path))  // logged there
        dialogs_.MessageBox(paths_.programName, FormatText(texts.macrosUnwritableFormat, *path));
}

}  // namespace zrv
