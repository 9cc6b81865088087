// Every port of the desktop, for the few places that need them all (the main window,
// the composition roots); the rest take only the ports they use. Each port is an object of
// its own; the composition root gathers them here.
#pragma once

#include "ports/dialogs.h"
#include "ports/keyboard_capture.h"
#include "ports/launcher.h"
#include "ports/macro_controls.h"
#include "ports/notices.h"
#include "ports/popups.h"
#include "ports/tray.h"
#include "ports/ui_thread.h"
#include "ports/window.h"

namespace zrv {

struct Desktop {
    Window& window;
    Tray& tray;
    Dialogs& dialogs;
    Popups& popups;
    Launcher& launcher;
    UiThread& ui;
    MacroControls& macroControls;
    KeyboardCapture& keyboard;
    Notices& notices;
};

}  // namespace zrv
