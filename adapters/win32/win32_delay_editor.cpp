#include "adapters/win32/win32_delay_editor.h"

// After <windows.h>, which the header brings.
#include <commctrl.h>
#include <windowsx.h>

#include <utility>

#include "adapters/win32/wide_text.h"

namespace zrv {

Win32DelayEditor::~Win32DelayEditor() { Close(); }

bool Win32DelayEditor::Open(HWND list, int32_t row, const RECT& rect, HFONT font, const std::wstring& text, Owner owner) {
    Close();
    auto* const id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(1));  // NOLINT(performance-no-int-to-ptr): a child's id
    HWND edit =
        CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, rect.left,
                        rect.top, rect.right - rect.left, rect.bottom - rect.top, list, id, GetModuleHandleW(nullptr), nullptr);
    if (!edit) return false;
    edit_ = edit;
    list_ = list;
    row_ = row;
    owner_ = std::move(owner);
    SetWindowSubclass(edit, &Win32DelayEditor::Proc, 0, reinterpret_cast<DWORD_PTR>(this));
    if (font) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return true;
}

std::optional<Win32DelayEditor::Closed> Win32DelayEditor::Close() {
    if (!edit_) return std::nullopt;
    // Gone before anything else happens, so the focus loss of its own removal closes nothing.
    HWND edit = std::exchange(edit_, nullptr);
    Closed closed;
    closed.row = std::exchange(row_, -1);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    closed.text = Utf8FromWide(text);
    if (GetFocus() == edit && IsWindow(list_)) SetFocus(list_);
    DestroyWindow(edit);
    return closed;
}

LRESULT CALLBACK Win32DelayEditor::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                        DWORD_PTR self) {
    auto* editor =
        reinterpret_cast<Win32DelayEditor*>(self);  // NOLINT(performance-no-int-to-ptr): given to SetWindowSubclass as this
    return editor->Handle(window, message, wParam, lParam);
}

// The owner's handlers are copied before they run: they may close this editor and open another.
LRESULT Win32DelayEditor::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &Win32DelayEditor::Proc, 0);
        // Taken down with the list: nobody is told.
        if (window == edit_) {
            edit_ = nullptr;
            row_ = -1;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
    if (window != edit_) return DefSubclassProc(window, message, wParam, lParam);
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
            const auto close = owner_.close;
            if (close) close(wParam == VK_RETURN);
            return 0;
        }
        if (wParam == VK_TAB || wParam == VK_UP || wParam == VK_DOWN) {
            const auto pass = owner_.passKey;
            if (pass) pass(message, wParam, lParam);
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (wParam == VK_F10) {
            const auto pass = owner_.passKey;
            if (pass) pass(message, wParam, lParam);
            return 0;
        }
        break;
    case WM_CHAR:
        // The characters of the keys above: nothing to type.
        if (wParam == L'\r' || wParam == L'\n' || wParam == L'\t' || wParam == 0x1B) return 0;
        break;
    case WM_KILLFOCUS: {
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        const auto close = owner_.close;
        if (close) close(true);
        return result;
    }
    // The right button belongs to the program's own context menu.
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_CONTEXTMENU: return 0;
    case WM_RBUTTONUP: {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ClientToScreen(window, &screen);
        const auto up = owner_.rightButtonUp;
        if (up) up(screen);
        return 0;
    }
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace zrv
