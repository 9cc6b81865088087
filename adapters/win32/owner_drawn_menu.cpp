#include "adapters/win32/owner_drawn_menu.h"

#include <cmath>
#include <deque>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_canvas.h"
#include "skin/menu_painting.h"

namespace zrv {
namespace {

constexpr wchar_t kOwnerClass[] = L"ZrvOwnerDrawnMenu";

// One menu being tracked on a thread: its items' records (which must not move while the menu
// exists) and a choice made by ChooseOpenMenuItem.
struct OpenMenu {
    std::deque<OwnerDrawnItem> items;
    double density = 1;
    Language language = Language::English;
    Win32Canvas canvas;
    std::optional<int32_t> chosen;
};

thread_local OpenMenu* openMenu = nullptr;
thread_local HWND ownerWindow = nullptr;

COLORREF ColorOf(Rgb c) { return RGB(c.r, c.g, c.b); }

// Window messages carry their pointers as integers.
// NOLINTBEGIN(performance-no-int-to-ptr)
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (openMenu && message == WM_MEASUREITEM) {
        if (MeasureOwnerDrawnItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam), openMenu->density)) return TRUE;
    } else if (openMenu && message == WM_DRAWITEM) {
        if (DrawOwnerDrawnItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam), openMenu->density, openMenu->language,
                               openMenu->canvas))
            return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
// NOLINTEND(performance-no-int-to-ptr)

// The menus' owner on this thread: a hidden top-level window of this module's own, so that
// nothing of a caller's window procedure is needed and it can take the foreground. It lives
// as long as the thread.
HWND OwnerWindow() {
    if (ownerWindow && IsWindow(ownerWindow)) return ownerWindow;
    WNDCLASSEXW cls{};
    cls.cbSize = sizeof cls;
    cls.lpfnWndProc = OwnerProc;
    cls.hInstance = GetModuleHandleW(nullptr);
    cls.lpszClassName = kOwnerClass;
    RegisterClassExW(&cls);  // fails harmlessly once it is there
    ownerWindow = CreateWindowExW(WS_EX_TOOLWINDOW, kOwnerClass, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    return ownerWindow;
}

HMENU BuildMenu(const std::vector<MenuEntry>& entries, std::deque<OwnerDrawnItem>& items) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    UINT position = 0;
    for (const MenuEntry& entry : entries) {
        OwnerDrawnItem& item = items.emplace_back(OwnerDrawnItem{entry.text, entry.submenu.empty() ? entry.id : kSubmenuItemId});
        // The text stays with the item for screen readers and for reading the menu back.
        std::wstring text = WideFromUtf8(entry.text);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING;
        info.fType = MFT_OWNERDRAW;
        info.wID = static_cast<UINT>(item.id);
        info.dwItemData = reinterpret_cast<ULONG_PTR>(&item);
        info.dwTypeData = text.data();
        if (!entry.submenu.empty()) {
            info.fMask |= MIIM_SUBMENU;
            info.hSubMenu = BuildMenu(entry.submenu, items);
        }
        InsertMenuItemW(menu, position++, TRUE, &info);
    }
    return menu;
}

bool HasCommand(const std::deque<OwnerDrawnItem>& items, int32_t id) {
    for (const OwnerDrawnItem& item : items)
        if (item.id != kSubmenuItemId && item.id == id) return true;
    return false;
}

// An item's data is the address of its record.
const OwnerDrawnItem& RecordOf(ULONG_PTR data) {
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the menu keeps the address as a number
    return *reinterpret_cast<const OwnerDrawnItem*>(data);
}

double DensityOf(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    return dpi > 0 ? dpi / 96.0 : 1;
}

}  // namespace

bool MeasureOwnerDrawnItem(MEASUREITEMSTRUCT& item, double density) {
    if (item.CtlType != ODT_MENU || item.itemData == 0) return false;
    const OwnerDrawnItem& record = RecordOf(item.itemData);
    const Size size = MeasureMenuItem(record.text);
    item.itemWidth = static_cast<UINT>(DenseEdge(size.width, density));
    item.itemHeight = static_cast<UINT>(DenseEdge(size.height, density));
    return true;
}

bool DrawOwnerDrawnItem(const DRAWITEMSTRUCT& item, double density, Language language, Win32Canvas& canvas) {
    if (item.CtlType != ODT_MENU || item.itemData == 0) return false;
    const OwnerDrawnItem& record = RecordOf(item.itemData);
    const RECT& r = item.rcItem;
    canvas.SetDensity(density);
    canvas.SetControlFont(language);
    // The layout rectangle covers the item's pixels; what spills over is clipped below.
    const int32_t width = static_cast<int32_t>(std::ceil((r.right - r.left) / canvas.Density()));
    const int32_t height = static_cast<int32_t>(std::ceil((r.bottom - r.top) / canvas.Density()));
    if (width <= 0 || height <= 0) return true;
    canvas.Begin({width, height});
    DrawMenuItem(canvas, {0, 0, width, height}, record.text, (item.itemState & ODS_SELECTED) != 0);
    canvas.End();
    const int saved = SaveDC(item.hDC);
    IntersectClipRect(item.hDC, r.left, r.top, r.right, r.bottom);
    canvas.Present(item.hDC, r.left, r.top);
    RestoreDC(item.hDC, saved);
    return true;
}

std::optional<int32_t> TrackOwnerDrawnMenu(HWND owner, const std::vector<MenuEntry>& entries, POINT screen, Language language) {
    // One modal menu loop per thread at a time.
    if (openMenu || entries.empty()) return std::nullopt;
    HWND window = OwnerWindow();
    if (!window) return std::nullopt;
    OpenMenu open;
    open.language = language;
    HMENU menu = BuildMenu(entries, open.items);
    if (!menu) return std::nullopt;
    // Owned by the caller's window, the menu's window keeps above it; placed at the point, it
    // has the density of the screen the menu opens on.
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    SetWindowPos(window, nullptr, screen.x, screen.y, 1, 1, SWP_NOZORDER | SWP_NOACTIVATE);
    open.density = DensityOf(owner ? owner : window);
    // The gaps around the items in the items' own background.
    HBRUSH background = CreateSolidBrush(ColorOf(kMenuBackground));
    MENUINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIM_BACKGROUND | MIM_STYLE | MIM_APPLYTOSUBMENUS;
    info.hbrBack = background;
    info.dwStyle = MNS_NOCHECK;
    SetMenuInfo(menu, &info);

    // A menu whose owner is not in front stays open when the user clicks elsewhere.
    HWND front = owner ? owner : window;
    SetForegroundWindow(front);
    openMenu = &open;
    const BOOL command = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, screen.x, screen.y,
                                          window, nullptr);
    openMenu = nullptr;
    // The switch of tasks that lets the next menu close on such a click too.
    PostMessageW(front, WM_NULL, 0, 0);
    DestroyMenu(menu);
    DeleteObject(background);
    SetWindowLongPtrW(window, GWLP_HWNDPARENT, 0);
    if (open.chosen) return open.chosen;
    if (command != 0 && HasCommand(open.items, static_cast<int32_t>(command))) return static_cast<int32_t>(command);
    return std::nullopt;
}

bool ChooseOpenMenuItem(int32_t id) {
    if (!openMenu || !HasCommand(openMenu->items, id)) return false;
    openMenu->chosen = id;
    EndMenu();
    return true;
}

}  // namespace zrv
