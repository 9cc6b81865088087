// The owner-drawn popup menus: built from the entries, measured and painted in the skin's
// colours, and ended by a choice, a key or a script.
#include "adapters/win32/owner_drawn_menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_canvas.h"
#include "skin/menu_painting.h"
#include "tests/adapters/win32/open_menu_driver.h"

namespace zrv::owner_drawn_menu_test {

using test::MenuOf;
using test::OpenMenuDriver;
using test::OpenMenuWindows;
using test::PressKey;

// The first entry opens a submenu (kSubmenuItemId, with children of its own); the other two are
// commands. "Down " keeps its trailing space on purpose, for the measuring test.
const std::vector<MenuEntry> kMenu{
    {"Add Forward", kSubmenuItemId, {{"Down ", 32802, {}}, {"Up", 32803, {}}}},
    {"Modify Delay", 32780, {}},
    {"删除", 32781, {}},
};

// Opens the menu at a fixed point and returns once it ends: the chosen command's id, or nullopt
// when nothing was chosen.
std::optional<int32_t> Track(const std::vector<MenuEntry>& entries, HWND owner = nullptr) {
    return TrackOwnerDrawnMenu(owner, entries, POINT{40, 30}, Language::English);
}

// One item as the system's menu holds it (text, id, owner-draw flag, submenu), together with the
// text of the OwnerDrawnItem record behind its item data.
struct ReadItem {
    std::string text;
    int32_t id;
    bool ownerDrawn;
    std::string recordText;
    bool opensSubmenu;
    bool operator==(const ReadItem&) const = default;
};

std::vector<ReadItem> ReadMenu(HMENU menu) {
    std::vector<ReadItem> items;
    // The walk stops at the first item the system cannot report; text longer than 63 characters
    // would be cut off by the 64-character buffer.
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[64] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 64;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) break;
        // dwItemData holds the pointer to the item's record; when it is null, recordText stays
        // empty.
        const auto* record = reinterpret_cast<const OwnerDrawnItem*>(info.dwItemData);
        items.push_back({Utf8FromWide(text), static_cast<int32_t>(info.wID), (info.fType & MFT_OWNERDRAW) != 0,
                         record ? record->text : "", info.hSubMenu != nullptr});
    }
    return items;
}

