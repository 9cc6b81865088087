// A desktop double: every call of the program on the desktop becomes one line of text
// ("TRAY ADD tip", "MESSAGE caption | text", ...) that tests compare; the answers of the
// dialogs and popups are set by the test.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/desktop.h"

namespace zrv::test {

class RecordingDesktop : public Window,
                         public Tray,
                         public Dialogs,
                         public Popups,
                         public Launcher,
                         public UiThread,
                         public MacroControls,
                         public KeyboardCapture,
                         public Notices {
public:
    using Observer = std::function<void(const std::string&)>;

    RecordingDesktop() = default;
    // Lines go to the observer instead of the own log, so a test can merge them with the
    // mouse's reports in one sequence; it is called on the calling thread.
    explicit RecordingDesktop(Observer observer) : observer_(std::move(observer)) {}

    Desktop AsDesktop() { return {*this, *this, *this, *this, *this, *this, *this, *this, *this}; }

    // The window's drawing: INVALIDATE..., UPDATE, SHAPE, FONT (not REPAINT, which other
    // threads ask for).
    static bool IsPainting(std::string_view line);

    // Every line so far, and the log emptied.
    std::vector<std::string> Take();
    std::vector<std::string> Lines() const;
    // How many lines so far are exactly line.
    int Count(std::string_view line) const;

    // Answers, set by the test.
    std::optional<std::string> chosenFile;  // ChooseFile; nullopt is "cancelled"
    UnsavedMacrosAnswer unsavedAnswer = UnsavedMacrosAnswer::Cancel;
    // AboutBox's check boxes when closed, in order; nullopt or missing: untouched.
    std::vector<std::optional<bool>> aboutChecked;
    // Runs inside EditAppRules, as the user's acts in the dialog.
    std::function<void(AppRulesModel&)> appRulesActs;
    WarningButton warningAnswer = WarningButton::Confirm;
    Point windowOrigin{};
    // What happens while a message box waits: a request or a signal arriving in its loop.
    std::function<void()> whileMessageShown;

    std::optional<int32_t> trayMenuAnswer;     // TrackTrayMenu; nullopt is "dismissed"
    bool trayPresent = true;                   // a tray holds the icon once it is added
    std::function<void(TrayNotify)> traySink;  // what the program listens with
    // SetTrayMenu's last menu and callback, and how often it came; not logged.
    std::vector<MenuEntry> trayMenu;
    std::function<void(int32_t)> trayMenuChosen;
    int trayMenuOffers = 0;

    // The last requests, as they came.
    WarningRequest warning;
    FileDialogRequest fileRequest;
    FunctionMenuRequest menu;
    MacroControlRects controlRects{};
    std::vector<Region> invalidatedRegions;  // every InvalidateRegion, in order

    // Window
    void SetWindowTitle(const std::string& title) override { Add("TITLE " + title); }
    void DestroyWindow() override { Add("DESTROY"); }
    void ShowAndRestore() override { Add("SHOW"); }
    void UseActivationToken(const std::string& token) override { Add("ACTIVATION TOKEN " + token); }
    void SetWindowShape(const Region& shape, Size size) override;
    void SetControlFont(Language language) override { Add("FONT " + std::to_string(StoredLanguage(language))); }
    void InvalidateWindow() override { Add("INVALIDATE"); }
    void InvalidateRegion(const Region& region) override;
    void UpdateWindow() override { Add("UPDATE"); }
    void StartWindowDrag(Point p) override { Add("DRAG " + std::to_string(p.x) + "," + std::to_string(p.y)); }
    void MinimizeWindow() override { Add("MINIMIZE"); }
    void HideWindow() override { Add("HIDE"); }
    Point WindowOrigin() const override { return windowOrigin; }
    // Tray: the menu is logged as TRAY MENU with each item's identifier and quoted text.
    void AddTrayIcon(const std::string& tip) override { Add("TRAY ADD " + tip); }
    void DeleteTrayIcon() override { Add("TRAY DELETE"); }
    bool TrayIconShown() const override { return trayPresent; }
    void SetTrayNotifySink(std::function<void(TrayNotify)> sink) override { traySink = std::move(sink); }
    std::optional<int32_t> TrackTrayMenu(const std::vector<MenuEntry>& popup) override;
    // No menu is open for a script to choose in.
    bool ChooseTrayMenuItem(int32_t /*id*/) override { return false; }
    void SetTrayMenu(const std::vector<MenuEntry>& popup, std::function<void(int32_t)> chosen) override {
        trayMenu = popup;
        trayMenuChosen = std::move(chosen);
        ++trayMenuOffers;
    }
    // Dialogs
    void MessageBox(const std::string& caption, const std::string& text) override {
        Add("MESSAGE " + caption + " | " + text);
        if (whileMessageShown) whileMessageShown();
    }
    std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;
    // "ASK UNSAVED caption | text | save / discard / cancel".
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& question) override;
    // "ABOUT caption | text | [x] label | [ ] label" ("[ ]" when unchecked).
    std::vector<bool> AboutBox(const std::string& caption, const std::string& text,
                               const std::vector<AboutSwitch>& switches) override {
        std::string line = "ABOUT " + caption + " | " + text;
        std::vector<bool> answer;
        for (size_t i = 0; i < switches.size(); ++i) {
            line += std::string(" | ") + (switches[i].checked ? "[x] " : "[ ] ") + switches[i].label;
            answer.push_back(i < aboutChecked.size() ? aboutChecked[i].value_or(switches[i].checked) : switches[i].checked);
        }
        Add(line);
        return answer;
    }
    // "APP RULES"; the test's acts run in it.
    void EditAppRules(AppRulesModel& model) override {
        Add("APP RULES");
        if (appRulesActs) appRulesActs(model);
    }
    // Notices: "NOTICE summary | body", "PROFILE n app <program>" or "PROFILE n user".
    void ShowNotice(const Notice& notice) override { Add("NOTICE " + notice.summary + " | " + notice.body); }
    void ProfileInEffect(int profile, const std::string& program) override {
        Add("PROFILE " + std::to_string(profile) + (program.empty() ? " user" : " app " + program));
    }
    // Popups
    WarningButton ShowWarning(const WarningRequest& request) override;
    void OpenFunctionMenu(const FunctionMenuRequest& request) override;
    void CloseFunctionMenu() override { Add("CLOSE MENU"); }
    // No list takes keys.
    bool FunctionMenuKey(Key /*key*/) override { return false; }
    // Launcher
    void StartCalculator() override { Add("START calc"); }
    void StartTerminal() override { Add("START terminal"); }
    void OpenUrl(const std::string& url) override { Add("URL " + url); }
    // KeyboardCapture: the sink is kept until Stop, so a test can type into it.
    bool captureAnswer = true;
    std::function<void(CapturedKey)> keySink;
    bool Start(std::function<void(CapturedKey)> sink) override;
    void Stop() override;
    // A key as the capture would deliver it; false when no capture runs.
    bool Type(CapturedKey key) const;
    // UiThread: posted work runs at once, on the calling thread.
    void RequestRepaint() override { Add("REPAINT"); }
    void PostToWindowThread(std::function<void()> fn) override { fn(); }
    void PostToWindowThreadAfter(std::chrono::milliseconds /*delay*/, std::function<void()> fn) override { fn(); }
    // MacroControls: an in-memory model of the four controls. BeginDelayEdit logs
    // "BEGIN EDIT row", TrackContextMenu "CONTEXT MENU x,y" and answers contextMenuAnswer.
    struct MacroControlsModel {
        bool exists = false;
        std::string repeatBox;
        std::string nameBox;
        bool repeatBoxEnabled = true;
        std::vector<std::string> names;
        std::vector<std::string> events;
        std::vector<EventRow> eventRows;  // what each of events is
        int32_t nameSelection = -1;
        int32_t eventSelection = -1;
        std::optional<MacroList> focus;
        // Calls that reached a control while none existed.
        mutable int callsWithoutControls = 0;
    };
    MacroControlsModel controls;
    EventListGeometry eventListGeometry;
    std::optional<int32_t> contextMenuAnswer;  // nullopt is "dismissed"
    // Runs inside BeginDelayEdit, where a real list closes an editor still open.
    std::function<void()> onBeginDelayEdit;
    std::vector<MenuEntry> contextMenu;  // the last one shown
    MacroControlEvents* controlSink = nullptr;
    // The user picks a name; the sink hears of it as the controls would report it.
    void UserSelectsName(int32_t row);
    // The user clicks an event row and types Ctrl+A.
    void UserEditsEventRow(int32_t row);

