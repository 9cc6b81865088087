/*
 * Keeps the advanced page's macro controls and the shared MacroTable in step. Table contents are
 * copied into the name list, the event list and the repeat box, and clicks, the context menu and
 * the delay editor become table edits. The table's mutex guards its reads and writes, while the
 * controls are called outside it; with the controls hidden, only the table and the counters
 * change. The event list puts event k at row 2k and the pause between events k and k+1 at row
 * 2k+1. Only a successful SaveToWorkingFile clears unsaved_.
 */
#include "app/macro_editor.h"

#include <algorithm>
#include <array>
#include <limits>
#include <span>
#include <string_view>
#include <utility>

#include "core/element_ids.h"
#include "core/parse_int.h"
#include "core/texts.h"
#include "macro/key_codes.h"
#include "skin/menu_trees.h"

namespace zrv {
namespace {

constexpr int32_t kMaxRepeatCount = 65535;
constexpr int32_t kMaxDelay = 65535;
// An event's row and the pause row that follows it.
constexpr int32_t kRowsPerEvent = 2;

// A down event reads as the down prefix plus the key name, and an up event as the up prefix plus
// it; any other action shows the key name alone.
std::string EventRowText(const MacroEvent& event, const Texts& texts) {
    std::string text;
    if (event.action == kActionDown) text = texts.downCountPrefix;
    if (event.action == kActionUp) text = texts.upCountPrefix;
    text += KeyName(event.code);
    return text;
}

std::string DelayRowText(uint16_t delay) { return "    " + std::to_string(delay) + "ms"; }

// What the delay editor's text means: the number before the first "ms", held to the
// field's range.
uint16_t TypedDelay(std::string_view text) {
    // Everything from the first "ms" on is dropped before parsing, and the value is then held to
    // 0..65535: "250ms" gives 250, and "70000" gives 65535.
    if (const size_t ms = text.find("ms"); ms != std::string_view::npos) text = text.substr(0, ms);
    return static_cast<uint16_t>(std::clamp(ParseIntLikeWtoiClamped(text), 0, kMaxDelay));
}

bool Inside(const Rect& rect, Point p) {
    // The test is half-open, so the right and bottom edges lie outside; the sums use 64 bits so
    // that x plus width cannot overflow int32_t.
    return p.x >= rect.x && int64_t{p.x} < int64_t{rect.x} + rect.width && p.y >= rect.y &&
           int64_t{p.y} < int64_t{rect.y} + rect.height;
}

enum class ContextAction { InsertBefore, InsertAfter, ModifyDelay, Delete };

// What each command of the context menu does, in the order of ContextCommand.
struct ContextEdit {
    ContextAction action;
    uint8_t code;
    uint8_t eventAction;
};

// Indexed by ContextCommand value. There are six inserts before the event and six after, each set
// covering the left, right and middle button, down then up. Modify-delay and delete come last.
constexpr std::array<ContextEdit, kContextCommandIds.size()> kContextEdits{{
    {ContextAction::InsertBefore, kLeftButtonCode, kActionDown},
    {ContextAction::InsertBefore, kLeftButtonCode, kActionUp},
    {ContextAction::InsertBefore, kRightButtonCode, kActionDown},
    {ContextAction::InsertBefore, kRightButtonCode, kActionUp},
    {ContextAction::InsertBefore, kMiddleButtonCode, kActionDown},
    {ContextAction::InsertBefore, kMiddleButtonCode, kActionUp},
    {ContextAction::InsertAfter, kLeftButtonCode, kActionDown},
    {ContextAction::InsertAfter, kLeftButtonCode, kActionUp},
    {ContextAction::InsertAfter, kRightButtonCode, kActionDown},
    {ContextAction::InsertAfter, kRightButtonCode, kActionUp},
    {ContextAction::InsertAfter, kMiddleButtonCode, kActionDown},
    {ContextAction::InsertAfter, kMiddleButtonCode, kActionUp},
    {ContextAction::ModifyDelay, 0, 0},
    {ContextAction::Delete, 0, 0},
}};

}  // namespace

MacroEditor::MacroEditor(std::string caption, const InterfaceState& ui, WorkingMacros& macros, Desktop desktop,
                         MacroEditorHooks hooks)
    : caption_(std::move(caption)), ui_(ui), macros_(macros), desktop_(desktop), hooks_(std::move(hooks)) {}

int32_t MacroEditor::UserMacroCount() const {
    std::lock_guard lock(macros_.table.mutex);
    // A stored count outside 0..kUserMacroSlots is held to that range, so callers can index slots
    // with it.
    return std::clamp<int32_t>(macros_.table.userCount, 0, kUserMacroSlots);
}

void MacroEditor::ShowRepeatBox(uint8_t repeatMode, uint16_t repeatCount) {
    if (!ControlsShown()) return;
    const bool repeating = ShowsRepeatOn(repeatMode);
    Controls().SetEditText(MacroEdit::Repeat, repeating ? std::to_string(repeatCount) : "1");
    Controls().EnableRepeatBox(repeating);
}

void MacroEditor::FillMacroNameList() {
    std::vector<std::string> names;
    int32_t current = 0;
    {
        std::lock_guard lock(macros_.table.mutex);
        // Names are copied under the lock, and the controls are filled only after it is released.
        const int count = std::clamp<int>(macros_.table.userCount, 0, kUserMacroSlots);
        for (const Macro& macro : std::span(macros_.table.slot).first(static_cast<size_t>(count)))
            names.push_back(MacroName(macro));
        current = macros_.table.currentMacro;
    }
    if (ControlsShown()) {
        Controls().ClearList(MacroList::Names);
        for (const std::string& name : names) Controls().AddListRow(MacroList::Names, name);
    }
    if (names.empty()) return;
    // The stored selection is held to the list, so with 3 names a current macro of 7 becomes 2. An
    // empty list returns above and leaves currentMacro and the event list unchanged.
    const auto selected = std::clamp<int32_t>(current, 0, static_cast<int32_t>(names.size()) - 1);
    if (ControlsShown()) Controls().SelectListRow(MacroList::Names, selected);
    {
        std::lock_guard lock(macros_.table.mutex);
        macros_.table.currentMacro = selected;
    }
    MacroSelectionChanged();
}

void MacroEditor::MacroSelectionChanged() {
    int32_t current = 0;
    // With the controls shown, the list's selection wins and is written to the table; no selection
    // (-1) changes nothing. With the controls hidden, the table's currentMacro is used.
    if (ControlsShown()) {
        current = Controls().SelectedListRow(MacroList::Names);
        if (current < 0) return;
        Controls().SetEditText(MacroEdit::Name, Controls().ListRowText(MacroList::Names, current));
        std::lock_guard lock(macros_.table.mutex);
        macros_.table.currentMacro = current;
    } else {
        std::lock_guard lock(macros_.table.mutex);
        current = macros_.table.currentMacro;
    }
    RefreshEventList(current);
}

void MacroEditor::RefreshEventList(int32_t macro) {
    downCount_ = 0;
    upCount_ = 0;
    if (ControlsShown()) Controls().ClearList(MacroList::Events);
    const Macro snapshot = SnapshotMacro(macros_.table, macro);
    for (int32_t k = 0; k < snapshot.eventCount; ++k) AppendEventRows(macro, k);
    // The counters went back to zero without a row to repaint them.
    if (snapshot.eventCount == 0) desktop_.window.InvalidateWindow();
    // Also for a macro without events: the box never keeps the previous macro's count.
    ShowRepeatBox(snapshot.repeatMode, snapshot.repeatCount);
}

void MacroEditor::AppendEventRows(int32_t macro, int32_t event) {
    if (macro < 0 || macro >= kMacroSlots || event < 0 || event >= kMacroEventSlots) return;
    MacroEvent shown;
    MacroEvent previous;
    {
        std::lock_guard lock(macros_.table.mutex);
        const Macro& m = macros_.table.slot[static_cast<size_t>(macro)];
        shown = GetEvent(m, event);
        // The preceding event supplies the delay for the pause row placed before this event's row.
        previous = GetEvent(m, event - 1);
    }
    const Texts& texts = TextsOf(ui_.language);
    if (ControlsShown() && event > 0) Controls().AddEventRow({EventRow::Kind::Pause, event - 1, DelayRowText(previous.delay)});
    if (shown.action == kActionDown) ++downCount_;
    if (shown.action == kActionUp) ++upCount_;
    if (ControlsShown()) Controls().AddEventRow({EventRow::Kind::KeyEvent, event, EventRowText(shown, texts)});
    desktop_.window.InvalidateWindow();
    if (!ControlsShown()) return;
    // While recording, the newest row is selected so the list follows the keys; otherwise the
    // selection returns to selectedEventRow_.
    Controls().SelectListRow(MacroList::Events, Recording() ? Controls().ListRowCount(MacroList::Events) - 1 : selectedEventRow_);
}

void MacroEditor::AddMacro() {
    if (!ControlsShown()) return;
    const std::string name = Controls().EditText(MacroEdit::Name);
    Controls().FocusList(MacroList::Names);
    // The recorder writes into the selected slot; a new selection would take its later keys.
    if (Recording()) return;
    const int32_t count = UserMacroCount();
    if (count >= kUserMacroSlots || name.empty()) return;

    int32_t index = 0;
    std::string stored;
    {
        std::lock_guard lock(macros_.table.mutex);
        MacroTable& table = macros_.table;
        // An index equal to count is taken as a new macro appended at the end; any other index
        // only selects that macro.
        index = count == 0 ? 0 : FindMacroByName(table, name);
        table.currentMacro = index;
        if (index == count) {
            Macro& macro = table.slot[static_cast<size_t>(index)];
            // The new slot starts as a copy of the blank slot; the list row shows the name read
            // back after SetMacroName.
            macro = table.slot[kBlankSlot];
            SetMacroName(macro, name);
            macro.repeatMode = 0;
            macro.repeatCount = 1;
            macro.eventCount = 0;
            stored = MacroName(macro);
            table.userCount = static_cast<int16_t>(count + 1);
        }
    }
    if (index == count) {
        Controls().AddListRow(MacroList::Names, stored);
        unsaved_ = true;
    }
    Controls().SelectListRow(MacroList::Names, index);
    RefreshEventList(index);
}

void MacroEditor::DeleteMacro() {
    if (!ControlsShown() || Recording()) return;
    if (Controls().ListRowCount(MacroList::Names) == 0) return;
    const int32_t deleted = Controls().SelectedListRow(MacroList::Names);
    const int32_t count = UserMacroCount();
    if (deleted < 0 || deleted >= count) return;

    const int32_t shown = deleted > 0 ? deleted - 1 : 0;
    {
        std::lock_guard lock(macros_.table.mutex);
        MacroTable& table = macros_.table;
        const auto last = static_cast<size_t>(count - 1);
        // Later slots move down by one: with 4 macros, deleting 1 copies slots 2 and 3 to 1 and 2
        // and frees slot 3.
        for (auto i = static_cast<size_t>(deleted); i < last; ++i) table.slot[i] = table.slot[i + 1];
        // The slot that fell out of use keeps its name and event bytes; only its counts are reset.
        Macro& freed = table.slot[last];
        freed.repeatMode = 0;
        freed.repeatCount = 1;
        freed.eventCount = 0;
        table.userCount = static_cast<int16_t>(count - 1);
        table.currentMacro = shown;
    }
    unsaved_ = true;

    Controls().DeleteListRow(MacroList::Names, deleted);
    Controls().SelectListRow(MacroList::Names, shown);
    if (Controls().ListRowCount(MacroList::Names) > 0) {
        Controls().SetEditText(MacroEdit::Name, Controls().ListRowText(MacroList::Names, shown));
    } else {
        Controls().SetEditText(MacroEdit::Name, "");
        Controls().SetEditText(MacroEdit::Repeat, "1");
        Controls().EnableRepeatBox(false);
    }
    RefreshEventList(shown);
}

void MacroEditor::StoreRepeatCountAndSave() {
    if (!ControlsShown()) return;
    // Typed counts are held to 1..65535, and the box shows the held value: "0" becomes 1, and
    // "99999" becomes 65535.
    int32_t count = ParseIntLikeWtoiClamped(Controls().EditText(MacroEdit::Repeat));
    if (count < 1) {
        count = 1;
        Controls().SetEditText(MacroEdit::Repeat, "1");
    } else if (count > kMaxRepeatCount) {
        count = kMaxRepeatCount;
        Controls().SetEditText(MacroEdit::Repeat, std::to_string(kMaxRepeatCount));
    }
    int32_t current = 0;
    {
        std::lock_guard lock(macros_.table.mutex);
        current = macros_.table.currentMacro;
    }
    // Only a macro in use: an unused slot is never saved, and the next add overwrites it.
    if (current >= 0 && current < UserMacroCount()) {
        EditMacro(macros_.table, current, [&](Macro& m) { m.repeatCount = static_cast<uint16_t>(count); });
        unsaved_ = true;
    }
    // The file is written even when no macro in use changed; a failure is reported with the file's
    // path.
    if (const Status saved = SaveToWorkingFile(); !saved) {
        desktop_.dialogs.MessageBox(caption_, FormatText(TextsOf(ui_.language).macrosUnwritableFormat, macros_.filePath));
    }
}

void MacroEditor::ToggleRepeatMode() {
    int32_t current = 0;
    {
        std::lock_guard lock(macros_.table.mutex);
        current = macros_.table.currentMacro;
    }
    // The bounds are the user slots, not the count in use. A macro that plays repeated goes to
    // mode 0, and any other goes to mode 1.
    if (current < 0 || current >= kUserMacroSlots) return;
    Macro changed;
    EditMacro(macros_.table, current, [&](Macro& m) {
        m.repeatMode = PlaysRepeated(m) ? 0 : 1;
        changed = m;
    });
    unsaved_ = true;
    ShowRepeatBox(changed.repeatMode, changed.repeatCount);
    desktop_.window.InvalidateWindow();
}

void MacroEditor::OnContextCommand(int32_t id) {
    if (Recording() || !ControlsShown()) return;
    const std::optional<ContextCommand> chosen = ContextCommandOf(id);
    if (!chosen) return;
    // A command's position in kContextEdits is its ContextCommand value; ids that map to no
    // command were dropped above.
    const ContextEdit* command = &kContextEdits[static_cast<size_t>(*chosen)];
    // Without a macro under the menu there is nothing to act on.
    if (menuMacro_ < 0 || menuMacro_ >= UserMacroCount()) return;
    switch (command->action) {
    case ContextAction::InsertBefore: InsertContextEvent(false, command->code, command->eventAction); break;
    case ContextAction::InsertAfter: InsertContextEvent(true, command->code, command->eventAction); break;
    case ContextAction::ModifyDelay: OpenDelayEditor(); break;
    case ContextAction::Delete: DeleteContextEvent(); break;
    }
}

void MacroEditor::InsertContextEvent(bool after, uint8_t code, uint8_t action) {
    const bool emptyList = Controls().ListRowCount(MacroList::Events) == 0;
    int32_t position = menuEvent_;
    // Insert-before uses the event under the menu and insert-after the one past it; insert-after
    // into an empty list goes to position 0.
    if (after) position = emptyList ? 0 : menuEvent_ + 1;
    const bool inserted = InsertEvent(macros_.table, menuMacro_, position, code, action, hooks_.message);
    if (inserted) unsaved_ = true;
    if (after && emptyList) {
        selectedEventRow_ = 0;
    } else if (inserted) {
        // With row 4 (event 2) selected, inserting before event 2 moves it to row 6, which stays
        // selected. Inserting after it puts the new event at row 6, which becomes selected.
        selectedEventRow_ += kRowsPerEvent;
    }
    RefreshEventList(menuMacro_);
}

void MacroEditor::DeleteContextEvent() {
    bool removed = false;
    EditMacro(macros_.table, menuMacro_, [&](Macro& m) {
        removed = m.eventCount > 0;
        DeleteEvent(m, menuEvent_);
    });
    if (removed) unsaved_ = true;
    // The selection moves up two rows, or to row 0 from row 2 or less: row 6 becomes 4, and row 2
    // becomes 0.
    selectedEventRow_ = selectedEventRow_ > kRowsPerEvent ? selectedEventRow_ - kRowsPerEvent : 0;
    RefreshEventList(menuMacro_);
}

// Only a pause has a value to edit.
void MacroEditor::OpenDelayEditor() {
    // Both the count and the row come from the last right-click.
    if (listRowCount_ == 0) return;
    OpenDelayEditorAt(menuMacro_, selectedEventRow_);
}

// Ctrl+A edits the row the list has selected, in the macro it shows.
void MacroEditor::OnEditKey() {
    if (!ControlsShown() || Recording()) return;
    const int32_t row = Controls().SelectedListRow(MacroList::Events);
    if (row < 0 || row >= Controls().ListRowCount(MacroList::Events)) return;
    // The commit's refresh then keeps this row selected.
    if (OpenDelayEditorAt(Controls().SelectedListRow(MacroList::Names), row)) selectedEventRow_ = row;
}

bool MacroEditor::OpenDelayEditorAt(int32_t macro, int32_t row) {
    if (macro < 0 || macro >= UserMacroCount()) return false;
    const std::optional<EventRow> pause = Controls().EventRowAt(row);
    if (!pause || pause->kind != EventRow::Kind::Pause) return false;
    // An editor still open closes inside this call and commits to its own macro first.
    Controls().BeginDelayEdit(row);
    // This is set only after BeginDelayEdit, because an editor closed inside it reads
    // delayEditMacro_ in OnDelayEditClosed. Setting it earlier would send the old value to this
    // macro.
    delayEditMacro_ = macro;
    delayEditEvent_ = pause->event;
    return true;
}

void MacroEditor::OnNameSelectionChanged() { MacroSelectionChanged(); }

// The value goes to the row that was edited, in the macro it was opened for, whatever the
// lists show now.
void MacroEditor::OnDelayEditClosed(int32_t row, std::optional<std::string> text) {
    // The exchange makes a close count once: a second close without a new open finds -1. Without
    // text the table stays unchanged, but the list is still rebuilt.
    const int32_t macro = std::exchange(delayEditMacro_, -1);
    if (macro < 0 || row < 0) return;
    const int32_t event = delayEditEvent_;
    if (text) {
        const uint16_t delay = TypedDelay(*text);
        bool changed = false;
        EditMacro(macros_.table, macro, [&](Macro& m) {
            // An event past the macro's count, or an unchanged value, leaves both the macro and
            // unsaved_ untouched.
            if (event >= m.eventCount || uint16_t{m.delays[static_cast<size_t>(event)]} == delay) return;
            m.delays[static_cast<size_t>(event)] = delay;
            changed = true;
        });
        if (changed) unsaved_ = true;
    }
    RefreshEventList(macro);
}

void MacroEditor::OnRightButtonUp(Point screen) {
    if (!ControlsShown() || Recording()) return;
    const EventListGeometry geometry = Controls().EventListGeometryNow();
    const int64_t h = geometry.rowHeight;
    // The row comes from the click's height in the list plus the rows scrolled away. With rows 16
    // high, top row 10 and a click 40 below the list's top, (160 + 40) / 16 = 12. A zero row
    // height gives row 0.
    const int64_t row = h != 0 ? (h * geometry.topRow + screen.y - geometry.screenRect.y) / h : 0;
    selectedEventRow_ =
        static_cast<int32_t>(std::clamp<int64_t>(row, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    Controls().SelectListRow(MacroList::Events, selectedEventRow_);
    listRowCount_ = Controls().ListRowCount(MacroList::Events);

    // Set before the menu opens: the command chosen in it acts on them. No selection is the first event.
    menuMacro_ = std::min(Controls().SelectedListRow(MacroList::Names), kUserMacroSlots - 1);
    const std::optional<EventRow> underMenu = Controls().EventRowAt(Controls().SelectedListRow(MacroList::Events));
    menuEvent_ = underMenu ? underMenu->event : 0;

    // The menu opens only for a click inside the list that falls on an existing row or into an
    // empty list; the targets above are set either way.
    if (!Inside(geometry.screenRect, screen) || (selectedEventRow_ >= listRowCount_ && listRowCount_ != 0)) return;
    const std::optional<int32_t> chosen =
        Controls().TrackContextMenu(hooks_.contextMenu ? hooks_.contextMenu() : std::vector<MenuEntry>{}, screen);
    if (chosen) OnContextCommand(*chosen);
}

Status MacroEditor::SaveToWorkingFile() {
    // Only a successful write clears unsaved_.
    Status saved = SaveUserMacros(macros_.table, macros_.filePath);
    if (saved) unsaved_ = false;
    return saved;
}

}  // namespace zrv
