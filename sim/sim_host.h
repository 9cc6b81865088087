// A desktop that prints what the program asks of the desktop, then passes it on.
#pragma once

#include <deque>
#include <mutex>

#include "ports/desktop.h"
#include "sim/sim_output.h"

namespace zrv {

class PrintingHost : public DesktopServices {
public:
    // showMessages false answers every message box with OK at once (no one could click it).
    PrintingHost(DesktopServices& inner, SimOutput& out, bool showMessages)
        : inner_(inner), out_(out), showMessages_(showMessages) {}

    // TITLE with the new title whenever it changes after the first.
    void SetWindowTitle(const std::string& title) override;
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
    // The oldest queued answer when there is one, else the inner dialog.
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    // A script's answer to the next file dialog (nullopt cancels it); from any thread.
    void QueueFileAnswer(std::optional<std::string> path);
    // ASK with the question; unshown, the edits are given up, as they would be without the question.
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override;
    void CreateMacroControls(const MacroControlRects& rects) override { inner_.CreateMacroControls(rects); }
    void DestroyMacroControls() override { inner_.DestroyMacroControls(); }
    int ShowWarning(const WarningRequest& request) override { return inner_.ShowWarning(request); }
    void OpenFunctionMenu(const FunctionMenuRequest& request) override { inner_.OpenFunctionMenu(request); }
    void CloseFunctionMenu() override { inner_.CloseFunctionMenu(); }

private:
    DesktopServices& inner_;
    SimOutput& out_;
    bool showMessages_;
    std::function<void(TrayNotify)> traySink_;
    std::optional<std::string> title_;
    std::mutex fileAnswersMutex_;
    std::deque<std::optional<std::string>> fileAnswers_;
};

}  // namespace zrv
