// The macro editor of the advanced page: the name and event lists, the repeat and name
// boxes, the editing commands, and the event list's context menu and delay editor.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/interface_state.h"
#include "app/working_macros.h"
#include "core/result.h"
#include "macro/macro_files.h"
#include "ports/desktop.h"
#include "ports/menu.h"

namespace zrv {

struct MacroEditorHooks {
    // Problems of the macro layer ("找不到配置文件", "Overflow!!!") as message boxes.
    MacroMessage message;
    // The first submenu of the event list's context menu in the current language.
    std::function<std::vector<MenuEntry>()> contextMenu;
    // True while a recording runs: it writes into the selected macro, so the commands wait.
    std::function<bool()> recording;
};

class MacroEditor : public MacroControlEvents {
public:
    // caption: the program's name, for message boxes.
    MacroEditor(std::string caption, const InterfaceState& ui, WorkingMacros& macros, Desktop desktop, MacroEditorHooks hooks);

    // The page's lists (shown only while the advanced page is; otherwise only the model changes).
    void FillMacroNameList();
    void RefreshEventList(int32_t macro);
    // The rows of one event (and the pause before it) added below the others; the counters follow.
    void AppendEventRows(int32_t macro, int32_t event);

    // Advanced page elements 2, 3, 5 and 6.
    void AddMacro();
    void DeleteMacro();
    void StoreRepeatCountAndSave();
    void ToggleRepeatMode();

    // The event list's context menu and its commands (either language's identifiers).
    void OnContextCommand(int32_t id);

    // MacroControlEvents
    void OnNameSelectionChanged() override;
    void OnDelayEditClosed(int32_t row, std::optional<std::string> text) override;
    void OnEditKey() override;
    void OnRightButtonUp(Point screen) override;

    // Edits since the user macros were last loaded or saved.
    bool HasUnsavedEdits() const { return unsaved_; }
    // The user macros changed in memory only (an import, a recording).
    void MarkUnsaved() { unsaved_ = true; }
    // Writes the user macros to the working file and forgets the edits on success.
    Status SaveToWorkingFile();
    // The user macros were replaced from a file (a language switch, a reset): nothing unsaved.
    void MacrosReloaded() { unsaved_ = false; }

    // The counters of elements 43 and 44; a recording starts them from zero.
    int32_t DownCount() const { return downCount_; }
    int32_t UpCount() const { return upCount_; }
    void ResetCounters() {
        downCount_ = 0;
        upCount_ = 0;
    }

    // The event list's row to select after a refresh.
    int32_t SelectedEventRow() const { return selectedEventRow_; }
    void SetSelectedEventRow(int32_t row) { selectedEventRow_ = row; }

private:
    bool ControlsShown() const { return ui_.currentPage == Page::Advanced; }
    bool Recording() const { return hooks_.recording && hooks_.recording(); }
    MacroControls& Controls() { return desktop_.macroControls; }
    void MacroSelectionChanged();
    int32_t UserMacroCount() const;
    // The repeat box as the macro's mode and count say.
    void ShowRepeatBox(uint8_t repeatMode, uint16_t repeatCount);
    void InsertContextEvent(bool after, uint8_t code, uint8_t action);
    void DeleteContextEvent();
    void OpenDelayEditor();
    // False when there is no such macro or the row holds no pause.
    bool OpenDelayEditorAt(int32_t macro, int32_t row);

    std::string caption_;
    const InterfaceState& ui_;
    WorkingMacros& macros_;
    Desktop desktop_;
    MacroEditorHooks hooks_;

    int32_t downCount_ = 0;
    int32_t upCount_ = 0;
    int32_t selectedEventRow_ = 0;
    // The context menu's targets, set by the last right-click.
    int32_t menuMacro_ = 0;
    int32_t menuEvent_ = 0;
    int32_t listRowCount_ = 0;
    // The macro the open delay editor belongs to, -1 when none is open.
    int32_t delayEditMacro_ = -1;
    int32_t delayEditEvent_ = 0;  // whose pause the open editor shows
    bool unsaved_ = false;
};

}  // namespace zrv
