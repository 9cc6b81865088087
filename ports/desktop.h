// Every port of the desktop, for the few places that need them all (the main window,
// the composition roots); the rest take only the ports they use.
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

// One object serving every port (the Qt desktop, the simulated one, test doubles).
class DesktopServices : public Window,
                        public Tray,
                        public Dialogs,
                        public Popups,
                        public Launcher,
                        public UiThread,
                        public MacroControls,
                        public KeyboardCapture,
                        public Notices {
public:
    Desktop AsDesktop() { return {*this, *this, *this, *this, *this, *this, *this, *this, *this}; }
};

}  // namespace zrv
