// The advanced page's child controls: repeat box, name box, name list and event list.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "ports/menu.h"

namespace zrv {

// In the order they are created: repeat box, name box, name list, event list.
using MacroControlRects = std::array<SkinRect, 4>;

enum class MacroEdit { Repeat, Name };
enum class MacroList { Names, Events };

// A row of the event list: one of the macro's key events, or the pause that follows one.
struct EventRow {
    enum class Kind : uint8_t { KeyEvent, Pause };
    Kind kind = Kind::KeyEvent;
    int32_t event = 0;  // the macro's event; a pause's is the event it follows
    std::string text;   // as the list shows it
    bool operator==(const EventRow&) const = default;
};

// What the event list's right-click needs to find the row under the pointer.
struct EventListGeometry {
    Rect screenRect;        // the list's client area in screen coordinates
    int32_t topRow = 0;     // rows scrolled out above the first visible one
    int32_t rowHeight = 0;  // every row has the same height
};

// What the controls report to the program, on the window thread.
class MacroControlEvents {
public:
    virtual ~MacroControlEvents() = default;
    // The user changed the name list's selection (never a selection the program made).
    virtual void OnNameSelectionChanged() = 0;
    // The in-place delay editor over `row` closed: its text when kept (Enter, focus loss,
    // scrolling), nullopt when discarded (Escape).
    virtual void OnDelayEditClosed(int32_t row, std::optional<std::string> text) = 0;
    // The user typed Ctrl+A in the event list: the delay editor over its selected row.
    virtual void OnEditKey() = 0;
    // The right button went up over any of the program's windows, at a screen point.
    virtual void OnRightButtonUp(Point screen) = 0;
};

class MacroControls {
public:
    virtual ~MacroControls() = default;
    virtual void CreateMacroControls(const MacroControlRects& rects) = 0;
    // An open delay editor closes first, keeping its text.
    virtual void DestroyMacroControls() = 0;
    // Null stops the reports.
    virtual void SetMacroControlSink(MacroControlEvents* sink) = 0;

    // Single-line boxes; Enter in them closes nothing.
    virtual std::string EditText(MacroEdit edit) const = 0;
    virtual void SetEditText(MacroEdit edit, const std::string& text) = 0;
    virtual void EnableRepeatBox(bool enabled) = 0;

    virtual void ClearList(MacroList list) = 0;
    virtual void AddListRow(MacroList list, const std::string& text) = 0;
    // The event list's rows keep what they show: ask EventRowAt, never the row's number.
    virtual void AddEventRow(const EventRow& row) = 0;
    // Nullopt outside the list.
    virtual std::optional<EventRow> EventRowAt(int32_t row) const = 0;
    virtual void DeleteListRow(MacroList list, int32_t row) = 0;
    virtual int32_t ListRowCount(MacroList list) const = 0;
    virtual std::string ListRowText(MacroList list, int32_t row) const = 0;
    // -1 when no row is selected.
    virtual int32_t SelectedListRow(MacroList list) const = 0;
    // A row outside the list leaves it without a selection; scrolls the row into view.
    // Never reported as the user's change.
    virtual void SelectListRow(MacroList list, int32_t row) = 0;
    virtual void FocusList(MacroList list) = 0;
    // The keyboard focus on control `index` (MacroControlRects order); -1 gives it back to
    // the window.
    virtual void FocusMacroControl(int32_t index) = 0;
    // The control that has the keyboard focus, -1 for none.
    virtual int32_t FocusedMacroControl() const = 0;

    virtual EventListGeometry EventListGeometryNow() const = 0;
    // Opens the editor over the row (enlarged by 2 pixels up and down), all its text
    // selected and focused; its close comes back through OnDelayEditClosed.
    virtual void BeginDelayEdit(int32_t row) = 0;
    // The event list's context menu at a screen point, drawn by the program, until it
    // closes: the chosen command, or nullopt when dismissed.
    virtual std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) = 0;
};

}  // namespace zrv
