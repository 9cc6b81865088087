#include "adapters/win32/win32_popups.h"

#include <utility>

#include "adapters/win32/win32_keys.h"
#include "adapters/win32/win32_region.h"
#include "skin/mask_region.h"

namespace zrv {
namespace {

// Posted by a list to itself once it closed: its owner may destroy it then, outside the
// handling of the click or key that closed it.
constexpr UINT kClosedMessage = WM_APP + 1;

Size MaskSizeOf(const ImageSource& images, std::string_view mask) {
    const auto image = images.LoadSkinImage(mask);
    return image ? image->GetSize() : Size{};
}

// The popup's screen rectangle: its top-left corner at `origin` (layout pixels of the
// screen), `size` layout pixels.
RECT ScreenRect(Point origin, Size size, double density) {
    const POINT at = ScreenPointOf(origin, density);
    return {at.x, at.y, static_cast<LONG>(at.x + DenseEdge(size.width, density)),
            static_cast<LONG>(at.y + DenseEdge(size.height, density))};
}

void CutToBand(HWND window, const PopupGeometry& g, double density) {
    SetWindowRgn(window, CreateDenseRegion(Region::FromRect({0, 0, g.itemWidth, g.visibleHeight}), density), FALSE);
}

bool IsInput(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

void Release(HWND window) {
    if (GetCapture() == window) ReleaseCapture();
}

}  // namespace

Win32FunctionMenu::Win32FunctionMenu(const ImageSource& images, FunctionMenuRequest request, PopupMemory& memory, HWND owner,
                                     std::function<void()> closed)
    : images_(images), request_(std::move(request)), memory_(memory), closed_(std::move(closed)), density_(DensityOf(owner)) {
    geometry_ = MenuGeometry(MaskSizeOf(images_, kMenuMaskImage));
    Create(owner, ScreenRect(request_.anchor, kMenuWindowSize, density_), false);
    if (!Handle()) return;
    SetWindowTextW(Handle(), L"MainMenuDlg");
    CutToBand(Handle(), geometry_, density_);
}

// The second-level list goes before its owner.
Win32FunctionMenu::~Win32FunctionMenu() { sub_.reset(); }

void Win32FunctionMenu::Show() {
    if (Handle()) ShowWindow(Handle(), SW_SHOWNOACTIVATE);
}

bool Win32FunctionMenu::IsOpen() const { return !closing_ && Handle() && IsWindowVisible(Handle()); }

void Win32FunctionMenu::Paint(HDC dc) {
    ListPaint list;
    list.geometry = geometry_;
    list.rowCount = kMenuRows;
    list.hoverRow = hover_ >= 1 && hover_ <= kMenuRows ? hover_ : kNoRow;
    list.pressed = pressed_;
    list.language = request_.language;
    for (int row = 1; row <= kMenuRows; ++row) list.texts.push_back(MenuRowText(request_.texts, row));
    canvas_.SetDensity(density_);
    PaintList(images_, kMenuImages, canvas_, list);
    canvas_.Present(dc, 0, 0);
}

void Win32FunctionMenu::Repaint() { InvalidateRect(Handle(), nullptr, FALSE); }

// The second-level list follows the hovered row: rows 7..10 open theirs, any change closes
// the one before.
void Win32FunctionMenu::RebuildSubMenu() {
    sub_.reset();
    if (!HasSubMenu(hover_)) return;
    sub_ = std::make_unique<Win32SubMenu>(images_, hover_, *this, request_, memory_);
    if (sub_->Handle() && sub_->Geometry().visibleHeight > 0) ShowWindow(sub_->Handle(), SW_SHOWNOACTIVATE);
}

void Win32FunctionMenu::HoverRow(int row) {
    if (row == hover_) return;
    hover_ = row;
    Repaint();
    RebuildSubMenu();
}

void Win32FunctionMenu::Hover(LPARAM position) { HoverRow(RowAt(LayoutPointAt(position, density_), geometry_, kMenuHitRows)); }

void Win32FunctionMenu::CloseSelf() {
    if (closing_) return;
    closing_ = true;
    Release(Handle());
    if (sub_) ShowWindow(sub_->Handle(), SW_HIDE);
    ShowWindow(Handle(), SW_HIDE);
    PostMessageW(Handle(), kClosedMessage, 0, 0);
}

void Win32FunctionMenu::CloseAfterChoice() { CloseSelf(); }

bool Win32FunctionMenu::OnKey(Key key) {
    const FunctionListKeyStep step = FunctionListKey(
        {hover_, inSubMenu_, sub_ != nullptr, sub_ ? sub_->RowCount() : 0, sub_ ? sub_->HoverRow() : kNoRow}, key);
    if (!step.taken) return false;
    // A new row brings its own second-level list, with nothing highlighted yet.
    if (step.row != hover_) HoverRow(step.row);
    else if (sub_) sub_->SetHoverRow(step.subRow);
    inSubMenu_ = step.inSubList;
    switch (step.then) {
    case FunctionListKeyStep::Then::Stay: break;
    case FunctionListKeyStep::Then::ChooseSubRow:
        if (sub_) sub_->ChooseHovered();
        break;
    case FunctionListKeyStep::Then::Choose:
        if (request_.choose) request_.choose(step.code);
        [[fallthrough]];
    case FunctionListKeyStep::Then::Close: CloseSelf(); break;
    }
    return true;
}

LRESULT Win32FunctionMenu::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (closing_ && IsInput(message)) return 0;
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;  // the main window keeps the keyboard
    case WM_MOUSEMOVE: Hover(lParam); return 0;
    case WM_LBUTTONDOWN:
        Hover(lParam);
        SetCapture(Handle());  // the release comes here wherever it happens
        pressed_ = true;
        Repaint();
        return 0;
    case WM_LBUTTONUP: {
        Release(Handle());
        Hover(lParam);
        pressed_ = false;
        Repaint();
        const int32_t code = MenuRowCode(hover_);
        if (code == 0) return 0;  // rows with a second-level list, or none: the list stays
        if (request_.choose) request_.choose(code);
        CloseSelf();
        return 0;
    }
    case WM_KEYDOWN: OnKey(KeyOfVirtualKey(wParam, ShiftHeld())); return 0;
    // Another program took the activation: the list goes, as a menu does.
    case WM_ACTIVATEAPP:
        if (!wParam) CloseSelf();
        return 0;
    case kClosedMessage: {
        if (!closing_) return 0;
        // This list is gone once it returns.
        const std::function<void()> closed = closed_;
        if (closed) closed();
        return 0;
    }
    default: return Win32PopupWindow::OnMessage(message, wParam, lParam);
    }
}

