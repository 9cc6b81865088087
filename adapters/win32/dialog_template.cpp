/*
 * Builds a dialog template in memory as a vector of 16-bit words in the DLGTEMPLATE layout, and
 * runs modal dialogs over it by routing the system's messages to a subclass. The constructor
 * writes the header, the caption and the font, and each Add aligns to a DWORD and appends one item
 * that it counts in the header. Run hands the instance to the procedure through WM_INITDIALOG,
 * which stores it in DWLP_USER for the later messages. The sizing helpers need the dialog handle
 * set there, so they work only from Init on.
 */
#include "adapters/win32/dialog_template.h"

#include <algorithm>

namespace zrv {

DialogTemplate::DialogTemplate(const std::wstring& caption) {
    constexpr DWORD style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    // Style and extended style take two words each, and index 4 is the item count that Add raises;
    // position and size stay zero until Fit sets them.
    words_ = {LOWORD(style), HIWORD(style), 0, 0, 0 /*items*/, 0, 0, 0, 0, 0 /*menu*/, 0 /*class*/};
    Text(caption);
    // With DS_SETFONT the point size and then the face name must follow right after the caption.
    words_.push_back(8);
    Text(L"MS Shell Dlg");
}

void DialogTemplate::Text(const std::wstring& text) {
    words_.insert(words_.end(), text.begin(), text.end());
    words_.push_back(0);
}

void DialogTemplate::Align() {
    if (words_.size() % 2 != 0) words_.push_back(0);  // items start on a DWORD
}

void DialogTemplate::Add(const wchar_t* className, const std::wstring& text, DWORD style, int id) {
    Align();
    style |= WS_CHILD;
    // Item header: style, zero extended style, zero x, y, cx and cy, then the id cut to a WORD.
    words_.insert(words_.end(), {LOWORD(style), HIWORD(style), 0, 0, 0, 0, 0, 0, static_cast<WORD>(id)});
    Text(className);
    Text(text);
    words_.push_back(0);  // no creation data
    // words_[4] is the header's item count; an item not counted there is never created.
    ++words_[4];
}

INT_PTR ModalDialog::Run(HWND owner, const DialogTemplate& layout) {
    owner_ = owner;
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.Get(), owner, &ModalDialog::Procedure,
                                   reinterpret_cast<LPARAM>(this));
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* self = reinterpret_cast<ModalDialog*>(lParam);  // NOLINT: Run passes this
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        self->dialog_ = window;
        self->Init();
        return TRUE;
    }
    auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(window, DWLP_USER));  // NOLINT: as above
    // Messages that come before WM_INITDIALOG find DWLP_USER still zero and get the default
    // handling.
    if (self == nullptr) return FALSE;
    if (message == WM_COMMAND) return self->Command(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
    return self->Other(message, wParam, lParam);
}

int ModalDialog::Dx(int units) const {
    // MapDialogRect scales by the dialog's font; only right is set, so right alone holds the pixel
    // width.
    RECT r{0, 0, units, 0};
    MapDialogRect(dialog_, &r);
    return r.right;
}

int ModalDialog::Dy(int units) const {
    RECT r{0, 0, 0, units};
    MapDialogRect(dialog_, &r);
    return r.bottom;
}

std::wstring ModalDialog::ItemText(int id) const {
    const HWND item = Item(id);
    // One more character leaves room for the NUL that GetWindowTextW writes; the text is then cut
    // to the count it copied.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(item)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(item, text.data(), static_cast<int>(text.size()))));
    return text;
}

ModalDialog::Extent ModalDialog::TextSize(int id, const std::wstring& text, int maxWidth) const {
    const HWND item = Item(id);
    const HDC dc = GetDC(item);
    // Without the item's font selected, DrawTextW would measure in the device context's default
    // font.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0)));  // NOLINT: a handle
    RECT r{0, 0, maxWidth, 0};
    // A blank line's height when there is no text.
    DrawTextW(dc, text.empty() ? L" " : text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(item, dc);
    return Extent{static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
}

ModalDialog::Extent ModalDialog::TextSize(int id, int maxWidth) const { return TextSize(id, ItemText(id), maxWidth); }

void ModalDialog::Place(int id, int x, int y, int width, int height) const { MoveWindow(Item(id), x, y, width, height, FALSE); }

void ModalDialog::Fit(int clientWidth, int clientHeight) const {
    // Grows the client size to the window size, adding the caption and frame of the dialog's own
    // styles.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
    RECT area{};
    // A minimized or hidden owner has no useful rectangle, so the dialog centres on the work area
    // instead.
    if (owner_ != nullptr && IsWindowVisible(owner_) && !IsIconic(owner_)) GetWindowRect(owner_, &area);
    else SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Never above or left of the area, where its caption could not be reached.
    const int x = std::max(static_cast<int>(area.left), static_cast<int>(area.left + (area.right - area.left - width) / 2));
    const int y = std::max(static_cast<int>(area.top), static_cast<int>(area.top + (area.bottom - area.top - height) / 2));
    SetWindowPos(dialog_, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace zrv
