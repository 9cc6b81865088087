// The main window as the program drives it, on the Qt widget: title, shape, repaints, showing,
// hiding to the tray and the end of the window's life.
#pragma once

#include <QObject>
#include <functional>
#include <string>

#include "ports/popups.h"
#include "ports/window.h"

namespace zrv {

class QtMacroControls;
class QtWindow;

class QtWindowPort : public QObject, public Window {
public:
    // Drives `window`; the open function list of `popups` closes before the window goes or
    // hides, and `controls` take the language's control font. All three outlive the port.
    QtWindowPort(QtWindow& window, Popups& popups, QtMacroControls& controls);

    void SetWindowTitle(const std::string& title) override;
    void DestroyWindow() override;
    void ShowAndRestore() override;
    void UseActivationToken(const std::string& token) override { activationToken_ = token; }
    void SetWindowShape(const Region& shape, Size size) override;
    void SetControlFont(Language language) override;
    void InvalidateWindow() override;
    void InvalidateRegion(const Region& region) override;
    void UpdateWindow() override;
    void StartWindowDrag(Point p) override;
    void MinimizeWindow() override;
    void HideWindow() override;
    Point WindowOrigin() const override;

    void ShowWindow();
    // While the window is hidden: frees its surfaces and popups, then tells the hidden sink,
    // which lets go of what the program kept for painting. Hiding to the tray does this by itself.
    void ReleaseWhileHidden();
    void SetHiddenSink(std::function<void()> sink) { hiddenSink_ = std::move(sink); }
    bool WindowDestroyed() const { return destroyed_; }

private:
    QtWindow& window_;
    Popups& popups_;
    QtMacroControls& controls_;
    std::function<void()> hiddenSink_;
    bool destroyed_ = false;
    std::string activationToken_;  // for the next ShowAndRestore
};

}  // namespace zrv
