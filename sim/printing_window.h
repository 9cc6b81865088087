// The main window as the simulation prints it: title changes, shows with their activation
// token and hides; every call reaches the real window.
#pragma once

#include <optional>
#include <string>

#include "ports/window.h"
#include "sim/sim_output.h"

namespace zrv {

class PrintingWindow : public Window {
public:
    PrintingWindow(Window& window, SimOutput& out) : window_(window), out_(out) {}

    // TITLE with the new title whenever it changes after the first: the start-up's title
    // is not printed, so a script sees only what a switch changes.
    void SetWindowTitle(const std::string& title) override;
    void DestroyWindow() override { window_.DestroyWindow(); }
    // ACTIVATION with the token a show presents, just before its SHOW.
    void ShowAndRestore() override;
    void UseActivationToken(const std::string& token) override;
    void SetWindowShape(const Region& shape, Size size) override { window_.SetWindowShape(shape, size); }
    void SetControlFont(Language language) override { window_.SetControlFont(language); }
    void InvalidateWindow() override { window_.InvalidateWindow(); }
    void InvalidateRegion(const Region& region) override { window_.InvalidateRegion(region); }
    void UpdateWindow() override { window_.UpdateWindow(); }
    void StartWindowDrag(Point p) override { window_.StartWindowDrag(p); }
    void MinimizeWindow() override { window_.MinimizeWindow(); }
    // HIDE.
    void HideWindow() override;
    Point WindowOrigin() const override { return window_.WindowOrigin(); }

private:
    Window& window_;
    SimOutput& out_;
    std::optional<std::string> title_;
    std::string activationToken_;
};

}  // namespace zrv
