// The macro editor of the advanced page: the name and event lists, the repeat and name
// boxes, the editing commands, the event list's context menu and delay editor, recording
// from the keyboard, and import and export of the user macros.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "core/result.h"
#include "ports/clock.h"
#include "ports/desktop.h"
#include "ports/menu.h"

namespace zrv {

struct MacroEditorHooks {
    // Problems of the macro layer ("找不到配置文件", "Overflow!!!") as message boxes.
    MacroMessage message;
    // The first submenu of the event list's context menu in the current language.
    std::function<std::vector<MenuEntry>()> contextMenu;
};

class MacroEditor : public MacroControlEvents {
public:
    MacroEditor(ProgramState& state, Desktop desktop, Clock& clock, MacroEditorHooks hooks);

    // The page's lists (shown only while the advanced page is; otherwise only the model changes).
    void FillMacroNameList();
    void MacroSelectionChanged();
    void RefreshEventList(int32_t macro);
    void AppendEventRows(int32_t macro, int32_t event);

    // Advanced page elements 0..6.
    void RunElement(int element);
    void AddMacro();                 // 2
    void DeleteMacro();              // 3
    void StoreRepeatCountAndSave();  // 5
    void ToggleRepeatMode();         // 6

    // The event list's context menu and its commands (either language's identifiers).
    void OnContextCommand(int32_t id);

    // MacroControlEvents
    void OnNameSelectionChanged() override;
    void OnDelayEditClosed(int32_t row, std::optional<std::string> text) override;
    void OnEditKey() override;
    void OnRightButtonUp(Point screen) override;

    // Recording (element 4 toggles it).
    void ToggleRecording();
    // A key from the keyboard capture while recording; ignored otherwise.
    void OnCapturedKey(CapturedKey key);
    // Hiding, exiting and a language switch end a recording first, so the keyboard is never
    // left captured; an import, an export and a reset wait until it has ended.
    void StopRecording();
    bool RecordingActive() const { return recording_.active; }

    // Import (element 0) and export (element 1).
    void ImportMacros();
    void ExportMacros();
    // Edits since the user macros were last loaded or saved.
    bool HasUnsavedEdits() const { return unsaved_; }
    // Writes the user macros to the working file and forgets the edits on success.
    Status SaveToWorkingFile();
    // The user macros were replaced from a file (a language switch, a reset): nothing unsaved.
    void MacrosReloaded() { unsaved_ = false; }

    // The counters of elements 43 and 44.
    int32_t DownCount() const { return downCount_; }
    int32_t UpCount() const { return upCount_; }

private:
    bool ControlsShown() const { return state_.currentPage == kAdvancedPage; }
    MacroControls& Controls() { return desktop_.macroControls; }
    int32_t UserMacroCount() const;
    // The repeat box as the macro's mode and count say.
    void ShowRepeatBox(uint8_t repeatMode, uint16_t repeatCount);
    void InsertContextEvent(bool after, uint8_t code, uint8_t action);
    void DeleteContextEvent();
    void OpenDelayEditor();
    // False when there is no such macro or the row holds no pause.
    bool OpenDelayEditorAt(int32_t macro, int32_t row);

    ProgramState& state_;
    Desktop desktop_;
    Clock& clock_;
    MacroEditorHooks hooks_;

    int32_t downCount_ = 0;
    int32_t upCount_ = 0;
    // The context menu's targets, set by the last right-click.
    int32_t menuMacro_ = 0;
    int32_t menuEvent_ = 0;
    int32_t listRowCount_ = 0;
    // The macro the open delay editor belongs to, -1 when none is open.
    int32_t delayEditMacro_ = -1;
    bool unsaved_ = false;

    struct Recording {
        bool active = false;
        int32_t macro = 0;
        int32_t recordedCount = 0;
        int32_t pressCount = 0;  // presses of this recording: the 108 limit
        std::array<uint8_t, 9> heldKeys{};
        int32_t heldCount = 0;
        std::optional<CapturedKey> lastKey;  // kept across recordings, as auto-repeat is
        std::optional<Clock::TimePoint> lastEventTime;
        bool captureRefusedShown = false;
    } recording_;
};

}  // namespace zrv
