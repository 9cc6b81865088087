// The skinned popups as Win32 windows: the function list and its second-level list (modeless,
// never activated, rectangular) and the primary-click warning (modal, shaped by its mask).
// Their rules are in skin/popup.h; these only forward messages and show what is painted.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>

#include "adapters/win32/win32_canvas.h"
#include "adapters/win32/win32_popup_window.h"
#include "ports/window.h"
#include "skin/popup.h"
#include "skin/skin_image.h"

namespace zrv {

class Win32SubMenu;

class Win32FunctionMenu final : public Win32PopupWindow {
public:
    // Placed at the request's anchor (layout pixels of the screen) at the density of the
    // owner's monitor, cut to its ten rows, hidden until Show. `closed` runs from the list's
    // own messages after it closed itself (a choice, Escape, the program losing the
    // activation); it may destroy the list.
    Win32FunctionMenu(const ImageSource& images, FunctionMenuRequest request, PopupMemory& memory, HWND owner,
                      std::function<void()> closed);
    ~Win32FunctionMenu() override;

    void Show();
    // Shown and not closed.
    bool IsOpen() const;
    const PopupGeometry& Geometry() const { return geometry_; }
    double Density() const { return density_; }
    int HoverRow() const { return hover_; }
    Win32SubMenu* SubMenu() const { return sub_.get(); }
    const FunctionMenuRequest& Request() const { return request_; }
    // The last composed surface.
    const Win32Canvas& Surface() const { return canvas_; }
    // After a choice in the second-level list: both lists go.
    void CloseAfterChoice();
    // The keyboard's row moves, choice and close; false for a key the list does not use.
    bool OnKey(Key key);

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

private:
    void RebuildSubMenu();
    void HoverRow(int row);
    void Hover(LPARAM position);
    void Repaint();
    void CloseSelf();

    const ImageSource& images_;
    FunctionMenuRequest request_;
    PopupMemory& memory_;
    std::function<void()> closed_;
    double density_ = 1;
    PopupGeometry geometry_;
    int hover_ = kNoRow;
    bool pressed_ = false;
    bool closing_ = false;
    // The keys move in the second-level list.
    bool inSubMenu_ = false;
    std::unique_ptr<Win32SubMenu> sub_;
    Win32Canvas canvas_;
};

class Win32SubMenu final : public Win32PopupWindow {
public:
    Win32SubMenu(const ImageSource& images, int parentRow, Win32FunctionMenu& menu, const FunctionMenuRequest& request,
                 PopupMemory& memory);

    const PopupGeometry& Geometry() const { return geometry_; }
    int RowCount() const { return rows_; }
    int ParentRow() const { return parentRow_; }
    int HoverRow() const { return hover_; }
    const Win32Canvas& Surface() const { return canvas_; }
    void SetHoverRow(int row);
    // The hovered row's choice, as its click; both lists close.
    void ChooseHovered();

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

private:
    void Hover(LPARAM position);

    const ImageSource& images_;
    int parentRow_;
    Win32FunctionMenu& menu_;
    const FunctionMenuRequest& request_;
    PopupMemory& memory_;
    double density_;
    PopupGeometry geometry_;
    int rows_ = 0;
    int hover_ = kNoRow;
    bool pressed_ = false;
    Win32Canvas canvas_;
};

class Win32WarningDialog final : public Win32PopupWindow {
public:
    Win32WarningDialog(const ImageSource& images, const WarningRequest& request, HWND owner);

    // Shows the warning with its owner disabled until it is answered; the end of the program
    // (WM_QUIT, left for the outer loop) cancels.
    WarningButton Ask();
    // Answers as the button's click does; a warning not yet asked returns at once.
    void Answer(WarningButton button);
    Size MaskSize() const { return maskSize_; }
    const WarningRequest& Request() const { return request_; }
    int Highlighted() const { return hover_; }  // the button's row (WarningRowOf), or kNoRow
    const Win32Canvas& Surface() const { return canvas_; }

protected:
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void Paint(HDC dc) override;

private:
    void Hover(LPARAM position);
    void OnKeyDown(WPARAM key);

    const ImageSource& images_;
    WarningRequest request_;
    HWND owner_;
    double density_;
    Size maskSize_;
    int hover_ = kNoRow;
    std::optional<WarningButton> answer_;
    Win32Canvas canvas_;
};

}  // namespace zrv
