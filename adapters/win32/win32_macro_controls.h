// The advanced page's four child controls on Windows: the repeat and name boxes (EDIT), the
// name and event lists (LISTBOX), the in-place delay editor over an event list row and the
// list's context menu. Screen points and sizes in the port are physical pixels divided by the
// window's density, as the layout counts them.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/win32_delay_editor.h"
#include "core/language.h"
#include "ports/macro_controls.h"

namespace zrv {

// Screen pixels per layout pixel of `window`: its DPI over 96, at least 1.
double WindowDensity(HWND window);

class Win32MacroControls final : public MacroControls {
public:
    // The controls are children of `window`, which outlives this object. `density` gives the
    // window's screen pixels per layout pixel; empty: WindowDensity(window).
    explicit Win32MacroControls(HWND window, std::function<double()> density = {});
    ~Win32MacroControls() override;
    Win32MacroControls(const Win32MacroControls&) = delete;
    Win32MacroControls& operator=(const Win32MacroControls&) = delete;

    // The font of the controls created from now on and of those shown, and the language the
    // context menu is drawn in.
    void SetControlFont(Language language);
    // The main window's own right-button release, at a screen point in physical pixels: the
    // window procedure calls it on WM_RBUTTONUP before its own handling (the system menu).
    // The controls' releases are reported without it.
    void OnWindowRightButtonUp(POINT screen);

    void CreateMacroControls(const MacroControlRects& rects) override;
    void DestroyMacroControls() override;
    void SetMacroControlSink(MacroControlEvents* sink) override { sink_ = sink; }

    std::string EditText(MacroEdit edit) const override;
    void SetEditText(MacroEdit edit, const std::string& text) override;
    void EnableRepeatBox(bool enabled) override;

    void ClearList(MacroList list) override;
    void AddListRow(MacroList list, const std::string& text) override;
    void AddEventRow(const EventRow& row) override;
    std::optional<EventRow> EventRowAt(int32_t row) const override;
    void DeleteListRow(MacroList list, int32_t row) override;
    int32_t ListRowCount(MacroList list) const override;
    std::string ListRowText(MacroList list, int32_t row) const override;
    int32_t SelectedListRow(MacroList list) const override;
    void SelectListRow(MacroList list, int32_t row) override;
    void FocusList(MacroList list) override;
    void FocusMacroControl(int32_t index) override;
    int32_t FocusedMacroControl() const override;

    EventListGeometry EventListGeometryNow() const override;
    void BeginDelayEdit(int32_t row) override;
    std::optional<int32_t> TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) override;

    // The control `index` (MacroControlRects order) while it exists, else null.
    HWND Control(size_t index) const { return index < controls_.size() ? controls_[index] : nullptr; }
    // The delay editor while it is open, else null.
    HWND DelayEditor() const { return editor_.Window(); }

private:
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR index, DWORD_PTR self);
    LRESULT HandleBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleList(size_t index, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The key goes to the main window's key handling, as if the window had the focus.
    void PassToWindow(UINT message, WPARAM wParam, LPARAM lParam) const;
    void ReportRightButtonUp(HWND window, LPARAM clientPoint);

    double Density() const;
    Point ToPort(POINT screen) const;
    POINT ToScreen(Point port) const;
    HWND Edit(MacroEdit edit) const;
    HWND List(MacroList list) const;
    int32_t TopRow() const;
    void ScrollIntoView(int32_t row);
    // Removes the editor, then reports its text (kept) or nullopt (discarded) when `report`.
    void EndDelayEdit(bool keep, bool report);
    // A scroll of the event list closes the editor over it, keeping its text.
    void CloseEditorIfScrolled();
    // A list being filled row by row draws once, when the window thread is next free: each
    // row drawn on its own costs a window update (tens of milliseconds under Wine).
    void HoldRedraw(HWND list, size_t index);
    // Draws the held lists now, before anything that needs them as shown.
    void ResumeRedraw() const;

    HWND window_;
    std::function<double()> density_;
    Language language_ = Language::English;
    HFONT font_ = nullptr;
    double fontDensity_ = 0;
    MacroControlEvents* sink_ = nullptr;
    std::array<HWND, 4> controls_{};
    // What each row of the event list is; nullopt for a row added as plain text.
    std::vector<std::optional<EventRow>> eventRows_;
    Win32DelayEditor editor_;
    int32_t editTopRow_ = 0;
    bool menuOpen_ = false;
    mutable std::array<bool, 4> redrawHeld_{};
};

}  // namespace zrv
