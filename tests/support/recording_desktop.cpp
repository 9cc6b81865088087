/*
 * A desktop double that turns each call into a text line, which tests read back with Take, Lines
 * or Count. Dialogs, menus and key capture get answers the test set beforehand. The macro page's
 * controls are modeled in controls: each control call first asks ControlsExist, which counts calls
 * made while the page is absent, and those calls then change nothing. Start keeps the key sink so
 * Type can feed it until Stop.
 */
#include "tests/support/recording_desktop.h"

#include <algorithm>
#include <utility>

namespace zrv::test {

// True for the invalidation, update, shape and font lines that painting produces.
bool RecordingDesktop::IsPainting(std::string_view line) {
    return line.starts_with("INVALIDATE") || line == "UPDATE" || line.starts_with("SHAPE ") || line.starts_with("FONT ");
}

// With an observer set, lines go only to it, called outside the lock, and never reach lines_.
void RecordingDesktop::Add(const std::string& line) {
    if (observer_) {
        observer_(line);
        return;
    }
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

// Returns and empties in one locked step, so each concurrently added line lands either in this
// result or the next.
std::vector<std::string> RecordingDesktop::Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(lines_, {});
}

std::vector<std::string> RecordingDesktop::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

// Counts whole-line matches only.
int RecordingDesktop::Count(std::string_view line) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count(lines_.begin(), lines_.end(), line));
}