Win32SubMenu::Win32SubMenu(const ImageSource& images, int parentRow, Win32FunctionMenu& menu, const FunctionMenuRequest& request,
                           PopupMemory& memory)
    : images_(images), parentRow_(parentRow), menu_(menu), request_(request), memory_(memory), density_(menu.Density()) {
    const int macros = static_cast<int>(request.texts.userMacroNames.size());
    rows_ = SubMenuRowCount(parentRow, macros);
    geometry_ = SubMenuGeometry(MaskSizeOf(images_, kSubMenuMaskImage), rows_);
    // The function list stands at its anchor.
    const Point origin = SubMenuOrigin(request.anchor, menu.Geometry(), parentRow, macros);
    Create(menu.Handle(), ScreenRect(origin, kSubMenuWindowSize, density_), false);
    // Without rows nothing shows.
    if (Handle()) CutToBand(Handle(), geometry_, density_);
}

void Win32SubMenu::Paint(HDC dc) {
    ListPaint list;
    list.geometry = geometry_;
    list.rowCount = rows_;
    list.hoverRow = hover_;
    list.pressed = pressed_;
    list.language = request_.language;
    for (int row = 1; row <= rows_; ++row) list.texts.push_back(SubMenuRowText(request_.texts, parentRow_, row));
    canvas_.SetDensity(density_);
    PaintList(images_, kSubMenuImages, canvas_, list);
    canvas_.Present(dc, 0, 0);
}

void Win32SubMenu::SetHoverRow(int row) {
    if (row == hover_) return;
    hover_ = row;
    InvalidateRect(Handle(), nullptr, FALSE);
}

void Win32SubMenu::Hover(LPARAM position) { SetHoverRow(RowAt(LayoutPointAt(position, density_), geometry_, rows_)); }

void Win32SubMenu::ChooseHovered() {
    if (hover_ == kNoRow) return;
    const int32_t code = SubMenuCode(parentRow_, hover_, memory_.lastSubMenuCode);
    memory_.lastSubMenuCode = code;
    if (request_.choose) request_.choose(code);
    ShowWindow(Handle(), SW_HIDE);
    menu_.CloseAfterChoice();
}

