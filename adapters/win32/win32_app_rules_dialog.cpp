/*
 * A modal dialog for editing the rules held by AppRulesModel, which tie program names to profiles
 * 1 to 5, with a pause switch for those rules. RunAppRulesDialog builds a template holding every
 * control. Init sets up the list columns and the profile choices, decides which optional controls
 * show, then calls Refresh. Each command asks the model and passes the returned Status to Show,
 * which sets the refusal text and calls Refresh. Refresh reloads the rows and the seen programs
 * from the model and calls Layout. Layout stacks the controls by their current visibility, so
 * every visibility change must be followed by Layout.
 */
#include "adapters/win32/win32_app_rules_dialog.h"

// After windows.h:
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "adapters/win32/dialog_template.h"
#include "adapters/win32/wide_text.h"
#include "core/texts.h"

namespace zrv {
namespace {

// Combo index n holds profile n + 1, a mapping that Add, SetProfile and PlaceRowProfile all rely
// on.
constexpr int kRulesProfiles = 5;
// Text colour of the refusal line, applied on WM_CTLCOLORSTATIC in Other.
constexpr COLORREF kRefusalColor = RGB(0xc0, 0x39, 0x2b);

std::wstring W(const char* text) { return WideFromUtf8(text); }

class AppRulesDialog final : public ModalDialog {
public:
    // The texts are looked up once, in the language the model reports when the dialog is made.
    explicit AppRulesDialog(AppRulesModel& model) : model_(model), texts_(TextsOf(model.InterfaceLanguage())) {}
    // The model outlives the dialog: a pick's answer must not come to a dialog that is gone.
    ~AppRulesDialog() override { model_.CancelPick(); }
    AppRulesDialog(const AppRulesDialog&) = delete;
    AppRulesDialog& operator=(const AppRulesDialog&) = delete;

private:
    HWND List() const { return Item(kAppRulesList); }

    // The labels go in order 1 to 5, so each index is one less than its profile. The temporary
    // wide string lives until the end of the full expression, so its pointer stays valid during
    // the send.
    void FillProfiles(int id) const {
        for (int n = 1; n <= kRulesProfiles; ++n)
            SendDlgItemMessageW(
                Dialog(), id, CB_ADDSTRING, 0,
                reinterpret_cast<LPARAM>(WideFromUtf8(FormatText(texts_.profileNoticeFormat, std::to_string(n))).c_str()));
    }

