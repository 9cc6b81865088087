// The program's desktop on Windows: one object for each port, built around the main window
// and handed what they share (the window as their owner, its density, the control font).
#pragma once

#include "adapters/win32/win32_dialogs.h"
#include "adapters/win32/win32_keyboard_capture.h"
#include "adapters/win32/win32_launcher.h"
#include "adapters/win32/win32_macro_controls.h"
#include "adapters/win32/win32_notices.h"
#include "adapters/win32/win32_popups_port.h"
#include "adapters/win32/win32_tray.h"
#include "adapters/win32/win32_ui_thread.h"
#include "adapters/win32/win32_window.h"
#include "adapters/win32/win32_window_port.h"
#include "ports/desktop.h"

namespace zrv {

// Made on the window thread. Members go in reverse order: the window, whose children and
// owned windows the others make, last.
struct Win32Desktop {
    explicit Win32Desktop(Win32UiThread& thread);
    ~Win32Desktop();
    Win32Desktop(const Win32Desktop&) = delete;
    Win32Desktop& operator=(const Win32Desktop&) = delete;

    // False when the system refused the main window.
    bool Valid() const { return widget.Handle() != nullptr; }
    Desktop AsDesktop() { return {window, tray, dialogs, popups, launcher, ui, controls, keyboard, notices}; }

    Win32UiThread& ui;
    Win32Window widget;
    Win32PopupsPort popups;
    Win32MacroControls controls;
    Win32WindowPort window;
    Win32Dialogs dialogs;
    Win32Tray tray;
    Win32Notices notices{tray};
    Win32Launcher launcher;
    // Its destructor releases the hook a recording still holds when the program ends.
    Win32KeyboardCapture keyboard;
};

}  // namespace zrv
