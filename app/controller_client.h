// The main window's client on every system: the program's controller.
#pragma once

#include "app/program_controller.h"
#include "core/texts.h"
#include "skin/window_client.h"

namespace zrv {

// Passes each window event to the ProgramController: painting, the system menu and accessibility
// go to it directly, and pointer and key input go to its Input().
class ControllerClient final : public WindowClient {
public:
    explicit ControllerClient(ProgramController& controller) : controller_(controller) {}

    // The window counts as active until the controller has exited.
    bool Active() const override { return !controller_.Exited(); }
    void Paint(Canvas& backBuffer) override { controller_.Paint(backBuffer); }
    void OnMouseMove(Point p) override { controller_.Input().OnMouseMove(p); }
    void OnButtonDown(Point p) override { controller_.Input().OnButtonDown(p); }
    void OnButtonUp(Point p) override { controller_.Input().OnButtonUp(p); }
    bool FilterKey(Key key) override { return controller_.Input().FilterKey(key); }
    bool OpensSystemMenuAt(Point p) const override { return controller_.OpensSystemMenuAt(p); }
    // The texts follow the controller's interface language each time they are asked for.
    const Texts& WindowTexts() const override { return TextsOf(controller_.InterfaceLanguage()); }
    void OnSystemCommand(SystemCommand command) override { controller_.OnSystemCommand(command); }
    std::vector<AccessibleElement> AccessibleElements() const override { return controller_.AccessibleElements(); }
    // Closing the window hides it to the tray rather than exiting.
    void OnClose() override { controller_.HideToTray(); }

private:
    ProgramController& controller_;
};

}  // namespace zrv