    void Init() override {
        Fit(Dx(306), Dy(220));  // about 460 by 360 pixels in the usual font
        // Full-row select lets a click on the profile column still select the row.
        SendMessageW(List(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        const std::wstring program = W(texts_.appProgramColumn);
        const std::wstring profile = W(texts_.appProfileColumn);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT;
        // LVCOLUMNW takes a non-const pointer; both strings outlive the sends that read them.
        column.pszText = const_cast<wchar_t*>(program.c_str());
        SendMessageW(List(), LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        column.pszText = const_cast<wchar_t*>(profile.c_str());
        SendMessageW(List(), LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
        // Keeps the list from painting over the row profile combo, which PlaceRowProfile puts on
        // top of the list.
        SetWindowLongPtrW(List(), GWL_STYLE, GetWindowLongPtrW(List(), GWL_STYLE) | WS_CLIPSIBLINGS);

        FillProfiles(kAppRulesRowProfile);
        FillProfiles(kAppRulesNewProfile);
        // A new rule starts on profile 1.
        SendDlgItemMessageW(Dialog(), kAppRulesNewProfile, CB_SETCURSEL, 0, 0);
        const std::wstring placeholder = W(texts_.appNamePlaceholder);
        SendDlgItemMessageW(Dialog(), kAppRulesName, EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(placeholder.c_str()));
        // Enter in the name field adds its program.
        SendMessageW(Dialog(), DM_SETDEFID, kAppRulesAdd, 0);
        // The pick hint and the refusal start hidden; Layout reads visibility, so it must be set
        // before Refresh runs Layout.
        ShowWindow(Item(kAppRulesNote), model_.DesktopNote().empty() ? SW_HIDE : SW_SHOW);
        ShowWindow(Item(kAppRulesPick), model_.CanPickWindow() ? SW_SHOW : SW_HIDE);
        ShowWindow(Item(kAppRulesPickHint), SW_HIDE);
        ShowWindow(Item(kAppRulesRefusal), SW_HIDE);
        Refresh();
    }

    // The controls top to bottom; the hidden ones take no room.
    void Layout() const {
        RECT client{};
        GetClientRect(Dialog(), &client);
        const int margin = Dx(7);
        const int gap = Dy(4);
        const int line = Dy(14);
        const int width = client.right - 2 * margin;
        const int right = client.right - margin;
        const auto visible = [this](int id) { return IsWindowVisible(Item(id)) != FALSE; };
        // Places a wrapping text control at y, full width, at its text height, and returns the
        // next free y; a hidden control leaves y unchanged.
        const auto wrapped = [&](int id, int y) {
            if (!visible(id)) return y;
            const int height = TextSize(id, width).cy;
            Place(id, margin, y, width, height);
            return y + height + gap;
        };
        // A button is at least Dx(50) wide, otherwise its text width plus Dx(12) of padding.
        const auto buttonWidth = [&](int id) { return std::max(Dx(50), TextSize(id, client.right).cx + Dx(12)); };

        // From the bottom: Close, then the refusal, the pause, the hint and the two rows above the list.
        int bottom = client.bottom - margin - line;
        Place(kAppRulesClose, right - buttonWidth(kAppRulesClose), bottom, buttonWidth(kAppRulesClose), line);
        for (int id : {kAppRulesRefusal, kAppRulesPause, kAppRulesPickHint}) {
            if (!visible(id)) continue;
            // The pause checkbox has a fixed height; the wrapping texts take their measured
            // height. With the refusal and pause shown and the hint hidden, bottom drops by gap
            // plus the refusal height, then by gap plus Dy(10).
            const int h = id == kAppRulesPause ? Dy(10) : TextSize(id, width).cy;
            bottom -= gap + h;
            Place(id, margin, bottom, width, h);
        }
        // The row of the programs seen in front.
        bottom -= gap + line;
        int x = margin;
        if (visible(kAppRulesSeenLabel)) {
            const int w = TextSize(kAppRulesSeenLabel, client.right).cx;
            Place(kAppRulesSeenLabel, x, bottom + Dy(2), w, Dy(10));
            x += w + Dx(4);
        }
        int seenRight = right;
        if (visible(kAppRulesPick)) {
            const int w = buttonWidth(kAppRulesPick);
            Place(kAppRulesPick, right - w, bottom, w, line);
            seenRight -= w + Dx(4);
        }
        // For a drop-down combo the Dy(120) height is its open list, not the field; the width is
        // clamped at 0 when the row is narrow.
        Place(kAppRulesSeen, x, bottom, std::max(0, seenRight - x), Dy(120));
        // The row that adds a rule: the name takes what the rest leaves.
        bottom -= gap + line;
        x = right;
        // Remove lands rightmost and Add to its left, Dx(4) apart; x ends Dx(4) left of Add.
        for (int id : {kAppRulesRemove, kAppRulesAdd}) {
            x -= buttonWidth(id);
            Place(id, x, bottom, buttonWidth(id), line);
            x -= Dx(4);
        }
        const int profileWidth = Dx(60);
        x -= profileWidth;
        Place(kAppRulesNewProfile, x, bottom, profileWidth, Dy(120));
        Place(kAppRulesName, margin, bottom, std::max(0, x - Dx(4) - margin), line);

        // The list runs from below the note, or from the margin when the note is hidden, down to
        // the add row, and is never shorter than one line.
        const int top = wrapped(kAppRulesNote, margin);
        Place(kAppRulesList, margin, top, width, std::max(line, bottom - gap - top));
        RECT list{};
        GetClientRect(List(), &list);
        // The profile column has a fixed width; the program column takes the rest of the list's
        // client width, at least Dx(40).
        SendMessageW(List(), LVM_SETCOLUMNWIDTH, 1, profileWidth + Dx(10));
        SendMessageW(List(), LVM_SETCOLUMNWIDTH, 0, std::max(Dx(40), static_cast<int>(list.right) - profileWidth - Dx(10)));
        // The list has just moved, so the row combo must follow its cell.
        PlaceRowProfile();
        InvalidateRect(Dialog(), nullptr, TRUE);
    }

    // Returns -1 when no row is selected; the list allows a single selection.
    int SelectedRow() const {
        return static_cast<int>(SendMessageW(List(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }

    // The selected rule's profile choice, over its profile cell.
    void PlaceRowProfile() const {
        const HWND box = Item(kAppRulesRowProfile);
        const int row = SelectedRow();
        RECT cell{};
        // On input, LVM_GETSUBITEMRECT reads the subitem from top and the rectangle kind from
        // left.
        cell.top = 1;  // the profile column
        cell.left = LVIR_BOUNDS;
        // Hidden when nothing is selected, when the selection lies outside rows_, or when the list
        // gives no rectangle.
        if (row < 0 || static_cast<size_t>(row) >= rows_.size() ||
            SendMessageW(List(), LVM_GETSUBITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&cell)) == 0) {
            ShowWindow(box, SW_HIDE);
            return;
        }
        // Converts both corners from list to dialog coordinates.
        MapWindowPoints(List(), Dialog(), reinterpret_cast<POINT*>(&cell), 2);
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(rows_[static_cast<size_t>(row)].profile - 1), 0);
        // HWND_TOP puts the combo above the list it overlaps.
        SetWindowPos(box, HWND_TOP, cell.left, cell.top, cell.right - cell.left, Dy(120), SWP_SHOWWINDOW);
    }

    void Refresh() {
        // List indices equal rows_ indices, and Remove and SetProfile hand these indices to the
        // model as row numbers.
        rows_ = model_.Rows();
        SendMessageW(List(), LVM_DELETEALLITEMS, 0, 0);
        for (size_t row = 0; row < rows_.size(); ++row) {
            std::wstring program = WideFromUtf8(rows_[row].program);
            std::wstring profile = WideFromUtf8(FormatText(texts_.profileNoticeFormat, std::to_string(rows_[row].profile)));
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(row);
            item.pszText = program.data();
            SendMessageW(List(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            // iItem still names the row just inserted; subitem 1 is the profile column.
            item.iSubItem = 1;
            item.pszText = profile.data();
            SendMessageW(List(), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
        }
        // No row stays selected after the refill; LVN_ITEMCHANGED enables Remove again.
        EnableWindow(Item(kAppRulesRemove), FALSE);

        const HWND seen = Item(kAppRulesSeen);
        SendMessageW(seen, CB_RESETCONTENT, 0, 0);
        // An empty first entry makes index 0 mean no program, so a count above 1 means at least
        // one program has been seen.
        SendMessageW(seen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L""));
        for (const std::string& name : model_.SeenPrograms())
            SendMessageW(seen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(name).c_str()));
        const int shown = SendMessageW(seen, CB_GETCOUNT, 0, 0) > 1 ? SW_SHOW : SW_HIDE;
        ShowWindow(Item(kAppRulesSeenLabel), shown);
        ShowWindow(seen, shown);

        // Read back from the model, so a refused SetPaused puts the checkbox back.
        CheckDlgButton(Dialog(), kAppRulesPause, model_.Paused() ? BST_CHECKED : BST_UNCHECKED);
        Layout();
    }

    void Show(const Status& done) {
        // A Status is true on success; otherwise its error text is shown, and Refresh lays it out.
        SetDlgItemTextW(Dialog(), kAppRulesRefusal, done ? L"" : WideFromUtf8(done.error().what).c_str());
        ShowWindow(Item(kAppRulesRefusal), done ? SW_HIDE : SW_SHOW);
        Refresh();
    }

    void Pick() {
        // The callback gets the picked name, empty when nothing was picked; it undoes what the
        // start did below.
        const Status started = model_.PickWindow([this](const std::string& name) {
            EnableWindow(Item(kAppRulesPick), TRUE);
            ShowWindow(Item(kAppRulesPickHint), SW_HIDE);
            if (!name.empty()) SetDlgItemTextW(Dialog(), kAppRulesName, WideFromUtf8(name).c_str());
            Layout();
        });
        if (!started) return Show(started);
        EnableWindow(Item(kAppRulesPick), FALSE);
        ShowWindow(Item(kAppRulesPickHint), SW_SHOW);
        Layout();
    }

    // Strips spaces, tabs, CR and LF from both ends: "  app.exe \n" gives "app.exe", and all-blank
    // text gives empty.
    static std::string Trimmed(const std::string& text) {
        const size_t first = text.find_first_not_of(" \t\r\n");
        if (first == std::string::npos) return {};
        return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    }

    // Returns whether the notification was handled; other notification codes of these controls
    // fall through as unhandled.
    bool Command(int id, int code) override {
        switch (id) {
        case kAppRulesAdd: {
            if (code != BN_CLICKED) return false;
            const int profile = static_cast<int>(SendDlgItemMessageW(Dialog(), kAppRulesNewProfile, CB_GETCURSEL, 0, 0));
            // CB_GETCURSEL 0 to 4 becomes profile 1 to 5; the name is cleared only on success, so
            // refused text stays for editing.
            const Status done = model_.Add(Trimmed(Utf8FromWide(ItemText(kAppRulesName))), profile + 1);
            if (done) SetDlgItemTextW(Dialog(), kAppRulesName, L"");
            Show(done);
            return true;
        }
        case kAppRulesRemove: {
            const int row = SelectedRow();
            if (code == BN_CLICKED && row >= 0) Show(model_.Remove(static_cast<size_t>(row)));
            return code == BN_CLICKED;
        }
        case kAppRulesPause:
            if (code != BN_CLICKED) return false;
            // An auto checkbox has already toggled before BN_CLICKED, so its state is the value
            // being asked for.
            Show(model_.SetPaused(IsDlgButtonChecked(Dialog(), kAppRulesPause) == BST_CHECKED));
            return true;
        case kAppRulesPick:
            if (code == BN_CLICKED) Pick();
            return code == BN_CLICKED;
        case kAppRulesSeen: {
            if (code != CBN_SELCHANGE) return false;
            // A picked program goes into the name field, ready for Add.
            const int index = static_cast<int>(SendDlgItemMessageW(Dialog(), kAppRulesSeen, CB_GETCURSEL, 0, 0));
            const std::vector<std::string> seen = model_.SeenPrograms();
            // Index 0 is the empty entry, and index n names seen[n - 1].
            if (index > 0 && static_cast<size_t>(index) <= seen.size())
                SetDlgItemTextW(Dialog(), kAppRulesName, WideFromUtf8(seen[static_cast<size_t>(index - 1)]).c_str());
            return true;
        }
        case kAppRulesRowProfile: {
            const int row = SelectedRow();
            if (code != CBN_SELCHANGE || row < 0) return false;
            // The same index-to-profile mapping as for a new rule.
            const int profile = static_cast<int>(SendDlgItemMessageW(Dialog(), kAppRulesRowProfile, CB_GETCURSEL, 0, 0));
            Show(model_.SetProfile(static_cast<size_t>(row), profile + 1));
            return true;
        }
        // The dialog ends with IDCANCEL.
        case kAppRulesClose: EndDialog(Dialog(), IDCANCEL); return true;
        default: return false;
        }
    }

    INT_PTR Other(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_NOTIFY) {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);  // NOLINT: the system's own type pun
            // Both a selection change and a scroll move the selected cell, so Remove follows the
            // selection and the row combo is placed again.
            if (header->idFrom == kAppRulesList && (header->code == LVN_ITEMCHANGED || header->code == LVN_ENDSCROLL)) {
                EnableWindow(Item(kAppRulesRemove), SelectedRow() >= 0 ? TRUE : FALSE);
                PlaceRowProfile();
            }
            return FALSE;
        }
        // NOLINTNEXTLINE(performance-no-int-to-ptr): handles in the message's numbers
        if (message == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lParam) == Item(kAppRulesRefusal)) {
            const auto dc = reinterpret_cast<HDC>(wParam);  // NOLINT: as above
            SetTextColor(dc, kRefusalColor);
            SetBkMode(dc, TRANSPARENT);
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        // Each resize recomputes every position from the new client size.
        if (message == WM_SIZE) Layout();
        return FALSE;
    }

    AppRulesModel& model_;
    const Texts& texts_;
    std::vector<AppRuleRow> rows_;
};

}  // namespace

void RunAppRulesDialog(HWND owner, AppRulesModel& model) {
    // The list view class must be registered before the template creates one.
    const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    const Texts& texts = TextsOf(model.InterfaceLanguage());
    DialogTemplate layout(W(texts.appProfilesTitle));
    // Controls created without WS_VISIBLE start hidden; Init and Refresh decide whether they show.
    layout.Add(L"STATIC", WideFromUtf8(model.DesktopNote()), SS_LEFT | SS_NOPREFIX, kAppRulesNote);
    layout.Add(WC_LISTVIEWW, L"", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE,
               kAppRulesList);
    layout.Add(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kAppRulesRowProfile);
    layout.Add(L"EDIT", L"", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, kAppRulesName);
    layout.Add(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, kAppRulesNewProfile);
    layout.Add(L"BUTTON", W(texts.appAddLabel), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, kAppRulesAdd);
    layout.Add(L"BUTTON", W(texts.appRemoveLabel), BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, kAppRulesRemove);
    layout.Add(L"STATIC", W(texts.appSeenLabel), SS_LEFT | SS_NOPREFIX, kAppRulesSeenLabel);
    layout.Add(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, kAppRulesSeen);
    layout.Add(L"BUTTON", W(texts.appPickLabel), BS_PUSHBUTTON | WS_TABSTOP, kAppRulesPick);
    layout.Add(L"STATIC", W(texts.appPickHint), SS_LEFT | SS_NOPREFIX, kAppRulesPickHint);
    layout.Add(L"BUTTON", W(texts.appPauseLabel), BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, kAppRulesPause);
    layout.Add(L"STATIC", L"", SS_LEFT | SS_NOPREFIX, kAppRulesRefusal);
    layout.Add(L"BUTTON", W(texts.appCloseLabel), BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, kAppRulesClose);
    // Once Run returns, the dialog's destructor cancels any pick still waiting.
    AppRulesDialog dialog(model);
    dialog.Run(owner, layout);
}

}  // namespace zrv