void RecordingDesktop::SetWindowShape(const Region& /*shape*/, Size size) {
    Add("SHAPE " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

// The lock is released before Add, because Add locks the same non-recursive mutex.
void RecordingDesktop::InvalidateRegion(const Region& region) {
    {
        std::lock_guard lock(mutex_);
        invalidatedRegions.push_back(region);
    }
    Add(region.Area() > 0 ? "INVALIDATE REGION" : "INVALIDATE EMPTY REGION");
}

// The line lists each entry's id and quoted text in menu order; the answer is always the preset
// trayMenuAnswer.
std::optional<int32_t> RecordingDesktop::TrackTrayMenu(const std::vector<MenuEntry>& popup) {
    std::string line = "TRAY MENU";
    for (const MenuEntry& item : popup) line += " " + std::to_string(item.id) + " \"" + item.text + "\"";
    Add(line);
    return trayMenuAnswer;
}

std::optional<std::string> RecordingDesktop::ChooseFile(const FileDialogRequest& request) {
    fileRequest = request;
    Add(std::string(request.save ? "SAVE DIALOG " : "OPEN DIALOG ") + request.filter + " " + request.defaultSuffix);
    return chosenFile;
}

UnsavedMacrosAnswer RecordingDesktop::AskUnsavedMacros(const UnsavedMacrosQuestion& question) {
    Add("ASK UNSAVED " + question.caption + " | " + question.text + " | " + question.saveLabel + " / " + question.discardLabel +
        " / " + question.cancelLabel);
    return unsavedAnswer;
}

WarningButton RecordingDesktop::ShowWarning(const WarningRequest& request) {
    warning = request;
    Add("WARNING");
    return warningAnswer;
}

void RecordingDesktop::OpenFunctionMenu(const FunctionMenuRequest& request) {
    menu = request;
    Add("OPEN MENU");
}

// The sink is stored even when captureAnswer is false.
bool RecordingDesktop::Start(std::function<void(CapturedKey)> sink) {
    Add("CAPTURE START");
    keySink = std::move(sink);
    return captureAnswer;
}

void RecordingDesktop::Stop() {
    Add("CAPTURE STOP");
    keySink = nullptr;
}

// False when no capture is running.
bool RecordingDesktop::Type(CapturedKey key) const {
    if (!keySink) return false;
    keySink(key);
    return true;
}

void RecordingDesktop::CreateMacroControls(const MacroControlRects& rects) {
    controlRects = rects;
    controls = {};
    controls.exists = true;
    Add("CREATE CONTROLS");
}

// All control state resets except the stray-call count, so a test can still read it after the page
// is gone.
void RecordingDesktop::DestroyMacroControls() {
    const int stray = controls.callsWithoutControls;
    controls = {};
    controls.callsWithoutControls = stray;
    Add("DESTROY CONTROLS");
}

// The controls of a page that is not shown do not exist: a call then changes nothing.
bool RecordingDesktop::ControlsExist() const {
    // The counter changes inside a const method.
    if (!controls.exists) ++controls.callsWithoutControls;
    return controls.exists;
}

// Sets the selection, then notifies controlSink the way a user's click would.
void RecordingDesktop::UserSelectsName(int32_t row) {
    controls.nameSelection = row;
    if (controlSink) controlSink->OnNameSelectionChanged();
}

void RecordingDesktop::UserEditsEventRow(int32_t row) {
    controls.eventSelection = row;
    if (controlSink) controlSink->OnEditKey();
}

std::string RecordingDesktop::EditText(MacroEdit edit) const {
    if (!ControlsExist()) return {};
    return edit == MacroEdit::Repeat ? controls.repeatBox : controls.nameBox;
}

void RecordingDesktop::SetEditText(MacroEdit edit, const std::string& text) {
    if (!ControlsExist()) return;
    (edit == MacroEdit::Repeat ? controls.repeatBox : controls.nameBox) = text;
}

void RecordingDesktop::EnableRepeatBox(bool enabled) {
    if (ControlsExist()) controls.repeatBoxEnabled = enabled;
}

// Clearing the event list also drops its event rows and leaves no selection.
void RecordingDesktop::ClearList(MacroList list) {
    if (!ControlsExist()) return;
    Rows(list).clear();
    if (list == MacroList::Events) controls.eventRows.clear();
    Selection(list) = -1;
}

void RecordingDesktop::AddListRow(MacroList list, const std::string& text) {
    if (ControlsExist()) Rows(list).push_back(text);
}

void RecordingDesktop::AddEventRow(const EventRow& row) {
    if (!ControlsExist()) return;
    // Pads eventRows with default rows up to the text rows' count, so the new row gets the same
    // index in both.
    controls.eventRows.resize(controls.events.size());
    controls.events.push_back(row.text);
    controls.eventRows.push_back(row);
}

std::optional<EventRow> RecordingDesktop::EventRowAt(int32_t row) const {
    if (!ControlsExist() || row < 0 || row >= static_cast<int32_t>(controls.eventRows.size())) return std::nullopt;
    return controls.eventRows[static_cast<size_t>(row)];
}

// As a list box does: the rows below move up, a deleted selected row leaves none.
void RecordingDesktop::DeleteListRow(MacroList list, int32_t row) {
    // For example, with five rows and row 3 selected: deleting row 1 moves the selection to 2, and
    // deleting row 3 leaves it at -1.
    if (!ControlsExist() || row < 0 || row >= static_cast<int32_t>(Rows(list).size())) return;
    Rows(list).erase(Rows(list).begin() + row);
    // eventRows can be shorter than the text rows, so it is erased only when the row exists in it.
    if (list == MacroList::Events && row < static_cast<int32_t>(controls.eventRows.size()))
        controls.eventRows.erase(controls.eventRows.begin() + row);
    int32_t& selected = Selection(list);
    if (selected == row) selected = -1;
    if (selected > row) --selected;
}

int32_t RecordingDesktop::ListRowCount(MacroList list) const {
    if (!ControlsExist()) return 0;
    return static_cast<int32_t>(Rows(list).size());
}

std::string RecordingDesktop::ListRowText(MacroList list, int32_t row) const {
    if (!ControlsExist() || row < 0 || row >= static_cast<int32_t>(Rows(list).size())) return {};
    return Rows(list)[static_cast<size_t>(row)];
}

int32_t RecordingDesktop::SelectedListRow(MacroList list) const {
    if (!ControlsExist()) return -1;
    return list == MacroList::Names ? controls.nameSelection : controls.eventSelection;
}

void RecordingDesktop::SelectListRow(MacroList list, int32_t row) {
    if (!ControlsExist()) return;
    // An out-of-range row leaves no selection.
    Selection(list) = row >= 0 && row < static_cast<int32_t>(Rows(list).size()) ? row : -1;
}

void RecordingDesktop::FocusList(MacroList list) {
    if (ControlsExist()) controls.focus = list;
}

// The hook runs even without controls; the line is added only when they exist.
void RecordingDesktop::BeginDelayEdit(int32_t row) {
    if (onBeginDelayEdit) onBeginDelayEdit();
    if (ControlsExist()) Add("BEGIN EDIT " + std::to_string(row));
}

// Keeps the popup for inspection, logs the screen point and returns the preset answer.
std::optional<int32_t> RecordingDesktop::TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) {
    contextMenu = popup;
    Add("CONTEXT MENU " + std::to_string(screen.x) + "," + std::to_string(screen.y));
    return contextMenuAnswer;
}

}  // namespace zrv::test
