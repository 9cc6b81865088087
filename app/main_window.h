// The main window's logic: start-up, the one exit routine, device and power events.
// The desktop is reached only through its ports, so this runs without a display.
#pragma once

#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/dispatch.h"
#include "app/led_preview.h"
#include "app/macro_editor.h"
#include "app/program_paths.h"
#include "app/program_state.h"
#include "device/device_threads.h"
#include "ports/clock.h"
#include "ports/desktop.h"
#include "ports/hid.h"
#include "ports/system_settings.h"
#include "skin/canvas.h"
#include "skin/menus.h"
#include "skin/paint_inputs.h"
#include "skin/skin_image.h"

namespace zrv {

class MainWindow {
public:
    // images: the skin's images (the mask at start-up, the pages at each paint); without
    // them the window has no shape and paints nothing.
    MainWindow(ProgramState& state, HidSystem& hid, SystemSettings& os, Desktop desktop, Clock& clock,
               const ImageSource* images = nullptr);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    // The start-up steps in their fixed order. True when the window is to be shown;
    // false when initialisation ended the program through ExitSequence.
    bool OnInitDialog();
    // Tray icon away, link shut, window destroyed; only the first call acts.
    void ExitSequence();
    void OnDeviceChange(const DeviceNotification& notification);
    // A resume (or any power event): the mouse and the system settings get again what was
    // last applied; nothing is written, and unapplied edits stay in the window.
    void OnPowerBroadcast();
    // A double-click (or click) on the tray icon shows the window; a right-click tracks the
    // tray menu at the pointer and runs the chosen command.
    void OnTrayNotify(TrayNotify notify);
    // "Show Window" or "Exit Driver" of either language; other commands do nothing.
    void OnTrayCommand(int32_t id);
    // The one way back from the tray.
    void ShowFromTray();
    // Reset's macro step (ResetHooks::resetMacros): the language's factory macros replace
    // the user macros and are stored.
    void ResetUserMacrosToFactory();

    // The language elements: the same steps as start-up's for the new language.
    void SwitchLanguage(Language language);
    MacroEditor& Editor() { return editor_; }

    // Minimise, hide, and the tray icon unless it is there: what every close does.
    void HideToTray();
    // Both menus of the current language, replacing those loaded before.
    void LoadMenus();
    const Menus& LoadedMenus() const { return menus_; }

    // A command line's action, as the clicks that do the same would act.
    Status RunCommand(const CommandLine& command);

    // Input from the window, in client pixels.
    Dispatcher& Input() { return dispatcher_; }
    // Recomposes the current page into the back buffer.
    void Paint(Canvas& backBuffer);
    // A right-click on empty skin opens the system menu; the advanced page's right button
    // belongs to its macro editor.
    bool OpensSystemMenuAt(Point p) const;
    PaintInputs GatherPaintInputs() const;

    bool Exited() const { return exited_; }
    const ProgramState& State() const { return state_; }
    const std::string& WindowTitle() const { return windowTitle_; }

private:
    enum class LanguageUse { StartUp, Switch };
    // Everything the program says in a language, for start-up and the language elements
    // alike: title, layout, control font, user macros, menus. False when a layout file of
    // the language could not be read: start-up has then ended the program, a switch has
    // changed nothing.
    bool UseLanguage(Language language, LanguageUse use);
    // The four layout files of the language read whole; nullopt after the message.
    std::optional<SkinLayout> ReadLayoutOf(Language language, LanguageUse use);
    void ShowTitle();
    // Unsaved macro edits before a switch: saved or given up as the user answers; false
    // when the switch is to stop.
    bool SettleUnsavedMacros();
    void ShapeWindow();  // the window's region from the mask image
    void AddTrayIcon();
    ProgramPaths Paths() const;

    // The failed settings write, if any (already logged).
    Status Apply();
    // Macro problems as message boxes in the interface language.
    MacroMessage MacroMessages();

    ProgramState& state_;
    HidSystem& hid_;
    SystemSettings& os_;
    Desktop desktop_;
    Clock& clock_;
    std::unique_ptr<DeviceThreads> threads_;
    const ImageSource* images_;
    std::string windowTitle_;
    bool exited_ = false;
    bool trayIconAdded_ = false;
    Menus menus_;
    // What the mouse was last told by an apply; a resume sends it again.
    std::optional<ProfileSettings> lastApplied_;
    LedPreview preview_;
    MacroEditor editor_;
    Dispatcher dispatcher_;
};

}  // namespace zrv
