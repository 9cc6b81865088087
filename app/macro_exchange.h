// Import and export of the user macros (advanced page elements 0 and 1) through the file dialog.
#pragma once

#include "app/interface_state.h"
#include "app/macro_editor.h"
#include "app/macro_recorder.h"
#include "app/program_paths.h"
#include "app/working_macros.h"
#include "ports/dialogs.h"
#include "ports/window.h"

namespace zrv {

class MacroExchange {
public:
    MacroExchange(const ProgramPaths& paths, const InterfaceState& ui, WorkingMacros& macros, MacroEditor& editor,
                  const MacroRecorder& recorder, Dialogs& dialogs, Window& window);

    // The file is read whole before anything changes: one that cannot be read leaves the
    // macros as they were. The imported macros are unsaved until the user saves.
    void ImportMacros();
    // The chosen file is replaced whole or not at all.
    void ExportMacros();

private:
    // Where the dialogs open.
    std::string ExchangeFolder() const;

    const ProgramPaths& paths_;
    const InterfaceState& ui_;
    WorkingMacros& macros_;
    MacroEditor& editor_;
    const MacroRecorder& recorder_;
    Dialogs& dialogs_;
    Window& window_;
};

}  // namespace zrv