TEST(OwnerDrawnMenu, HoldsTheEntriesInOrderAsOwnerDrawnItems) {
    std::vector<ReadItem> top;
    std::vector<ReadItem> sub;
    RECT itemRect{};
    // The step runs inside the menu's modal loop once the menu is shown; it reads the menus and
    // then presses Escape, so Track must give nullopt.
    OpenMenuDriver driver([&](const std::vector<HWND>& menus) {
        const HMENU menu = MenuOf(menus.front());
        top = ReadMenu(menu);
        sub = ReadMenu(GetSubMenu(menu, 0));
        // Item 1 is "Modify Delay", 12 characters, which measure 12 × 8 = 96 pixels wide.
        GetMenuItemRect(nullptr, menu, 1, &itemRect);
        PressKey(menus.front(), VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(Track(kMenu), std::nullopt);
    ASSERT_TRUE(driver.Done());
    const std::vector<ReadItem> expectedTop{{"Add Forward", kSubmenuItemId, true, "Add Forward", true},
                                            {"Modify Delay", 32780, true, "Modify Delay", false},
                                            {"删除", 32781, true, "删除", false}};
    EXPECT_EQ(top, expectedTop);
    const std::vector<ReadItem> expectedSub{{"Down ", 32802, true, "Down ", false}, {"Up", 32803, true, "Up", false}};
    EXPECT_EQ(sub, expectedSub);
    // The system's rows take the measured height; the width is at least the measured one.
    EXPECT_EQ(itemRect.bottom - itemRect.top, kMenuItemHeight);
    // The system may widen the row, for example for a check or arrow margin, so only a lower bound
    // of the measured 96 is checked.
    EXPECT_GE(itemRect.right - itemRect.left, 96);
}

TEST(OwnerDrawnMenu, MeasuresEightPixelsACharacterByTwentyAtTheDensity) {
    struct Case {
        const char* text;
        double density;
        UINT width;
        UINT height;
    };
    // Width is characters × 8 × density and height is 20 × density. "Down " counts its space: 5 ×
    // 8 = 40. The non-ASCII text has 4 characters and 3 spaces, 7 × 8 = 56, so characters are
    // counted, not UTF-8 bytes. At 1.5, "Down" gives 4 × 8 × 1.5 = 48 by 30.
    for (const Case& c : {Case{"Modify Delay", 1, 96, 20}, Case{"Down ", 1, 40, 20}, Case{"Down", 1, 32, 20},
                          Case{"显示窗口   ", 1, 56, 20}, Case{"Down", 2, 64, 40}, Case{"Down", 1.5, 48, 30}}) {
        const OwnerDrawnItem record{c.text, 1};
        MEASUREITEMSTRUCT measure{};
        measure.CtlType = ODT_MENU;
        measure.itemData = reinterpret_cast<ULONG_PTR>(&record);
        ASSERT_TRUE(MeasureOwnerDrawnItem(measure, c.density)) << c.text;
        EXPECT_EQ(measure.itemWidth, c.width) << c.text << " at " << c.density;
        EXPECT_EQ(measure.itemHeight, c.height) << c.text << " at " << c.density;
    }
    // Not a menu's item, or no record behind it: left to the window's own handling.
    const OwnerDrawnItem record{"Up", 1};
    MEASUREITEMSTRUCT button{};
    button.CtlType = ODT_BUTTON;
    button.itemData = reinterpret_cast<ULONG_PTR>(&record);
    // A button's measure request is declined even though it carries a record.
    EXPECT_FALSE(MeasureOwnerDrawnItem(button, 1));
    MEASUREITEMSTRUCT bare{};
    bare.CtlType = ODT_MENU;
    // itemData 0: no record, so nothing is measured.
    EXPECT_FALSE(MeasureOwnerDrawnItem(bare, 1));
}

// A memory DC over a DIB, filled with a colour no item has, to read what an item drew.
class ItemSurface {
public:
    ItemSurface(int width, int height) : width_(width) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height makes the DIB top-down, so row y of bits_ is row y from the top, as At
        // reads it.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        dc_ = CreateCompatibleDC(nullptr);
        void* bits = nullptr;
        bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        bits_ = static_cast<uint32_t*>(bits);
        // The previous bitmap is kept so the destructor can select it back before deleting ours; a
        // bitmap still selected into a DC cannot be deleted.
        old_ = SelectObject(dc_, bitmap_);
        // In a 32-bit BI_RGB DIB, 0x00FF00FF is red 255, green 0, blue 255, the kUntouched colour.
        std::fill(bits_, bits_ + static_cast<size_t>(width) * static_cast<size_t>(height), 0x00FF00FFu);
    }
    ~ItemSurface() {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    ItemSurface(const ItemSurface&) = delete;
    ItemSurface& operator=(const ItemSurface&) = delete;

    HDC Dc() const { return dc_; }
    Rgb At(int x, int y) const {
        // GDI may batch drawing calls; flushing makes sure the pixels read below include
        // everything drawn so far.
        GdiFlush();
        const uint32_t p = bits_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
        // Each pixel is 0x00RRGGBB, so red is the third byte from the bottom and blue the lowest.
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
    }

private:
    int width_;
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
    uint32_t* bits_ = nullptr;
};

constexpr Rgb kUntouched{255, 0, 255};

// Builds what the system sends with WM_DRAWITEM for a whole item. itemData points at record, which
// must outlive the draw.
DRAWITEMSTRUCT DrawRecord(HDC dc, const OwnerDrawnItem& record, RECT rect, bool selected) {
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = static_cast<UINT>(record.id);
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = selected ? ODS_SELECTED : 0;
    draw.hDC = dc;
    draw.rcItem = rect;
    draw.itemData = reinterpret_cast<ULONG_PTR>(&record);
    return draw;
}

TEST(OwnerDrawnMenu, DrawsTheItemInItsRectangleInTheSkinsColours) {
    // Density 1 and 2: the same layout, each layout pixel two screen pixels wide at 2.
    for (const int d : {1, 2}) {
        // The surface is 120 × 40 layout pixels, scaled by the density.
        ItemSurface surface(120 * d, 40 * d);
        Win32Canvas canvas;
        const OwnerDrawnItem record{"Modify Delay", 32780};
        const RECT selected{4 * d, 2 * d, 104 * d, 22 * d};
        const RECT plain{4 * d, 22 * d, 104 * d, 42 * d};  // the last two rows fall outside the surface
        ASSERT_TRUE(DrawOwnerDrawnItem(DrawRecord(surface.Dc(), record, selected, true), d, Language::English, canvas));
        ASSERT_TRUE(DrawOwnerDrawnItem(DrawRecord(surface.Dc(), record, plain, false), d, Language::English, canvas));
        // Column 103 is the last one inside both rectangles, whose right edge 104 is exclusive.
        const int right = 103 * d;  // right of the text, inside both items
        // Selected: the frame, then 18 rows of the gradient from blue to (0, 238, 255).
        EXPECT_EQ(surface.At(4 * d, 2 * d), kMenuFrame) << d;
        EXPECT_EQ(surface.At(right, 2 * d), kMenuFrame) << d;
        EXPECT_EQ(surface.At(right - d, 3 * d), (Rgb{0, 0, 255})) << d;
        EXPECT_EQ(surface.At(right - d, 4 * d), (Rgb{0, 14, 255})) << d;
        EXPECT_EQ(surface.At(right - d, 20 * d), (Rgb{0, 238, 255})) << d;
        EXPECT_EQ(surface.At(right - d, 21 * d), kMenuFrame) << d;
        // Not selected: the background all over.
        EXPECT_EQ(surface.At(4 * d, 22 * d), kMenuBackground) << d;
        // Row 39 is the last row of the surface, still inside the plain item.
        EXPECT_EQ(surface.At(right, 39 * d), kMenuBackground) << d;
        // White text 10 pixels in, vertically centred.
        bool text = false;
        // The text starts 10 pixels in from the item's left edge at 4, so the search begins at
        // column 14.
        for (int y = 22 * d; y < 40 * d; ++y)
            for (int x = 14 * d; x < 30 * d; ++x) text = text || surface.At(x, y) == kMenuText;
        EXPECT_TRUE(text) << d;
        // Nothing outside the items' rectangles.
        EXPECT_EQ(surface.At(3 * d, 10 * d), kUntouched) << d;
        EXPECT_EQ(surface.At(104 * d, 10 * d), kUntouched) << d;
        EXPECT_EQ(surface.At(10 * d, 1 * d), kUntouched) << d;
        EXPECT_EQ(surface.At(110 * d, 30 * d), kUntouched) << d;
    }
    // Items without a record are not drawn.
    ItemSurface surface(20, 20);
    Win32Canvas canvas;
    DRAWITEMSTRUCT bare = DrawRecord(surface.Dc(), OwnerDrawnItem{}, RECT{0, 0, 20, 20}, true);
    // Clearing itemData leaves the item with no record; the draw is declined and the surface stays
    // as it was filled.
    bare.itemData = 0;
    EXPECT_FALSE(DrawOwnerDrawnItem(bare, 1, Language::English, canvas));
    EXPECT_EQ(surface.At(5, 5), kUntouched);
}

// What the menu's owner answers while the menu is open: its WM_MEASUREITEM and WM_DRAWITEM
// go to the drawing above, at the density of its screen.
TEST(OwnerDrawnMenu, TheOwnerAnswersMeasureAndDrawWhileOpen) {
    ItemSurface surface(100, 20);
    MEASUREITEMSTRUCT measure{};
    BOOL measured = FALSE;
    BOOL drawn = FALSE;
    OpenMenuDriver driver([&](const std::vector<HWND>& menus) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        // Item 1's data is the pointer to its record, passed to the owner the way the system
        // passes it.
        GetMenuItemInfoW(MenuOf(menus.front()), 1, TRUE, &info);
        // The owner: this thread's window of the menus' own class.
        HWND owner = FindWindowW(L"ZrvOwnerDrawnMenu", nullptr);
        measure.CtlType = ODT_MENU;
        measure.itemData = info.dwItemData;
        // SendMessageW returns the owner's answer: TRUE when it measured the item.
        measured = static_cast<BOOL>(SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)));
        const auto& record = *reinterpret_cast<const OwnerDrawnItem*>(info.dwItemData);
        DRAWITEMSTRUCT draw = DrawRecord(surface.Dc(), record, RECT{0, 0, 100, 20}, true);
        drawn = static_cast<BOOL>(SendMessageW(owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)));
        PressKey(menus.front(), VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(Track(kMenu), std::nullopt);
    ASSERT_TRUE(driver.Done());
    // The owner measures at the screen's density: at 96 dpi the density is 1, giving 96 by 20.
    const double density = GetDpiForSystem() / 96.0;
    EXPECT_TRUE(measured);
    EXPECT_EQ(measure.itemWidth, static_cast<UINT>(96 * density));
    EXPECT_EQ(measure.itemHeight, static_cast<UINT>(20 * density));
    EXPECT_TRUE(drawn);
    // The top-right pixel is the frame; one pixel in, diagonally, the gradient starts at blue.
    EXPECT_EQ(surface.At(99, 0), kMenuFrame);
    EXPECT_EQ(surface.At(98, 1), (Rgb{0, 0, 255}));
}

TEST(OwnerDrawnMenu, EndsWithTheChosenCommand) {
    struct Case {
        const char* how;
        std::function<bool(const std::vector<HWND>&)> step;
        std::optional<int32_t> result;
    };
    const std::vector<Case> cases{
        {"escape",
         [](const std::vector<HWND>& m) {
             PressKey(m.front(), VK_ESCAPE);
             return true;
         },
         std::nullopt},
        {"script", [](const std::vector<HWND>&) { return ChooseOpenMenuItem(32781); }, 32781},
        {"script, in a submenu never opened", [](const std::vector<HWND>&) { return ChooseOpenMenuItem(32803); }, 32803},
        {"script, no such command, then escape",
         [](const std::vector<HWND>& m) {
             // An id that no item has, and the id of an item that only opens a submenu, are both
             // refused; Escape then ends the menu with nothing chosen.
             const bool none = !ChooseOpenMenuItem(4242) && !ChooseOpenMenuItem(kSubmenuItemId);
             PressKey(m.front(), VK_ESCAPE);
             return none;
         },
         std::nullopt},
        {"keys: down, down, return",
         [](const std::vector<HWND>& m) {
             // The first Down selects item 0 and the second selects item 1, "Modify Delay"
             // (32780), which Return then chooses.
             PressKey(m.front(), VK_DOWN);
             PressKey(m.front(), VK_DOWN);
             PressKey(m.front(), VK_RETURN);
             return true;
         },
         32780},
        {"keys: down, right into the submenu, then down and return there",
         [](const std::vector<HWND>& m) {
             // With only the top menu shown, Down selects "Add Forward" and Right opens its
             // submenu. The shown menus then change, so the step runs again with the submenu
             // first.
             if (m.size() == 1) {
                 PressKey(m.front(), VK_DOWN);
                 PressKey(m.front(), VK_RIGHT);
                 return false;
             }
             // Opened by Right, the submenu starts on its first item (32802); Down moves to "Up"
             // (32803).
             PressKey(m.front(), VK_DOWN);
             PressKey(m.front(), VK_RETURN);
             return true;
         },
         32803},
    };
    for (const Case& c : cases) {
        // Each case has a driver of its own; once the menu ends, no menu window may remain shown.
        OpenMenuDriver driver(c.step);
        EXPECT_EQ(Track(kMenu), c.result) << c.how;
        EXPECT_TRUE(driver.Done()) << c.how;
        EXPECT_TRUE(OpenMenuWindows().empty()) << c.how;
    }
}

TEST(OwnerDrawnMenu, OneMenuAtATimeAndNoneEmpty) {
    // With no menu open, there is nothing to choose from.
    EXPECT_FALSE(ChooseOpenMenuItem(32780));
    // An empty list of entries gives nullopt.
    EXPECT_EQ(Track({}), std::nullopt);
    // Starts at a value other than nullopt, so the check below shows the nested Track really
    // returned nullopt.
    std::optional<int32_t> nested = 1;
    OpenMenuDriver driver([&](const std::vector<HWND>&) {
        // A second Track while one menu is open returns nullopt; the open menu then takes the
        // choice.
        nested = Track(kMenu);
        return ChooseOpenMenuItem(32780);
    });
    EXPECT_EQ(Track(kMenu), 32780);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(nested, std::nullopt);
    // Once the menu has ended, choosing by script fails again.
    EXPECT_FALSE(ChooseOpenMenuItem(32780));
}

// Given an owner, the menu keeps its own window for the drawing: the owner's procedure is
// never asked, and the owner is in front while the menu is open.
TEST(OwnerDrawnMenu, AnOwnerWindowNeedsNoHandling) {
    // A STATIC window's procedure does nothing with WM_MEASUREITEM or WM_DRAWITEM, so a menu that
    // draws properly shows the menu's own window did that work.
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    HWND front = nullptr;
    OpenMenuDriver driver([&](const std::vector<HWND>&) {
        // Read from inside the menu loop, while the menu is shown.
        front = GetForegroundWindow();
        return ChooseOpenMenuItem(32802);
    });
    EXPECT_EQ(Track(kMenu, owner), 32802);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(front, owner);
    DestroyWindow(owner);
}

}  // namespace zrv::owner_drawn_menu_test
