// The interface language: the steps start-up takes for it and the language elements repeat.
#include "app/main_window.h"
#include "config/ini.h"
#include "config/settings.h"
#include "core/texts.h"
#include "macro/macro_files.h"
#include "ports/log.h"

namespace zrv {

// The language in force is reloaded the same way: its layout, macros and menus.
void MainWindow::SwitchLanguage(Language language) {
    if (exited_) return;
    // Ends first: the keyboard is never left captured, no recording writes into macros that are
    // replaced, and the question below gets its keys instead of the macro.
    editor_.StopRecording();
    if (!SettleUnsavedMacros()) return;
    (void)UseLanguage(language, LanguageUse::Switch);  // a refusal has said why
}

bool MainWindow::SettleUnsavedMacros() {
    if (!editor_.HasUnsavedEdits()) return true;
    const Texts& texts = TextsOf(state_.language);
    const UnsavedMacrosAnswer answer = desktop_.dialogs.AskUnsavedMacros(
        {state_.programName, texts.unsavedMacrosQuestion, texts.saveLabel, texts.discardLabel, texts.cancelLabel});
    if (answer == UnsavedMacrosAnswer::Cancel) return false;
    if (answer == UnsavedMacrosAnswer::Discard) return true;
    if (const Status saved = editor_.SaveToWorkingFile(); !saved) {
        desktop_.dialogs.MessageBox(state_.programName, FormatText(texts.switchSaveFailedFormat, state_.macroFilePath));
        return false;
    }
    return true;
}

// Start-up titles the window before anything is read and shapes it from the new layout; a
// switch reads the layout before anything changes and retitles the window last. Neither
// touches the tray icon's tip, the images or the live profile.
bool MainWindow::UseLanguage(Language language, LanguageUse use) {
    const bool startUp = use == LanguageUse::StartUp;
    if (startUp) ShowTitle();
    std::optional<SkinLayout> layout = ReadLayoutOf(language, use);
    if (!layout) return false;
    if (!startUp) {
        SetStoredLanguage(state_, StoredLanguage(language));
        (void)WriteLanguage(state_.configPath, StoredLanguage(language));  // logged; the switch holds for this run
    }
    // Every entry is replaced, so nothing of the other language stays.
    state_.layout = std::move(*layout);
    if (startUp) {
        desktop_.window.SetControlFont(language);
        ShapeWindow();
        state_.selectedEventRow =
            MacroStartUp(state_.macros, Paths().userFolder, Paths().dataFolder, language, state_.macroFilePath, MacroMessages());
        state_.buttonMenuOpen = false;
    } else {
        // The macros in memory are not saved here: SettleUnsavedMacros has asked.
        state_.macroFilePath = MacroFilePathFor(Paths().userFolder, language);
        LoadUserMacros(state_.macros, state_.macroFilePath, MacroMessages());
        editor_.MacrosReloaded();
        if (state_.currentPage == kAdvancedPage) {
            editor_.FillMacroNameList();
            desktop_.window.InvalidateWindow();
        }
    }
    LoadMenus();
    if (!startUp) {
        ShowTitle();
        desktop_.window.SetControlFont(language);
        desktop_.window.InvalidateWindow();
    }
    return true;
}

// Start-up ends the program at a missing file. A switch first makes sure all four files
// can be read: VER_SEL is written only for a language that can start.
std::optional<SkinLayout> MainWindow::ReadLayoutOf(Language language, LanguageUse use) {
    const bool startUp = use == LanguageUse::StartUp;
    if (!startUp) {
        for (const SkinLayoutFile& file : {kSkinMainFile, kSkinColorFile, kSkinAdvancedFile, kSkinWarningFile}) {
            const std::string path = SkinLayoutPath(state_.skinFolder, file, language);
            const Expected<IniSnapshot> read = IniSnapshot::Open(path);
            if (read && read->FileFound()) continue;
            LogWarning(LogArea::Skin, read ? "the skin layout file " + path + " is missing" : read.error().what);
            desktop_.dialogs.MessageBox(state_.programName, FormatText(TextsOf(state_.language).switchLayoutFailedFormat, path));
            return std::nullopt;
        }
    }
    SkinLayout layout;
    const SkinLoadActions actions{
        [this](std::string_view message) { desktop_.dialogs.MessageBox(state_.programName, std::string(message)); },
        [this, startUp] {
            if (startUp) ExitSequence();
        }};
    if (!LoadSkinLayout(state_.skinFolder, language, layout, actions)) return std::nullopt;
    return layout;
}

void MainWindow::ShowTitle() {
    windowTitle_ = TextsOf(state_.language).windowTitle;
    desktop_.window.SetWindowTitle(windowTitle_);
}

}  // namespace zrv
