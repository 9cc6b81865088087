/*
 * Builds an in-memory dialog with a question icon, the text, and Save, Discard and Cancel buttons,
 * runs it modally, and maps the button that ended it to an answer. Init lays the controls out in
 * units scaled by Dx and Dy. Any end other than Save or Discard counts as Cancel.
 */
#include "adapters/win32/win32_question_box.h"

#include <algorithm>
#include <array>

#include "adapters/win32/dialog_template.h"
#include "adapters/win32/wide_text.h"

namespace zrv {
namespace {

constexpr int kQuestionIcon = 100;
constexpr int kQuestionText = 101;
constexpr int kSave = 102;
constexpr int kDiscard = 103;

class QuestionBox final : public ModalDialog {
    void Init() override {
        const HICON icon = LoadIconW(nullptr, IDI_QUESTION);
        SendDlgItemMessageW(Dialog(), kQuestionIcon, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
        const int margin = Dx(7);
        const int gap = Dx(4);
        const int iconSize = GetSystemMetrics(SM_CXICON);
        const int textLeft = margin + iconSize + Dx(8);
        const Extent text = TextSize(kQuestionText, Dx(240));

        constexpr std::array<int, 3> buttons{kSave, kDiscard, IDCANCEL};
        std::array<int, 3> widths{};
        int row = 0;
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Each button is at least Dx(50) wide, or else its label plus Dx(12) of padding; with
            // Dx(50)=50 and Dx(12)=12, a 60-wide label gives 72 and a 20-wide one gives 50.
            widths[i] = std::max(Dx(50), TextSize(buttons[i], Dx(240)).cx + Dx(12));
            row += widths[i] + (i == 0 ? 0 : gap);
        }
        // The dialog is as wide as the wider of the text column and the button row, plus both
        // margins.
        const int width = std::max(textLeft + text.cx, margin + row) + margin;
        Place(kQuestionIcon, margin, margin, iconSize, iconSize);
        Place(kQuestionText, textLeft, margin, text.cx, text.cy);
        const int y = margin + std::max(text.cy, iconSize) + Dy(10);
        // The buttons are right-aligned: the row starts where its end sits one margin from the
        // right edge.
        int x = width - margin - row;
        for (size_t i = 0; i < buttons.size(); ++i) {
            Place(buttons[i], x, y, widths[i], Dy(14));
            x += widths[i] + gap;
        }
        Fit(width, y + Dy(14) + margin);
    }

    bool Command(int id, int /*code*/) override {
        // Only the three buttons end the dialog; Escape and the close box arrive here as IDCANCEL.
        if (id != kSave && id != kDiscard && id != IDCANCEL) return false;
        EndDialog(Dialog(), id);
        return true;
    }
};

}  // namespace

UnsavedMacrosAnswer RunQuestionBox(HWND owner, const UnsavedMacrosQuestion& question) {
    DialogTemplate layout(WideFromUtf8(question.caption));
    layout.Add(L"STATIC", L"", SS_ICON | WS_VISIBLE, kQuestionIcon);
    layout.Add(L"STATIC", WideFromUtf8(question.text), SS_LEFT | SS_NOPREFIX | WS_VISIBLE, kQuestionText);
    layout.Add(L"BUTTON", WideFromUtf8(question.saveLabel), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE | WS_GROUP, kSave);
    layout.Add(L"BUTTON", WideFromUtf8(question.discardLabel), BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, kDiscard);
    layout.Add(L"BUTTON", WideFromUtf8(question.cancelLabel), BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, IDCANCEL);
    QuestionBox box;
    switch (box.Run(owner, layout)) {
    case kSave: return UnsavedMacrosAnswer::Save;
    case kDiscard: return UnsavedMacrosAnswer::Discard;
    default: return UnsavedMacrosAnswer::Cancel;
    }
}

}  // namespace zrv
