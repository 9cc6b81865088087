#include "app/macro_editor.h"

#include "core/element_ids.h"

namespace zrv {

MacroEditor::MacroEditor(ProgramState& state, Desktop desktop, Clock& clock, MacroEditorHooks hooks)
    : state_(state), desktop_(desktop), clock_(clock), hooks_(std::move(hooks)) {}

void MacroEditor::RunElement(int element) {
    switch (element) {
    case 0: ImportMacros(); break;
    case 1: ExportMacros(); break;
    case 2: AddMacro(); break;
    case 3: DeleteMacro(); break;
    case advanced_button::kRecord: ToggleRecording(); break;
    case 5: StoreRepeatCountAndSave(); break;
    case advanced_button::kRepeatMode: ToggleRepeatMode(); break;
    default: break;
    }
}

void MacroEditor::FillMacroNameList() {}
void MacroEditor::MacroSelectionChanged() {}
void MacroEditor::RefreshEventList(int32_t /*macro*/) {}
void MacroEditor::AppendEventRows(int32_t /*macro*/, int32_t /*event*/) {}
void MacroEditor::AddMacro() {}
void MacroEditor::DeleteMacro() {}
void MacroEditor::StoreRepeatCountAndSave() {}
void MacroEditor::ToggleRepeatMode() {}
void MacroEditor::OnContextCommand(int32_t /*id*/) {}
void MacroEditor::OnNameSelectionChanged() {}
void MacroEditor::OnDelayEditClosed(int32_t /*row*/, std::optional<std::string> /*text*/) {}
void MacroEditor::OnRightButtonUp(Point /*screen*/) {}

Status MacroEditor::SaveToWorkingFile() { return {}; }

}  // namespace zrv
