#include "adapters/win32/win32_macro_controls.h"

// After <windows.h>, which the header brings.
#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "adapters/win32/owner_drawn_menu.h"
#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_control_font.h"

namespace zrv {
namespace {

// In creation order.
constexpr size_t kRepeatBox = 0;
constexpr size_t kNameBox = 1;
constexpr size_t kNameList = 2;
constexpr size_t kEventList = 3;

// The child ids of the repeat box, name box, name list and event list.
constexpr std::array<int, 4> kControlIds{10004, 10000, 10001, 10002};

// Posted by a list to itself: the rows added since are drawn.
constexpr UINT kResumeRedraw = WM_APP + 0x51;

constexpr DWORD kBoxStyle = WS_CHILD | WS_VISIBLE | ES_CENTER | ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;

bool IsList(size_t index) { return index == kNameList || index == kEventList; }

bool Down(int key) { return GetKeyState(key) < 0; }

// Ctrl+A, with or without Shift: what asks the event list for its editor.
bool IsEditKey(WPARAM key) { return key == 'A' && Down(VK_CONTROL) && !Down(VK_MENU); }

// The characters of Tab, Enter and Escape: nothing for a box or a list to type or search.
bool IsControlCharacter(WPARAM c) { return c == L'\t' || c == L'\r' || c == L'\n' || c == 0x1B; }

// The user's own input, the only thing whose selection change is the user's.
bool IsUserInput(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_KEYDOWN:
    case WM_CHAR: return true;
    default: return false;
    }
}

// What may move a list's selection or scroll it; its questions (asked around these) never do.
bool MayMoveList(UINT message) {
    switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_MOUSEWHEEL:
    case WM_SIZE:
    case LB_SETCURSEL:
    case LB_SETTOPINDEX:
    case LB_SETCARETINDEX:
    case LB_DELETESTRING:
    case LB_RESETCONTENT: return true;
    default: return IsUserInput(message);
    }
}

int Scaled(int32_t layout, double density) { return static_cast<int>(std::lround(layout * density)); }

std::wstring ListText(HWND list, int32_t row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length == LB_ERR) return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

int32_t RowCount(HWND list) {
    const LRESULT count = list ? SendMessageW(list, LB_GETCOUNT, 0, 0) : 0;
    return count == LB_ERR ? 0 : static_cast<int32_t>(count);
}

int32_t Selection(HWND list) { return list ? static_cast<int32_t>(SendMessageW(list, LB_GETCURSEL, 0, 0)) : -1; }

}  // namespace

double WindowDensity(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    return std::max(1.0, dpi / 96.0);
}

Win32MacroControls::Win32MacroControls(HWND window, std::function<double()> density)
    : window_(window), density_(std::move(density)) {}

Win32MacroControls::~Win32MacroControls() {
    // The program is going: an open edit has no one to report to.
    sink_ = nullptr;
    DestroyMacroControls();
    if (font_) DeleteObject(font_);
}

double Win32MacroControls::Density() const { return std::max(1.0, density_ ? density_() : WindowDensity(window_)); }

Point Win32MacroControls::ToPort(POINT screen) const {
    const double density = Density();
    return {static_cast<int32_t>(std::lround(screen.x / density)), static_cast<int32_t>(std::lround(screen.y / density))};
}

POINT Win32MacroControls::ToScreen(Point port) const {
    const double density = Density();
    return {Scaled(port.x, density), Scaled(port.y, density)};
}

void Win32MacroControls::SetControlFont(Language language) {
    language_ = language;
    const double density = Density();
    HFONT font = CreateControlFont(language, density);
    if (!font) return;
    for (HWND control : controls_)
        if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (font_) DeleteObject(font_);
    font_ = font;
    fontDensity_ = density;
}

