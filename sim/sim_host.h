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
    void SetMacroControlSink(MacroControlEvents* sink) override { inner_.SetMacroControlSink(sink); }
    std::string EditText(MacroEdit edit) const override { return inner_.EditText(edit); }
    void SetEditText(MacroEdit edit, const std::string& text) override { inner_.SetEditText(edit, text); }
    void EnableRepeatBox(bool enabled) override { inner_.EnableRepeatBox(enabled); }
    void ClearList(MacroList list) override { inner_.ClearList(list); }
    void AddListRow(MacroList list, const std::string& text) override { inner_.AddListRow(list, text); }
    void DeleteListRow(MacroList list, int32_t row) override { inner_.DeleteListRow(list, row); }
    int32_t ListRowCount(MacroList list) const override { return inner_.ListRowCount(list); }
    std::string ListRowText(MacroList list, int32_t row) const override { return inner_.ListRowText(list, row); }
    int32_t SelectedListRow(MacroList list) const override { return inner_.SelectedListRow(list); }
    void SelectListRow(MacroList list, int32_t row) override { inner_.SelectListRow(list, row); }
    void FocusList(MacroList list) override { inner_.FocusList(list); }
    EventListGeometry EventListGeometryNow() const override { return inner_.EventListGeometryNow(); }
    void BeginDelayEdit(int32_t row) override { inner_.BeginDelayEdit(row); }
    std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) override {
        return inner_.TrackContextMenu(popup, screen);
    }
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
    std::optional<std::string> title_;
    std::mutex fileAnswersMutex_;
    std::deque<std::optional<std::string>> fileAnswers_;
};

}  // namespace zrv
