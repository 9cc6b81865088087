#include "app/language_switch.h"

#include "app/window_shape.h"
#include "config/ini.h"
#include "config/settings.h"
#include "core/texts.h"
#include "ports/log.h"

namespace zrv {

LanguageSwitch::LanguageSwitch(const ProgramPaths& paths, InterfaceState& ui, WindowSkin& skin, WorkingMacros& macros,
                               MacroEditor& editor, Dialogs& dialogs, Window& window, const ImageSource* images,
                               LanguageSwitchHooks hooks)
    : paths_(paths),
      ui_(ui),
      skin_(skin),
      macros_(macros),
      editor_(editor),
      dialogs_(dialogs),
      window_(window),
      images_(images),
      hooks_(std::move(hooks)) {}

bool LanguageSwitch::StartUp() { return UseLanguage(ui_.language, Use::StartUp); }

// The language in force is reloaded the same way: its layout, macros and menus.
void LanguageSwitch::SwitchTo(Language language) {
    // Ends first: the keyboard is never left captured, no recording writes into macros that are
    // replaced, and the question below gets its keys instead of the macro.
    if (hooks_.stopRecording) hooks_.stopRecording();
    if (!SettleUnsavedMacros()) return;
    (void)UseLanguage(language, Use::Switch);  // a refusal has said why
}

bool LanguageSwitch::SettleUnsavedMacros() {
    if (!editor_.HasUnsavedEdits()) return true;
    const Texts& texts = TextsOf(ui_.language);
    const UnsavedMacrosAnswer answer = dialogs_.AskUnsavedMacros(
        {paths_.programName, texts.unsavedMacrosQuestion, texts.saveLabel, texts.discardLabel, texts.cancelLabel});
    if (answer == UnsavedMacrosAnswer::Cancel) return false;
    if (answer == UnsavedMacrosAnswer::Discard) return true;
    if (const Status saved = editor_.SaveToWorkingFile(); !saved) {
        dialogs_.MessageBox(paths_.programName, FormatText(texts.switchSaveFailedFormat, macros_.filePath));
        return false;
    }
    return true;
}

// Start-up titles the window before anything is read and shapes it from the new layout; a
// switch reads the layout before anything changes and retitles the window last. Neither
// touches the tray icon's tip, the images or the live profile.
bool LanguageSwitch::UseLanguage(Language language, Use use) {
    const bool startUp = use == Use::StartUp;
    if (startUp) ShowTitle();
    std::optional<SkinLayout> layout = ReadLayoutOf(language, use);
    if (!layout) return false;
    if (!startUp) {
        SetStoredLanguage(ui_, StoredLanguage(language));
        (void)WriteLanguage(paths_.configPath, StoredLanguage(language));  // logged; the switch holds for this run
    }
    // Every entry is replaced, so nothing of the other language stays.
    skin_.layout = std::move(*layout);
    if (startUp) {
        window_.SetControlFont(language);
        if (images_) ShapeWindow(*images_, skin_, window_);
        editor_.SetSelectedEventRow(
            MacroStartUp(macros_.table, paths_.userFolder, paths_.dataFolder, language, macros_.filePath, hooks_.message));
    } else {
        // The macros in memory are not saved here: SettleUnsavedMacros has asked.
        macros_.filePath = MacroFilePathFor(paths_.userFolder, language);
        LoadUserMacros(macros_.table, macros_.filePath, hooks_.message);
        editor_.MacrosReloaded();
        if (ui_.currentPage == Page::Advanced) {
            editor_.FillMacroNameList();
            window_.InvalidateWindow();
        }
    }
    LoadMenus();
    if (!startUp) {
        ShowTitle();
        window_.SetControlFont(language);
        window_.InvalidateWindow();
    }
    return true;
}

// Start-up ends the program at a missing file. A switch first makes sure all four files
// can be read: VER_SEL is written only for a language that can start.
std::optional<SkinLayout> LanguageSwitch::ReadLayoutOf(Language language, Use use) {
    const bool startUp = use == Use::StartUp;
    if (!startUp) {
        for (const SkinLayoutFile& file : {kSkinMainFile, kSkinColorFile, kSkinAdvancedFile, kSkinWarningFile}) {
            const std::string path = SkinLayoutPath(paths_.skinFolder, file, language);
            const Expected<IniSnapshot> read = IniSnapshot::Open(path);
            if (read && read->FileFound()) continue;
            LogWarning(LogArea::Skin, read ? "the skin layout file " + path + " is missing" : read.error().what);
            dialogs_.MessageBox(paths_.programName, FormatText(TextsOf(ui_.language).switchLayoutFailedFormat, path));
            return std::nullopt;
        }
    }
    SkinLayout layout;
    const SkinLoadActions actions{
        [this](std::string_view message) { dialogs_.MessageBox(paths_.programName, std::string(message)); },
        [this, startUp] {
            if (startUp && hooks_.exit) hooks_.exit();
        }};
    if (!LoadSkinLayout(paths_.skinFolder, language, layout, actions)) return std::nullopt;
    return layout;
}

void LanguageSwitch::ShowTitle() {
    title_ = TextsOf(ui_.language).windowTitle;
    window_.SetWindowTitle(title_);
}

// A tree too big for its records is refused and logged; that menu then shows nothing.
void LanguageSwitch::LoadMenus() {
    if (const Status loaded = zrv::LoadMenus(ui_.language, menus_); !loaded) LogWarning(LogArea::Skin, loaded.error().what);
}

}  // namespace zrv