void Win32MacroControls::CreateMacroControls(const MacroControlRects& rects) {
    DestroyMacroControls();
    if (!IsWindow(window_)) return;
    const double density = Density();
    // The window may have moved to a screen of another density since the font was made.
    if (!font_ || fontDensity_ != density) SetControlFont(language_);
    for (size_t i = 0; i < rects.size(); ++i) {
        const SkinRect& r = rects[i];
        const int left = Scaled(r.left, density);
        const int top = Scaled(r.top, density);
        DWORD style = IsList(i) ? kListStyle : kBoxStyle;
        // The delay editor lies over the event list's rows; the list's repaints leave it alone.
        if (i == kEventList) style |= WS_CLIPCHILDREN;
        auto* const id =
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlIds[i]));  // NOLINT(performance-no-int-to-ptr): a child's id
        HWND control =
            CreateWindowExW(0, IsList(i) ? L"LISTBOX" : L"EDIT", L"", style, left, top, Scaled(r.right, density) - left,
                            Scaled(r.bottom, density) - top, window_, id, GetModuleHandleW(nullptr), nullptr);
        if (!control) continue;
        SetWindowSubclass(control, &Win32MacroControls::ControlProc, i, reinterpret_cast<DWORD_PTR>(this));
        if (font_) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        controls_[i] = control;
    }
}

void Win32MacroControls::DestroyMacroControls() {
    // Leaving the page takes the focus from an open editor: its text is kept, as on any focus loss.
    EndDelayEdit(true, true);
    for (HWND& control : controls_)
        if (HWND gone = std::exchange(control, nullptr)) DestroyWindow(gone);
    eventRows_.clear();
}

HWND Win32MacroControls::Edit(MacroEdit edit) const { return controls_[edit == MacroEdit::Repeat ? kRepeatBox : kNameBox]; }

HWND Win32MacroControls::List(MacroList list) const { return controls_[list == MacroList::Names ? kNameList : kEventList]; }

std::string Win32MacroControls::EditText(MacroEdit edit) const {
    HWND box = Edit(edit);
    if (!box) return {};
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(box, text.data(), static_cast<int>(text.size()))));
    return Utf8FromWide(text);
}

void Win32MacroControls::SetEditText(MacroEdit edit, const std::string& text) {
    if (HWND box = Edit(edit)) SetWindowTextW(box, WideFromUtf8(text).c_str());
}

void Win32MacroControls::EnableRepeatBox(bool enabled) {
    if (HWND box = Edit(MacroEdit::Repeat)) EnableWindow(box, enabled ? TRUE : FALSE);
}

void Win32MacroControls::ClearList(MacroList list) {
    HWND w = List(list);
    if (!w) return;
    HoldRedraw(w, list == MacroList::Names ? kNameList : kEventList);
    SendMessageW(w, LB_RESETCONTENT, 0, 0);
    if (list == MacroList::Events) eventRows_.clear();
}

void Win32MacroControls::AddListRow(MacroList list, const std::string& text) {
    HWND w = List(list);
    if (!w) return;
    HoldRedraw(w, list == MacroList::Names ? kNameList : kEventList);
    const LRESULT added = SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(text).c_str()));
    if (list == MacroList::Events && added >= 0) eventRows_.emplace_back();
}

// What the row is rides along beside the list, row for row.
void Win32MacroControls::AddEventRow(const EventRow& row) {
    HWND w = List(MacroList::Events);
    if (!w) return;
    HoldRedraw(w, kEventList);
    const LRESULT added = SendMessageW(w, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(row.text).c_str()));
    if (added >= 0) eventRows_.emplace_back(row);
}

std::optional<EventRow> Win32MacroControls::EventRowAt(int32_t row) const {
    HWND w = List(MacroList::Events);
    if (!w || row < 0 || row >= RowCount(w) || static_cast<size_t>(row) >= eventRows_.size()) return std::nullopt;
    std::optional<EventRow> kept = eventRows_[static_cast<size_t>(row)];
    if (kept) kept->text = Utf8FromWide(ListText(w, row));
    return kept;
}

