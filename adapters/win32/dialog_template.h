// Modal dialogs built in memory: a template of the controls in their tab order, the system's
// dialog font ("MS Shell Dlg" 8), and the placing of the controls in pixels once the dialog
// knows its font, so that each box fits its texts in either language.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zrv {

class DialogTemplate {
public:
    explicit DialogTemplate(const std::wstring& caption);
    // A control of a system class (L"BUTTON", L"STATIC", L"EDIT", L"COMBOBOX", WC_LISTVIEWW...);
    // WS_CHILD comes with it. It is placed later, by the dialog.
    void Add(const wchar_t* className, const std::wstring& text, DWORD style, int id);
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Text(const std::wstring& text);
    void Align();
    std::vector<WORD> words_;
};

// A modal dialog over a template: Run returns the id it ended with (IDCANCEL when closed).
class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    ModalDialog() = default;
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // owner may be null or hidden; it is disabled while the dialog runs.
    INT_PTR Run(HWND owner, const DialogTemplate& layout);

protected:
    // WM_INITDIALOG: the controls exist, with the dialog's font.
    virtual void Init() = 0;
    // WM_COMMAND; true when handled.
    virtual bool Command(int id, int code) = 0;
    // Any other message; FALSE for the default.
    virtual INT_PTR Other(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) { return FALSE; }

    HWND Dialog() const { return dialog_; }
    HWND Item(int id) const { return GetDlgItem(dialog_, id); }
    // Dialog units to pixels, horizontally and vertically.
    int Dx(int units) const;
    int Dy(int units) const;
    // The size in pixels a text needs in the control's font, wrapped at maxWidth pixels.
    struct Extent {
        int cx = 0;
        int cy = 0;
    };
    Extent TextSize(int id, const std::wstring& text, int maxWidth) const;
    Extent TextSize(int id, int maxWidth) const;
    std::wstring ItemText(int id) const;
    void Place(int id, int x, int y, int width, int height) const;
    // The dialog's client area gets this size, centred on the owner or else the work area.
    void Fit(int clientWidth, int clientHeight) const;

private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    HWND dialog_ = nullptr;
    HWND owner_ = nullptr;
};

}  // namespace zrv
