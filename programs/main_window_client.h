// The Qt window's client: the program's main window.
#pragma once

#include "adapters/qt/window_client.h"
#include "app/main_window.h"
#include "core/texts.h"

namespace zrv {

// Forwards the window port's callbacks to a MainWindow it holds by reference, so that window must
// outlive this client. Painting, system commands and accessibility go to the window itself;
// pointer and key events go to its Input().
class MainWindowClient final : public WindowClient {
public:
    explicit MainWindowClient(MainWindow& window) : window_(window) {}

    // Active for as long as the window has not exited.
    bool Active() const override { return !window_.Exited(); }
    void Paint(Canvas& backBuffer) override { window_.Paint(backBuffer); }
    void OnMouseMove(Point p) override { window_.Input().OnMouseMove(p); }
    void OnButtonDown(Point p) override { window_.Input().OnButtonDown(p); }
    void OnButtonUp(Point p) override { window_.Input().OnButtonUp(p); }
    bool FilterKey(Key key) override { return window_.Input().FilterKey(key); }
    bool OpensSystemMenuAt(Point p) const override { return window_.OpensSystemMenuAt(p); }
    const Texts& WindowTexts() const override { return TextsOf(window_.InterfaceLanguage()); }
    void OnSystemCommand(SystemCommand command) override { window_.OnSystemCommand(command); }
    std::vector<AccessibleElement> AccessibleElements() const override { return window_.AccessibleElements(); }
    // A close request hides the window to the tray instead of exiting the program.
    void OnClose() override { window_.HideToTray(); }

private:
    MainWindow& window_;
};

}  // namespace zrv
