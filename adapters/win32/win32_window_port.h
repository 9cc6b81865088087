// The main window as the program drives it, on the Win32 window: title, shape, repaints,
// showing, hiding to the tray and the end of the window's life.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ports/popups.h"
#include "ports/window.h"

namespace zrv {

class Win32Window;

class Win32WindowPort final : public Window {
public:
    // Drives `window`; the open function list of `popups` closes before the window goes or
    // hides. Both outlive the port.
    Win32WindowPort(Win32Window& window, Popups& popups);
    ~Win32WindowPort() override;
    Win32WindowPort(const Win32WindowPort&) = delete;
    Win32WindowPort& operator=(const Win32WindowPort&) = delete;

    void SetWindowTitle(const std::string& title) override;
    void DestroyWindow() override;
    void ShowAndRestore() override;
    // Windows brings no token from a later start: the one given is kept for the next
    // ShowAndRestore and dropped there, as the contract says, and the window takes the
    // foreground as the system allows.
    void UseActivationToken(const std::string& token) override { activationToken_ = token; }
    void SetWindowShape(const Region& shape, Size size) override;
    void SetControlFont(Language language) override;
    void InvalidateWindow() override;
    void InvalidateRegion(const Region& region) override;
    void UpdateWindow() override;
    void StartWindowDrag(Point p) override;
    void MinimizeWindow() override;
    void HideWindow() override;
    // In layout pixels: the client's top-left screen pixel divided by the density, so that an
    // anchor made from it and a layout rectangle goes back to the screen times the density.
    Point WindowOrigin() const override;

    void ShowWindow();
    // While the window is hidden: frees its back buffer and closes the popups, then tells the
    // hidden sink, which lets go of what the program kept for painting. Hiding to the tray
    // does this by itself once the hide's own message has run.
    void ReleaseWhileHidden();
    void SetHiddenSink(std::function<void()> sink) { hiddenSink_ = std::move(sink); }
    // Those that take the language's control font: the macro controls, the popups.
    void AddControlFontSink(std::function<void(Language)> sink) { fontSinks_.push_back(std::move(sink)); }
    bool WindowDestroyed() const { return destroyed_; }

private:
    Win32Window& window_;
    Popups& popups_;
    std::function<void()> hiddenSink_;
    std::vector<std::function<void(Language)>> fontSinks_;
    bool destroyed_ = false;
    std::string activationToken_;  // until the next ShowAndRestore
};

}  // namespace zrv
