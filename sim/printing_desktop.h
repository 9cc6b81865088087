// The simulation's desktop: the real desktop's ports behind printing ones. The ports it
// prints nothing of (popups, window thread, macro controls) are the real ones.
#pragma once

#include "ports/desktop.h"
#include "sim/printing_dialogs.h"
#include "sim/printing_keyboard_capture.h"
#include "sim/printing_launcher.h"
#include "sim/printing_notices.h"
#include "sim/printing_tray.h"
#include "sim/printing_window.h"
#include "sim/sim_output.h"

namespace zrv {

struct PrintingDesktop {
    // showMessages false answers every message box at once (no one could click it).
    PrintingDesktop(const Desktop& desktop, SimOutput& out, bool showMessages)
        : real(desktop),
          window(desktop.window, out),
          tray(desktop.tray, desktop.ui, out),
          dialogs(desktop.dialogs, out, showMessages),
          launcher(out),
          keyboard(desktop.keyboard),
          notices(desktop.notices, out) {}

    Desktop AsDesktop() { return {window, tray, dialogs, real.popups, launcher, real.ui, real.macroControls, keyboard, notices}; }

    Desktop real;
    PrintingWindow window;
    PrintingTray tray;
    PrintingDialogs dialogs;
    PrintingLauncher launcher;
    PrintingKeyboardCapture keyboard;
    PrintingNotices notices;
};

}  // namespace zrv