void Win32MacroControls::DeleteListRow(MacroList list, int32_t row) {
    HWND w = List(list);
    if (!w || row < 0 || row >= RowCount(w)) return;
    const bool wasSelected = Selection(w) == row;
    HoldRedraw(w, list == MacroList::Names ? kNameList : kEventList);
    SendMessageW(w, LB_DELETESTRING, static_cast<WPARAM>(row), 0);
    if (list == MacroList::Events && static_cast<size_t>(row) < eventRows_.size())
        eventRows_.erase(eventRows_.begin() + static_cast<std::ptrdiff_t>(row));
    // The deleted row's selection goes with it, never to a neighbour.
    if (wasSelected) SendMessageW(w, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

int32_t Win32MacroControls::ListRowCount(MacroList list) const { return RowCount(List(list)); }

std::string Win32MacroControls::ListRowText(MacroList list, int32_t row) const {
    HWND w = List(list);
    if (!w || row < 0 || row >= RowCount(w)) return {};
    return Utf8FromWide(ListText(w, row));
}

int32_t Win32MacroControls::SelectedListRow(MacroList list) const {
    const int32_t selected = Selection(List(list));
    return selected < 0 ? -1 : selected;
}

void Win32MacroControls::SelectListRow(MacroList list, int32_t row) {
    HWND w = List(list);
    if (!w) return;
    // The list scrolls a selected row into view itself.
    const bool inside = row >= 0 && row < RowCount(w);
    SendMessageW(w, LB_SETCURSEL, inside ? static_cast<WPARAM>(row) : static_cast<WPARAM>(-1), 0);
}

void Win32MacroControls::FocusList(MacroList list) {
    ResumeRedraw();
    if (HWND w = List(list)) SetFocus(w);
}

void Win32MacroControls::FocusMacroControl(int32_t index) {
    ResumeRedraw();
    HWND control = index >= 0 ? Control(static_cast<size_t>(index)) : nullptr;
    if (control) SetFocus(control);
    else if (IsWindow(window_)) SetFocus(window_);
}

int32_t Win32MacroControls::FocusedMacroControl() const {
    HWND focused = GetFocus();
    if (!focused) return -1;
    for (size_t i = 0; i < controls_.size(); ++i) {
        // The control itself, or the delay editor inside the event list.
        if (controls_[i] && (focused == controls_[i] || IsChild(controls_[i], focused))) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t Win32MacroControls::TopRow() const {
    HWND list = List(MacroList::Events);
    return list ? static_cast<int32_t>(SendMessageW(list, LB_GETTOPINDEX, 0, 0)) : 0;
}

EventListGeometry Win32MacroControls::EventListGeometryNow() const {
    ResumeRedraw();
    HWND list = List(MacroList::Events);
    if (!list) return {};
    RECT client{};
    GetClientRect(list, &client);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const double density = Density();
    const Point portOrigin = ToPort(origin);
    EventListGeometry geometry;
    geometry.screenRect = {portOrigin.x, portOrigin.y, static_cast<int32_t>(std::lround(client.right / density)),
                           static_cast<int32_t>(std::lround(client.bottom / density))};
    geometry.topRow = TopRow();
    const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    geometry.rowHeight = height == LB_ERR ? 0 : static_cast<int32_t>(std::lround(static_cast<double>(height) / density));
    return geometry;
}

void Win32MacroControls::ScrollIntoView(int32_t row) {
    HWND list = List(MacroList::Events);
    RECT client{};
    GetClientRect(list, &client);
    const LRESULT height = SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
    const int32_t visible = height > 0 ? std::max<int32_t>(1, static_cast<int32_t>(client.bottom / height)) : 1;
    const int32_t top = TopRow();
    const int32_t lastTop = row - visible + 1;
    if (row < top) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    else if (row >= top + visible) SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(lastTop), 0);
}

void Win32MacroControls::BeginDelayEdit(int32_t row) {
    // One editor at a time: an open one keeps its text, as its focus loss would.
    EndDelayEdit(true, true);
    ResumeRedraw();
    HWND list = List(MacroList::Events);
    if (!list || row < 0 || row >= RowCount(list)) return;
    // Scrolled before the editor exists: a scroll closes it.
    ScrollIntoView(row);
    RECT r{};
    if (SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r)) == LB_ERR) return;
    const int grow = Scaled(2, Density());
    r.top -= grow;
    r.bottom += grow;
    editTopRow_ = TopRow();
    Win32DelayEditor::Owner owner;
    owner.close = [this](bool keep) { EndDelayEdit(keep, true); };
    // What the editor does not keep goes to the list, as a key the list had itself.
    owner.passKey = [this](UINT message, WPARAM wParam, LPARAM lParam) {
        if (HWND events = List(MacroList::Events)) SendMessageW(events, message, wParam, lParam);
    };
    owner.rightButtonUp = [this](POINT screen) {
        if (sink_) sink_->OnRightButtonUp(ToPort(screen));
    };
    auto* font =
        reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));  // NOLINT(performance-no-int-to-ptr): the system's handle
    editor_.Open(list, row, r, font, ListText(list, row), std::move(owner));
}

