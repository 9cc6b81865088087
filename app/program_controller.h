// The program's controller: it owns the program's state and the parts that act on it, runs
// start-up and the one exit routine, and follows device, tray and power events.
// The desktop is reached only through its ports, so this runs without a display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/app_rules_editor.h"
#include "app/command_line.h"
#include "app/program_parts.h"
#include "app/program_state.h"
#include "app/recent_programs.h"
#include "device/device_threads.h"
#include "ports/autostart.h"
#include "ports/clock.h"
#include "ports/desktop.h"
#include "ports/hid.h"
#include "ports/system_settings.h"
#include "ports/window_picker.h"
#include "skin/accessible_element.h"
#include "skin/canvas.h"
#include "skin/paint_inputs.h"
#include "skin/skin_image.h"

namespace zrv {

class ProgramController {
public:
    // autostart: the About box's switch, kept by the caller for the window's life. images:
    // the skin's images (the mask at start-up, the pages at each paint); without them the
    // window has no shape and paints nothing.
    ProgramController(ProgramPaths paths, HidSystem& hid, SystemSettings& os, Desktop desktop, Clock& clock, Autostart& autostart,
                      const ImageSource* images = nullptr);
    ~ProgramController();
    ProgramController(const ProgramController&) = delete;
    ProgramController& operator=(const ProgramController&) = delete;

    // The start-up steps in their fixed order. True when the window is to be shown;
    // false when start-up ended the program through ExitSequence.
    bool Start();
    // Tray icon away, link shut, window destroyed; only the first call acts.
    void ExitSequence();
    // A HID device came or went: the mouse's removal ends the program.
    void OnDeviceAddedOrRemoved(const DeviceNotification& notification);
    // After a resume from sleep: the mouse and the system settings get again what was
    // last applied; nothing is written, and unapplied edits stay in the window.
    void OnResume();
    // A double-click (or click) on the tray icon shows the window; a right-click tracks the
    // tray menu at the pointer and runs the chosen command.
    void OnTrayIconClicked(TrayNotify notify);
    // "Show Window" or "Exit Driver" of either language; other commands do nothing.
    void OnTrayCommand(int32_t id);
    // The one way back from the tray.
    void ShowFromTray();
    // Minimise, hide, and the tray icon unless it is there: what every close does. Without a
    // tray, a notice says once how to bring the window back.
    void HideToTray();
    // After Start, for a start that asks for the tray (--hide, --profile, --import): the
    // window shows where no tray exists.
    void StartInTray();
    // The language elements: the same steps as start-up's for the new language.
    void SwitchLanguage(Language language);
    // Reset's macro step: the language's factory macros replace the user macros and are stored.
    void ResetUserMacrosToFactory();
    // The active-window source's news, on the window thread.
    void OnActiveProgram(const ActiveProgram& program);
    // Whether this desktop tells which window is in front (the source started); the rules'
    // dialog says so when it does not.
    void SetActiveWindowFollow(ActiveWindowFollow follow) { activeWindowFollow_ = follow; }
    // Where the next click can name a program for a rule (X11); null elsewhere.
    void SetWindowPicker(WindowPicker* picker) { windowPicker_ = picker; }
    // The mouse reported a new DPI level (from 0), on the window thread: a notice tells it.
    void OnDpiLevelReported(int level);
    // A command line's action, as the clicks that do the same would act; refused before
    // start-up has finished (but --quit) and once the exit has begun.
    Status RunCommand(const CommandLine& command);

    // Input from the window, in client pixels.
    Dispatcher& Input() { return parts_.dispatcher; }
    // True when a right-click at p opens the system menu.
    bool OpensSystemMenuAt(Point p) const;
    void OnSystemCommand(SystemCommand command);
    // Recomposes the current page into the back buffer.
    void Paint(Canvas& backBuffer) const;
    // The shown page's elements, named in the interface language, as assistive technologies see them.
    std::vector<AccessibleElement> AccessibleElements() const;

    bool Exited() const { return exited_; }
    Language InterfaceLanguage() const { return state_.ui.language; }

    // The state and the parts, for tests that drive or watch them.
    ProgramState& State() { return state_; }
    const ProgramState& State() const { return state_; }
    ProgramParts& Parts() { return parts_; }
    const ProgramParts& Parts() const { return parts_; }

private:
    // The wiring's hooks call the controller's own steps.
    friend struct ProgramParts;

    PaintInputs GatherPaintInputs() const;
    // Macro problems as message boxes in the interface language.
    MacroMessage MacroMessages();
    // The user's apply of the live profile; it holds until the program in front changes.
    Status ApplyUsers();
    // --app-profile in the running program: the file and the rules in effect.
    Status EditAppRule(const std::string& program, int profile);
    // Writes a change of the rules and puts the result in effect.
    Expected<AppRules> ChangeAppRules(const AppRulesChange& change);
    // The system menu's dialog of the rules.
    void EditAppRules();
    // The profile the mouse has now: reported to the desktop when it or its cause changed.
    void ProfileInEffect(int profile, const std::string& program);
    // A desktop notice, unless the user turned them off.
    void Notify(const Notice& notice);

    HidSystem& hid_;
    SystemSettings& os_;
    Desktop desktop_;
    Clock& clock_;
    const ImageSource* images_;

    ProgramState state_;
    std::unique_ptr<DeviceThreads> threads_;
    bool started_ = false;  // Start ran to its end
    bool exited_ = false;
    RecentPrograms recentPrograms_;
    ActiveWindowFollow activeWindowFollow_ = ActiveWindowFollow::NotTold;
    WindowPicker* windowPicker_ = nullptr;
    bool noticesShown_ = true;
    bool noTrayTold_ = false;  // the notice of a hide without a tray went out
    // The profile last reported in effect, and the rule's program that brought it (empty: the user's).
    int profileInEffect_ = 0;
    std::string programInEffect_;

    ProgramParts parts_;
};

}  // namespace zrv
