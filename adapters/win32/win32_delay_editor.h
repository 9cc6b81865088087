// The in-place editor over one row of the event list on Windows: a bordered single-line edit,
// a child of the list, that closes on Enter (kept), Escape (discarded) or focus loss (kept).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zrv {

class Win32DelayEditor {
public:
    // What the editor asks of the list it edits; called on the window thread from the edit's
    // own messages, never after Close.
    struct Owner {
        std::function<void(bool keep)> close;
        // A key the editor does not keep (Tab, the arrows up and down, F10): the list's to handle.
        std::function<void(UINT message, WPARAM wParam, LPARAM lParam)> passKey;
        // The right button went up over the editor, at a point in physical screen pixels.
        std::function<void(POINT screen)> rightButtonUp;
    };

    struct Closed {
        int32_t row = -1;
        std::string text;
    };

    Win32DelayEditor() = default;
    ~Win32DelayEditor();
    Win32DelayEditor(const Win32DelayEditor&) = delete;
    Win32DelayEditor& operator=(const Win32DelayEditor&) = delete;

    // Opens over `rect` (the list's client pixels) with `text` all selected and the focus. An
    // open editor is closed first without a word to its owner. False when the system refuses.
    bool Open(HWND list, int32_t row, const RECT& rect, HFONT font, const std::wstring& text, Owner owner);
    // Removes the editor, the focus going back to the list when the editor had it: its row
    // and text, nullopt when none was open. No handler of the owner runs from here on.
    std::optional<Closed> Close();

    bool IsOpen() const { return edit_ != nullptr; }
    HWND Window() const { return edit_; }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND edit_ = nullptr;
    HWND list_ = nullptr;
    int32_t row_ = -1;
    Owner owner_;
};

}  // namespace zrv