void Win32MacroControls::EndDelayEdit(bool keep, bool report) {
    std::optional<Win32DelayEditor::Closed> closed = editor_.Close();
    if (!closed) return;
    std::optional<std::string> text;
    if (keep) text = std::move(closed->text);
    if (report && sink_) sink_->OnDelayEditClosed(closed->row, std::move(text));
}

void Win32MacroControls::HoldRedraw(HWND list, size_t index) {
    if (redrawHeld_[index]) return;
    redrawHeld_[index] = true;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    PostMessageW(list, kResumeRedraw, 0, 0);
}

void Win32MacroControls::ResumeRedraw() const {
    for (const size_t index : {kNameList, kEventList}) {
        if (!std::exchange(redrawHeld_[index], false) || !controls_[index]) continue;
        SendMessageW(controls_[index], WM_SETREDRAW, TRUE, 0);
        InvalidateRect(controls_[index], nullptr, TRUE);
    }
}

void Win32MacroControls::CloseEditorIfScrolled() {
    if (editor_.IsOpen() && TopRow() != editTopRow_) EndDelayEdit(true, true);
}

std::optional<int32_t> Win32MacroControls::TrackContextMenu(const std::vector<MenuEntry>& popup, Point screen) {
    if (menuOpen_ || popup.empty()) return std::nullopt;
    menuOpen_ = true;
    const std::optional<int32_t> chosen = TrackOwnerDrawnMenu(window_, popup, ToScreen(screen), language_);
    menuOpen_ = false;
    return chosen;
}

void Win32MacroControls::OnWindowRightButtonUp(POINT screen) {
    if (sink_) sink_->OnRightButtonUp(ToPort(screen));
}

void Win32MacroControls::ReportRightButtonUp(HWND window, LPARAM clientPoint) {
    POINT screen{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
    ClientToScreen(window, &screen);
    // May open the context menu, or change the controls, before it returns.
    if (sink_) sink_->OnRightButtonUp(ToPort(screen));
}

void Win32MacroControls::PassToWindow(UINT message, WPARAM wParam, LPARAM lParam) const {
    if (IsWindow(window_)) SendMessageW(window_, message, wParam, lParam);
}

LRESULT CALLBACK Win32MacroControls::ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR index,
                                                 DWORD_PTR self) {
    auto* controls =
        reinterpret_cast<Win32MacroControls*>(self);  // NOLINT(performance-no-int-to-ptr): given to SetWindowSubclass as this
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &Win32MacroControls::ControlProc, index);
        // Taken down with the window: the control is gone for the program too.
        if (controls->controls_[index] == window) {
            controls->controls_[index] = nullptr;
            controls->redrawHeld_[index] = false;
            if (index == kEventList) controls->eventRows_.clear();
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
    if (controls->controls_[index] != window) return DefSubclassProc(window, message, wParam, lParam);
    switch (message) {
    // The right button belongs to the program's own context menu: a control's release is
    // reported here and goes no further (a list's press would select the row under it).
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: return 0;
    case WM_RBUTTONUP: controls->ReportRightButtonUp(window, lParam); return 0;
    default: break;
    }
    return IsList(index) ? controls->HandleList(index, window, message, wParam, lParam)
                         : controls->HandleBox(window, message, wParam, lParam);
}

