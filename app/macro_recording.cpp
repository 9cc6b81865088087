// Recording a macro from the keyboard.
#include "app/macro_editor.h"

namespace zrv {

void MacroEditor::ToggleRecording() {}
void MacroEditor::OnCapturedKey(CapturedKey /*key*/) {}
void MacroEditor::StopRecording() {}

}  // namespace zrv
