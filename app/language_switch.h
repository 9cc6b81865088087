// The interface language: the steps start-up takes for it and the language elements repeat
// (title, layout, control font, user macros, menus).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/interface_state.h"
#include "app/macro_editor.h"
#include "app/program_paths.h"
#include "app/window_skin.h"
#include "app/working_macros.h"
#include "macro/macro_files.h"
#include "ports/dialogs.h"
#include "ports/window.h"
#include "skin/menu_trees.h"
#include "skin/skin_image.h"

namespace zrv {

struct LanguageSwitchHooks {
    // Macro problems as message boxes in the interface language.
    MacroMessage message;
    // Start-up's way out when a layout file is missing.
    std::function<void()> exit;
    // A recording ends before anything of the language changes.
    std::function<void()> stopRecording;
};

class LanguageSwitch {
public:
    // images: the skin's images, for the window's shape at start-up; may be null.
    LanguageSwitch(const ProgramPaths& paths, InterfaceState& ui, WindowSkin& skin, WorkingMacros& macros, MacroEditor& editor,
                   Dialogs& dialogs, Window& window, const ImageSource* images, LanguageSwitchHooks hooks);

    // Start-up's steps for the stored language; false when a layout file could not be read
    // and the program has ended.
    bool StartUp();
    // The language elements: the same steps for the new language, after unsaved macro edits
    // were saved or given up; a layout that cannot be read changes nothing.
    void SwitchTo(Language language);

    // Both menus of the current language, replacing those loaded before.
    void LoadMenus();
    const Menus& LoadedMenus() const { return menus_; }
    const std::string& WindowTitle() const { return title_; }

private:
    enum class Use { StartUp, Switch };
    bool UseLanguage(Language language, Use use);
    // The four layout files of the language read whole; nullopt after the message.
    std::optional<SkinLayout> ReadLayoutOf(Language language, Use use);
    void ShowTitle();
    // Unsaved macro edits before a switch: saved or given up as the user answers; false
    // when the switch is to stop.
    bool SettleUnsavedMacros();

    const ProgramPaths& paths_;
    InterfaceState& ui_;
    WindowSkin& skin_;
    WorkingMacros& macros_;
    MacroEditor& editor_;
    Dialogs& dialogs_;
    Window& window_;
    const ImageSource* images_;
    LanguageSwitchHooks hooks_;
    std::string title_;
    Menus menus_;
};

}  // namespace zrv