// A box keeps what it types and moves within; Tab, Shift+Tab, Escape, the arrows up and down
// and F10 are the window's. Enter confirms nothing and closes nothing.
LRESULT Win32MacroControls::HandleBox(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_TAB || wParam == VK_ESCAPE || wParam == VK_UP || wParam == VK_DOWN) {
            PassToWindow(message, wParam, lParam);
            return 0;
        }
        if (wParam == VK_RETURN) return 0;
        break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (wParam == VK_F10) {
            PassToWindow(message, wParam, lParam);
            return 0;
        }
        break;
    case WM_CHAR:
        if (IsControlCharacter(wParam)) return 0;
        break;
    default: break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

// A list keeps the arrows up and down while they move its selection, and its searching by
// letter; Tab, Shift+Tab, Escape, Enter, the arrows left and right, an arrow at the end of the
// list and F10 are the window's. Ctrl+A in the event list asks for the delay editor.
LRESULT Win32MacroControls::HandleList(size_t index, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_TAB || wParam == VK_ESCAPE || wParam == VK_RETURN || wParam == VK_LEFT || wParam == VK_RIGHT) {
            PassToWindow(message, wParam, lParam);
            return 0;
        }
        if (index == kEventList && IsEditKey(wParam)) {
            // May open the editor before it returns.
            if (sink_) sink_->OnEditKey();
            return 0;
        }
        break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (wParam == VK_F10) {
            PassToWindow(message, wParam, lParam);
            return 0;
        }
        break;
    case WM_CHAR:
        // Ctrl+A's character has been answered by its key.
        if (IsControlCharacter(wParam) || (index == kEventList && wParam == 1)) return 0;
        break;
    case WM_CONTEXTMENU: return 0;
    case kResumeRedraw: ResumeRedraw(); return 0;
    case WM_CTLCOLOREDIT:
        // The delay editor is the list's child: white on black like the page's controls.
        if (reinterpret_cast<HWND>(lParam) == editor_.Window()) {  // NOLINT(performance-no-int-to-ptr): the system's handle
            auto* dc = reinterpret_cast<HDC>(wParam);              // NOLINT(performance-no-int-to-ptr): as above
            SetTextColor(dc, RGB(255, 255, 255));
            SetBkColor(dc, RGB(0, 0, 0));
            return reinterpret_cast<LRESULT>(GetStockObject(BLACK_BRUSH));
        }
        break;
    default: break;
    }
    if (!MayMoveList(message)) return DefSubclassProc(window, message, wParam, lParam);
    const int32_t selected = Selection(window);
    const LRESULT caret = SendMessageW(window, LB_GETCARETINDEX, 0, 0);
    const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
    const bool user = IsUserInput(message);
    const bool moved = Selection(window) != selected;
    // An arrow that moved nothing goes on to the window, as from a box.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && !moved &&
        SendMessageW(window, LB_GETCARETINDEX, 0, 0) == caret) {
        PassToWindow(message, wParam, lParam);
    }
    if (user && moved && index == kNameList && sink_) sink_->OnNameSelectionChanged();
    CloseEditorIfScrolled();
    return result;
}

}  // namespace zrv
