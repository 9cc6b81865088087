// Import and export of the user macros.
#include "app/macro_editor.h"

namespace zrv {

void MacroEditor::ImportMacros() {}
void MacroEditor::ExportMacros() {}

}  // namespace zrv
