// The program's desktop on Qt: one object for each port, built around the main window and
// handed what they share (the window, the style the menus are drawn in, the popups that close
// with the window, the controls that take the window's font).
#pragma once

#include "adapters/qt/qt_dialogs.h"
#include "adapters/qt/qt_launcher.h"
#include "adapters/qt/qt_macro_controls.h"
#include "adapters/qt/qt_menus.h"
#include "adapters/qt/qt_notices.h"
#include "adapters/qt/qt_popups_port.h"
#include "adapters/qt/qt_tray.h"
#include "adapters/qt/qt_ui_thread.h"
#include "adapters/qt/qt_window.h"
#include "adapters/qt/qt_window_port.h"
#include "adapters/x11/x11_keyboard_capture.h"
#include "ports/desktop.h"

namespace zrv {

// Members go in reverse order: the window, whose children the popups and controls are, last.
struct QtDesktop {
    QtDesktop();

    Desktop AsDesktop() { return {window, tray, dialogs, popups, launcher, ui, controls, keyboard, notices}; }

    QtWindow widget;
    QtMenuStyle menuStyle;  // outlives every menu drawn with it
    QtMacroControls controls{widget, menuStyle};
    QtPopupsPort popups{widget};
    QtWindowPort window{widget, popups, controls};
    QtDialogs dialogs{widget};
    QtTray tray{menuStyle};
    QtLauncher launcher;
    QtUiThread ui{widget};
    // Its destructor releases a grab a recording still holds when the program ends.
    X11KeyboardCapture keyboard;
    QtNotices notices;
};

}  // namespace zrv
