// The question before unsaved macro edits are lost: its text and three buttons labelled by
// the question. An in-memory dialog rather than MessageBoxW with relabelled buttons: its
// buttons grow to fit their labels in either language, and it needs no thread hook.
#pragma once

#include <windows.h>

#include "ports/dialogs.h"

namespace zrv {

// Modal over owner (which may be null). Escape and the close box are Cancel.
UnsavedMacrosAnswer RunQuestionBox(HWND owner, const UnsavedMacrosQuestion& question);

}  // namespace zrv