LRESULT Win32SubMenu::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_MOUSEMOVE: Hover(lParam); return 0;
    case WM_LBUTTONDOWN:
        Hover(lParam);
        SetCapture(Handle());
        pressed_ = true;
        InvalidateRect(Handle(), nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
        Release(Handle());
        Hover(lParam);
        pressed_ = false;
        if (hover_ != kNoRow) {
            ChooseHovered();
            return 0;
        }
        // Chosen or not, both lists close; this one goes with its parent.
        ShowWindow(Handle(), SW_HIDE);
        menu_.CloseAfterChoice();
        return 0;
    // The function list takes the keys; posted, as a key may replace this list.
    case WM_KEYDOWN: PostMessageW(menu_.Handle(), message, wParam, lParam); return 0;
    default: return Win32PopupWindow::OnMessage(message, wParam, lParam);
    }
}

Win32WarningDialog::Win32WarningDialog(const ImageSource& images, const WarningRequest& request, HWND owner)
    : images_(images), request_(request), owner_(owner), density_(DensityOf(owner)) {
    // The shape is read anew at each opening.
    std::optional<Region> shape;
    if (const auto mask = images_.LoadSkinImage(kWarningMaskImage)) {
        maskSize_ = mask->GetSize();
        shape = BuildMaskRegion(*mask);
    } else if (const auto normal = images_.LoadSkinImage(kWarningImages.normal)) {
        maskSize_ = normal->GetSize();
    }
    Create(owner, ScreenRect(request.anchor, maskSize_, density_), true);
    if (Handle() && shape) SetWindowRgn(Handle(), CreateDenseRegion(*shape, density_), FALSE);
}

void Win32WarningDialog::Paint(HDC dc) {
    canvas_.SetDensity(density_);
    PaintWarning(images_, canvas_, maskSize_, hover_, request_.buttons, request_.language);
    canvas_.Present(dc, 0, 0);
}

WarningButton Win32WarningDialog::Ask() {
    // A warning that cannot show lets the edit go on, as a failed dialog's result does.
    if (!Handle()) return WarningButton::Confirm;
    // EnableWindow tells whether the owner was disabled already (a box over it).
    const bool reenable = owner_ && !EnableWindow(owner_, FALSE);
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    SetFocus(Handle());
    MSG message;
    while (!answer_) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            // The end of the program: the outer loop must see it too.
            if (got == 0) PostQuitMessage(static_cast<int>(message.wParam));
            answer_ = WarningButton::Cancel;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The owner first, so the activation goes back to it.
    if (reenable) EnableWindow(owner_, TRUE);
    ShowWindow(Handle(), SW_HIDE);
    return *answer_;
}

void Win32WarningDialog::Answer(WarningButton button) {
    if (!answer_) answer_ = button;
}

void Win32WarningDialog::Hover(LPARAM position) {
    const int button = WarningHit(LayoutPointAt(position, density_), request_.buttons);
    if (button == hover_) return;
    hover_ = button;
    InvalidateRect(Handle(), nullptr, FALSE);
}

// The highlight is the buttons' hover look, so a keyboard user sees the same as a pointer's.
// Nothing is highlighted at first: Enter alone never answers.
void Win32WarningDialog::OnKeyDown(WPARAM key) {
    switch (KeyOfVirtualKey(key, ShiftHeld())) {
    case Key::Tab:
    case Key::Right:
    case Key::Down: hover_ = WarningKeyMove(hover_, true); break;
    case Key::BackTab:
    case Key::Left:
    case Key::Up: hover_ = WarningKeyMove(hover_, false); break;
    case Key::Enter:
    case Key::Space:
        if (const std::optional<WarningButton> button = WarningButtonAt(hover_)) Answer(*button);
        return;
    case Key::Escape: Answer(WarningButton::Cancel); return;
    default: return;
    }
    InvalidateRect(Handle(), nullptr, FALSE);
}

LRESULT Win32WarningDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE: Hover(lParam); return 0;
    case WM_LBUTTONUP:
        Hover(lParam);
        if (const std::optional<WarningButton> button = WarningButtonAt(hover_)) Answer(*button);
        return 0;
    case WM_KEYDOWN: OnKeyDown(wParam); return 0;
    // Closing it cancels, as the dialog's default handling does.
    case WM_CLOSE: Answer(WarningButton::Cancel); return 0;
    default: return Win32PopupWindow::OnMessage(message, wParam, lParam);
    }
}

}  // namespace zrv
