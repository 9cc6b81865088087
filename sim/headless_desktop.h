// A desktop that shows nothing and answers as a user who never clicks: boxes are closed at
// once, choices dismissed, no tray shows the icon. The simulated program runs on it where the
// system has no desktop adapters yet; tests and benchmarks use it where they watch none of it.
// Every port but the window thread's, which each user brings.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/desktop.h"

namespace zrv {

class HeadlessDesktop : public Window,
                        public Tray,
                        public Dialogs,
                        public Popups,
                        public Launcher,
                        public MacroControls,
                        public KeyboardCapture,
                        public Notices {
public:
    // Runs the window thread's messages until done() holds: the tray menu's own loop.
    using NestedLoop = std::function<void(const std::function<bool()>& done)>;

    // destroyed runs when the program destroys its window (its end); trayShown is what
    // TrayIconShown answers. With a nested loop the tray menu stays open, in that loop, until an
    // item of it is chosen (ChooseTrayMenuItem) or the window goes; without one it closes at once.
    explicit HeadlessDesktop(std::function<void()> destroyed = {}, bool trayShown = false, NestedLoop nested = {})
        : destroyed_(std::move(destroyed)), trayShown_(trayShown), nested_(std::move(nested)) {}

    Desktop AsDesktop(UiThread& ui) { return {*this, *this, *this, *this, *this, ui, *this, *this, *this}; }

    // Window
    void SetWindowTitle(const std::string& /*title*/) override {}
    void DestroyWindow() override {
        openMenu_ = nullptr;  // an open menu closes with the window, choosing nothing
        if (destroyed_) destroyed_();
    }
    void ShowAndRestore() override {}
    void UseActivationToken(const std::string& /*token*/) override {}
    void SetWindowShape(const Region& /*shape*/, Size /*size*/) override {}
    void SetControlFont(Language /*language*/) override {}
    void InvalidateWindow() override {}
    void InvalidateRegion(const Region& /*region*/) override {}
    void UpdateWindow() override {}
    void StartWindowDrag(Point /*p*/) override {}
    void MinimizeWindow() override {}
    void HideWindow() override {}
    Point WindowOrigin() const override { return {}; }
    // Tray: nothing shows the icon.
    void AddTrayIcon(const std::string& /*tip*/) override {}
    void DeleteTrayIcon() override {}
    bool TrayIconShown() const override { return trayShown_; }
    void SetTrayNotifySink(std::function<void(TrayNotify)> /*sink*/) override {}
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override {
        if (!nested_ || openMenu_ || popup.empty()) return std::nullopt;
        openMenu_ = &popup;
        chosen_.reset();
        nested_([this] { return openMenu_ == nullptr; });
        openMenu_ = nullptr;
        return std::exchange(chosen_, std::nullopt);
    }
    bool ChooseTrayMenuItem(int32_t id) override {
        if (!openMenu_ || !Holds(*openMenu_, id)) return false;
        chosen_ = id;
        openMenu_ = nullptr;
        return true;
    }
    void SetTrayMenu(const std::vector<MenuEntry>& /*popup*/, std::function<void(int32_t)> /*chosen*/) override {}
    // Dialogs
    void MessageBox(const std::string& /*caption*/, const std::string& /*text*/) override {}
    std::vector<bool> AboutBox(const std::string& /*caption*/, const std::string& /*text*/,
                               const std::vector<AboutSwitch>& switches) override {
        return StatesOf(switches);
    }
    void EditAppRules(AppRulesModel& /*model*/) override {}
    std::optional<std::string> ChooseFile(const FileDialogRequest& /*request*/) override { return std::nullopt; }
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& /*question*/) override {
        return UnsavedMacrosAnswer::Cancel;
    }
    // Popups
    WarningButton ShowWarning(const WarningRequest& /*request*/) override { return WarningButton::Confirm; }
    void OpenFunctionMenu(const FunctionMenuRequest& /*request*/) override {}
    void CloseFunctionMenu() override {}
    bool FunctionMenuKey(Key /*key*/) override { return false; }
    // Launcher
    void StartCalculator() override {}
    void StartTerminal() override {}
    void OpenUrl(const std::string& /*url*/) override {}
    // MacroControls: none exist.
    void CreateMacroControls(const MacroControlRects& /*rects*/) override {}
    void DestroyMacroControls() override {}
    void SetMacroControlSink(MacroControlEvents* /*sink*/) override {}
    std::string EditText(MacroEdit /*edit*/) const override { return {}; }
    void SetEditText(MacroEdit /*edit*/, const std::string& /*text*/) override {}
    void EnableRepeatBox(bool /*enabled*/) override {}
    void ClearList(MacroList /*list*/) override {}
    void AddListRow(MacroList /*list*/, const std::string& /*text*/) override {}
    void AddEventRow(const EventRow& /*row*/) override {}
    std::optional<EventRow> EventRowAt(int32_t /*row*/) const override { return std::nullopt; }
    void DeleteListRow(MacroList /*list*/, int32_t /*row*/) override {}
    int32_t ListRowCount(MacroList /*list*/) const override { return 0; }
    std::string ListRowText(MacroList /*list*/, int32_t /*row*/) const override { return {}; }
    int32_t SelectedListRow(MacroList /*list*/) const override { return -1; }
    void SelectListRow(MacroList /*list*/, int32_t /*row*/) override {}
    void FocusList(MacroList /*list*/) override {}
    void FocusMacroControl(int32_t /*index*/) override {}
    int32_t FocusedMacroControl() const override { return -1; }
    EventListGeometry EventListGeometryNow() const override { return {}; }
    void BeginDelayEdit(int32_t /*row*/) override {}
    std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& /*popup*/, Point /*screen*/) override {
        return std::nullopt;
    }
    // KeyboardCapture: the desktop refuses.
    bool Start(std::function<void(CapturedKey)> /*sink*/) override { return false; }
    void Stop() override {}
    // Notices
    void ShowNotice(const Notice& /*notice*/) override {}
    void ProfileInEffect(int /*profile*/, const std::string& /*program*/) override {}

private:
    static bool Holds(const std::vector<MenuEntry>& menu, int32_t id) {
        for (const MenuEntry& entry : menu)
            if ((entry.id == id && id != kSubmenuItemId) || Holds(entry.submenu, id)) return true;
        return false;
    }

    std::function<void()> destroyed_;
    bool trayShown_;
    NestedLoop nested_;
    const std::vector<MenuEntry>* openMenu_ = nullptr;
    std::optional<int32_t> chosen_;
};

}  // namespace zrv
