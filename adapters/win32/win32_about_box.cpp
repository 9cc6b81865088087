/*
 * Builds an in-memory dialog template with a static text, one auto check box per switch and an OK
 * button, then runs it modally through AboutBox. AboutBox lays the controls out at run time from
 * their measured text and reads the boxes back when the dialog ends. Control ids tie the two
 * together: the text is kAboutText and switch i is kFirstSwitch + i.
 */
#include "adapters/win32/win32_about_box.h"

#include <algorithm>

#include "adapters/win32/dialog_template.h"
#include "adapters/win32/wide_text.h"

namespace zrv {
namespace {

constexpr int kAboutText = 100;
constexpr int kFirstSwitch = 200;

class AboutBox final : public ModalDialog {
public:
    // switches_ is a reference, so the vector must outlive the box.
    explicit AboutBox(const std::vector<AboutSwitch>& switches) : switches_(switches), checked_(StatesOf(switches)) {}
    const std::vector<bool>& Checked() const { return checked_; }

private:
    void Init() override {
        const int margin = Dx(7);
        const int gap = Dy(4);
        const int widest = Dx(260);
        // The column is as wide as the widest of these: the text, each check box label plus its
        // mark, and the button, each measured against widest.
        int width = TextSize(kAboutText, widest).cx;
        const int checkWidth = GetSystemMetrics(SM_CXMENUCHECK) + Dx(6);
        for (size_t i = 0; i < switches_.size(); ++i) {
            const int id = kFirstSwitch + static_cast<int>(i);
            CheckDlgButton(Dialog(), id, switches_[i].checked ? BST_CHECKED : BST_UNCHECKED);
            width = std::max(width, checkWidth + TextSize(id, widest).cx);
        }
        const int buttonWidth = std::max(Dx(50), TextSize(IDOK, widest).cx + Dx(12));
        width = std::max(width, buttonWidth);

        int y = margin;
        // Heights are measured at the final width, so each text wraps to the column that all
        // controls share.
        const int textHeight = TextSize(kAboutText, width).cy;
        Place(kAboutText, margin, y, width, textHeight);
        y += textHeight + gap;
        for (size_t i = 0; i < switches_.size(); ++i) {
            const int id = kFirstSwitch + static_cast<int>(i);
            // A one-line label still gets at least Dy(10) of height.
            const int height = std::max(Dy(10), TextSize(id, width - checkWidth).cy);
            Place(id, margin, y, width, height);
            y += height + gap;
        }
        y += gap;
        // OK sits at the column's right edge, after an extra gap.
        Place(IDOK, margin + width - buttonWidth, y, buttonWidth, Dy(14));
        // The dialog is fitted to the content plus a margin on every side.
        Fit(width + 2 * margin, y + Dy(14) + margin);
    }

    bool Command(int id, int /*code*/) override {
        // Only OK and IDCANCEL (Escape or the close box) end the dialog; other commands, check box
        // clicks among them, are left unhandled here.
        if (id != IDOK && id != IDCANCEL) return false;
        // States are read from the boxes whichever way the dialog closes, so Escape keeps the
        // changes too.
        for (size_t i = 0; i < checked_.size(); ++i)
            checked_[i] = IsDlgButtonChecked(Dialog(), kFirstSwitch + static_cast<int>(i)) == BST_CHECKED;
        EndDialog(Dialog(), id);
        return true;
    }

    const std::vector<AboutSwitch>& switches_;
    std::vector<bool> checked_;
};

}  // namespace

std::vector<bool> RunAboutBox(HWND owner, const std::string& caption, const std::string& text,
                              const std::vector<AboutSwitch>& switches) {
    // Controls go into the template in this order, which is also their tab order.
    DialogTemplate layout(WideFromUtf8(caption));
    layout.Add(L"STATIC", WideFromUtf8(text), SS_LEFT | SS_NOPREFIX | WS_VISIBLE, kAboutText);
    for (size_t i = 0; i < switches.size(); ++i)
        layout.Add(L"BUTTON", WideFromUtf8(switches[i].label), BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP | WS_VISIBLE,
                   kFirstSwitch + static_cast<int>(i));
    // The same word in both languages, as the system's own boxes have it.
    layout.Add(L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, IDOK);
    AboutBox box(switches);
    box.Run(owner, layout);
    // Checked holds the states read when the dialog closed.
    return box.Checked();
}

}  // namespace zrv
