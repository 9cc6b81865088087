// A desktop that prints what the program asks of the desktop, then passes it on.
#pragma once

#include "ports/desktop.h"
#include "sim/sim_output.h"

namespace zrv {

class PrintingHost : public DesktopServices {
public:
    // showMessages false answers every message box with OK at once (no one could click it).
    PrintingHost(DesktopServices& inner, SimOutput& out, bool showMessages)
        : inner_(inner), out_(out), showMessages_(showMessages) {}

    void SetWindowTitle(const std::string& title) override { inner_.SetWindowTitle(title); }
    void MessageBox(const std::string& caption, const std::string& text) override;
    bool AboutBox(const std::string& caption, const std::string& text, const std::string& checkLabel, bool checked) override;
    void AddTrayIcon(const std::string& tip) override;
    void DeleteTrayIcon() override;
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override;
    // Prints TRAY MENU with each item's identifier and quoted text, then shows the menu.
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    bool ChooseTrayMenuItem(int32_t id) override { return inner_.ChooseTrayMenuItem(id); }
    // A script's choice of a tray menu item, on the window thread: in the open tray menu,
    // or else in the one a right-click on the icon opens.
    void ClickTrayMenuItem(int32_t id);
    void DestroyWindow() override { inner_.DestroyWindow(); }
    void ShowAndRestore() override;
    void RequestRepaint() override { inner_.RequestRepaint(); }
    void PostToWindowThread(std::function<void()> fn) override { inner_.PostToWindowThread(std::move(fn)); }
    void StartCalculator() override;
    void StartTerminal() override;

    void SetWindowShape(const Region& shape, Size size) override { inner_.SetWindowShape(shape, size); }
    void SetControlFont(Language language) override { inner_.SetControlFont(language); }
    void InvalidateWindow() override { inner_.InvalidateWindow(); }
    void InvalidateRegion(const Region& region) override { inner_.InvalidateRegion(region); }
    void UpdateWindow() override { inner_.UpdateWindow(); }
    void StartWindowDrag(Point p) override { inner_.StartWindowDrag(p); }
    void MinimizeWindow() override { inner_.MinimizeWindow(); }
    void HideWindow() override;
    Point WindowOrigin() const override { return inner_.WindowOrigin(); }
    void OpenUrl(const std::string& url) override;
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override { return inner_.ChooseFile(request); }
    void CreateMacroControls(const MacroControlRects& rects) override { inner_.CreateMacroControls(rects); }
    void DestroyMacroControls() override { inner_.DestroyMacroControls(); }
    int ShowWarning(const WarningRequest& request) override { return inner_.ShowWarning(request); }
    void OpenFunctionMenu(const FunctionMenuRequest& request) override { inner_.OpenFunctionMenu(request); }
    void CloseFunctionMenu() override { inner_.CloseFunctionMenu(); }
    // The inner desktop captures too and answers; a script's keys arrive either way.
    bool Start(std::function<void(CapturedKey)> sink) override;
    void Stop() override;
    // A script's key, on the window thread, as the capture would deliver it; nothing while no
    // capture runs.
    void InjectKey(CapturedKey key);

private:
    DesktopServices& inner_;
    SimOutput& out_;
    bool showMessages_;
    std::function<void(TrayNotify)> traySink_;
    std::function<void(CapturedKey)> keySink_;
};

}  // namespace zrv