    void CreateMacroControls(const MacroControlRects& rects) override;
    void DestroyMacroControls() override;
    void SetMacroControlSink(MacroControlEvents* sink) override { controlSink = sink; }
    std::string EditText(MacroEdit edit) const override;
    void SetEditText(MacroEdit edit, const std::string& text) override;
    void EnableRepeatBox(bool enabled) override;
    void ClearList(MacroList list) override;
    void AddListRow(MacroList list, const std::string& text) override;
    void AddEventRow(const EventRow& row) override;
    std::optional<EventRow> EventRowAt(int32_t row) const override;
    void DeleteListRow(MacroList list, int32_t row) override;
    int32_t ListRowCount(MacroList list) const override;
    std::string ListRowText(MacroList list, int32_t row) const override;
    int32_t SelectedListRow(MacroList list) const override;
    void SelectListRow(MacroList list, int32_t row) override;
    void FocusList(MacroList list) override;
    // The focus stays with the window.
    void FocusMacroControl(int32_t /*index*/) override {}
    int32_t FocusedMacroControl() const override { return -1; }
    EventListGeometry EventListGeometryNow() const override { return eventListGeometry; }
    void BeginDelayEdit(int32_t row) override;
    std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) override;

    // Thread-safe.
    void Add(const std::string& line);

private:
    bool ControlsExist() const;
    std::vector<std::string>& Rows(MacroList list) { return list == MacroList::Names ? controls.names : controls.events; }
    const std::vector<std::string>& Rows(MacroList list) const {
        return list == MacroList::Names ? controls.names : controls.events;
    }
    int32_t& Selection(MacroList list) { return list == MacroList::Names ? controls.nameSelection : controls.eventSelection; }

    Observer observer_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace zrv::test
