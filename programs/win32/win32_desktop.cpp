/*
 * Connects the Windows ports to the main window, which they ask for its handle, density and font
 * when needed.
 */
#include "programs/win32/win32_desktop.h"

namespace zrv {

Win32Desktop::Win32Desktop(Win32UiThread& thread)
    : ui(thread),
      popups([this] { return widget.Handle(); }),
      controls(widget.Handle(), [this] { return widget.Density(); }),
      window(widget, popups),
      dialogs([this] { return widget.Handle(); }) {
    window.AddControlFontSink([this](Language language) { controls.SetControlFont(language); });
    widget.SetRightButtonUpSink([this](POINT screen) { controls.OnWindowRightButtonUp(screen); });
    ui.SetRepaintWindow(widget.Handle());
}

// Clears the repaint target and right-button sink first, so neither refers to a window being
// destroyed.
Win32Desktop::~Win32Desktop() {
    ui.SetRepaintWindow(nullptr);
    widget.SetRightButtonUpSink(nullptr);
}

}  // namespace zrv
