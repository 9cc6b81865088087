// The skinned popups as Win32 windows on the shipped skin, driven by posted messages as the
// pointer and the keyboard would drive them.
#include "adapters/win32/win32_popups_port.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/win32/wic_image_source.h"
#include "adapters/win32/win32_region.h"
#include "skin/mask_region.h"
#include "skin/skin_layout.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace win32_popups_test {
namespace {

// Runs what is queued; the posted mouse and key messages are handled in order.
void Pump() {
    // PeekMessageW with a null window takes messages for every window of this thread, and returns
    // at once when the queue is empty, so this never waits. TranslateMessage turns posted key
    // downs into the character messages a window procedure may also expect.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Mouse messages carry client coordinates in device pixels, so the layout point is scaled by the
// window's density first. MAKELPARAM then packs x into the low word and y into the high word.
LPARAM ClientAt(Point layout, double density) {
    const POINT p = ScreenPointOf(layout, density);
    return MAKELPARAM(p.x, p.y);
}

// Rows count from 1. The centre of row r is half a row below its top edge, (r - 1) * rowHeight.
// For example, with rowHeight 20, row 3 gives y = 40 + 10 = 50, and x is half the item width.
Point RowCentre(const PopupGeometry& g, int row) { return {g.itemWidth / 2, (row - 1) * g.rowHeight + g.rowHeight / 2}; }

// Only posts the move; nothing is handled until the next Pump.
void Move(HWND window, Point layout, double density) { PostMessageW(window, WM_MOUSEMOVE, 0, ClientAt(layout, density)); }

// The move goes first so the window has tracked the pointer to the point before the press arrives.
// All three messages are then handled in order by the pump.
void Click(HWND window, Point layout, double density) {
    Move(window, layout, density);
    PostMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientAt(layout, density));
    PostMessageW(window, WM_LBUTTONUP, 0, ClientAt(layout, density));
    Pump();
}

// The key down's lParam sets a repeat count of 1. For the key up, 0xC0000001 also sets bit 30 (the
// key was down) and bit 31 (it is being released), as Windows sets them for a real release. The
// messages are posted, not pumped, so this also works from inside another loop.
void PostKey(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 1);
    PostMessageW(window, WM_KEYUP, key, 0xC0000001);
}

// A null region on either side fails the comparison, so a window with no shape never matches.
bool SameRegion(HRGN a, HRGN b) { return a && b && EqualRgn(a, b); }

// The window's shape as GetWindowRgn gives it.
HRGN ShapeOf(HWND window) {
    // GetWindowRgn copies into an existing region, so an empty one is made first. It returns ERROR
    // when the window has no region set. The caller owns the returned region and must delete it.
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    if (GetWindowRgn(window, shape) == ERROR) {
        DeleteObject(shape);
        return nullptr;
    }
    return shape;
}

// The canvas holds 32-bit pixels row by row, with a stride of its pixel width. Red is taken from
// bits 16 to 23, green from 8 to 15 and blue from 0 to 7; the top byte is ignored.
Rgb Pixel(const Win32Canvas& canvas, Point layout) {
    const POINT p = ScreenPointOf(layout, canvas.Density());
    const uint32_t v = canvas.Pixels()[static_cast<size_t>(p.y) * static_cast<size_t>(canvas.PixelSize().cx) + p.x];
    return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

// The image's own density is used, so at equal densities this samples the same device pixel as
// Pixel does for the same layout point.
Rgb ImagePixel(const SkinImage& image, Point layout) {
    const POINT p = ScreenPointOf(layout, image.density);
    return image.Pixel(p.x, p.y);
}

// A thread timer's ticks, for driving a modal loop from the test's own thread.
std::function<void()>* gTick = nullptr;
// A timer procedure gets no user data, so the callback comes from the global gTick. The tick is
// dispatched by whichever loop is pumping, including a popup's modal loop. When gTick is null, a
// late tick does nothing.
void CALLBACK OnTick(HWND /*window*/, UINT /*message*/, UINT_PTR /*id*/, DWORD /*time*/) {
    if (gTick) (*gTick)();
}

// The skin images and layout are shared by the whole suite. Each test gets its own owner window
// and a fresh port. chosen_ collects every code passed to a menu request's choose callback.
class Win32PopupsTest : public ::testing::Test {
protected:
    // The skin is decoded once for the suite: each decode costs more than a test.
    static void SetUpTestSuite() {
        images_ = MakeWicImageSource(test::SkinsDir());
        layout_ = std::make_unique<SkinLayout>();
        // Any message from loading the layout fails the suite. The second action is left empty.
        SkinLoadActions actions{[](std::string_view m) { ADD_FAILURE() << m; }, [] {}};
        layoutLoaded_ = LoadSkinLayout(test::SkinsDir(), Language::English, *layout_, actions);
    }
    static void TearDownTestSuite() {
        images_.reset();
        layout_.reset();
    }

    void SetUp() override {
        // ASSERT_TRUE in SetUpTestSuite would not stop the tests, so every test checks the load
        // result here.
        ASSERT_TRUE(layoutLoaded_);
        // This window is the owner the popups must report through GW_OWNER, and the one the
        // warning must disable while it is modal.
        owner_ = CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
        // The port asks for its owner through this callback rather than holding the handle.
        port_ = std::make_unique<Win32PopupsPort>([this] { return owner_; });
        port_->SetImageSource(images_.get());
    }

    void TearDown() override {
        // The port goes before the owner it reaches through the callback. The pump then drains the
        // messages queued by the destruction.
        port_.reset();
        DestroyWindow(owner_);
        Pump();
    }

    FunctionMenuRequest Request() {
        FunctionMenuRequest request;
        request.anchor = kAnchor;
        request.language = Language::English;
        request.texts.functionNames = layout_->FunctionNames;
        request.texts.userMacroNames = {"one", "two", "three"};
        // Each choice is appended, so a test can tell no choice, one choice and a repeated choice
        // apart.
        request.choose = [this](int32_t code) { chosen_.push_back(code); };
        return request;
    }

    Win32FunctionMenu& Open() {
        // The pump lets the list handle what opening it queued before any input is posted.
        port_->OpenFunctionMenu(Request());
        Pump();
        Win32FunctionMenu* menu = port_->FunctionMenu();
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros need a function that
        // returns void.
        EXPECT_NE(menu, nullptr);
        return *menu;
    }

    // The warning's answer once `drive` has acted on it from a timer, inside its modal loop.
    WarningButton AskWarning(const std::function<void(Win32WarningDialog&)>& drive) {
        // ShowWarning blocks in its own modal loop, so the test acts from a 10 ms thread timer
        // whose ticks that loop dispatches. The first tick that finds a warning runs drive once.
        // After that, each tick counts, and past 500 ticks (about five seconds) the test fails and
        // cancels the warning so the loop ends. Ticks before the warning exists are not counted.
        int ticks = 0;
        bool driven = false;
        std::function<void()> tick = [&] {
            Win32WarningDialog* warning = port_->Warning();
            if (warning && !driven) {
                driven = true;
                EXPECT_FALSE(IsWindowEnabled(owner_)) << "modal over the main window";
                EXPECT_TRUE(IsWindowVisible(warning->Handle()));
                drive(*warning);
            } else if (warning && ++ticks > 500) {
                ADD_FAILURE() << "the warning was not answered";
                port_->CancelWarning();
            }
        };
        // tick captures locals by reference, which holds because the timer is killed and gTick
        // cleared before this function returns.
        gTick = &tick;
        // With a null window, SetTimer ignores the given id and returns a new one, and KillTimer
        // must be given that id.
        const UINT_PTR timer = SetTimer(nullptr, 0, 10, OnTick);
        const WarningButton answer = port_->ShowWarning({kAnchor, layout_->WarningButtons, Language::English});
        KillTimer(nullptr, timer);
        gTick = nullptr;
        // Once the warning has returned, drive must have run, the owner must be enabled again and
        // the port must hold no warning.
        EXPECT_TRUE(driven);
        EXPECT_TRUE(IsWindowEnabled(owner_));
        EXPECT_EQ(port_->Warning(), nullptr);
        return answer;
    }

    Point WarningCentre(WarningButton button) const {
        // The button's rectangle comes from the skin layout and is in layout units. Its centre is
        // taken with integer halves.
        const SkinButton& b = layout_->WarningButtons[static_cast<size_t>(WarningElementOf(button))];
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    // A layout point where both the list and the warning are placed.
    static constexpr Point kAnchor{300, 220};
    static inline std::unique_ptr<CachedImageSource> images_;
    static inline std::unique_ptr<SkinLayout> layout_;
    static inline bool layoutLoaded_ = false;
    HWND owner_ = nullptr;
    std::unique_ptr<Win32PopupsPort> port_;
    std::vector<int32_t> chosen_;
};

TEST_F(Win32PopupsTest, TheListOpensAtTheAnchorAsATallBandOwnedByTheMainWindowWithoutTakingActivation) {
    // The owner is made active first, so the check at the end proves that opening the list did not
    // take activation.
    SetActiveWindow(owner_);
    Win32FunctionMenu& menu = Open();
    const HWND list = menu.Handle();
    ASSERT_TRUE(IsWindowVisible(list));
    const PopupGeometry g = menu.Geometry();
    // The geometry follows the menu mask's size, and that size must be the shipped 280 by 261.
    EXPECT_EQ(g, MenuGeometry(images_->LoadSkinImage(kMenuMaskImage)->GetSize()));
    EXPECT_EQ(g, MenuGeometry({280, 261}));

    const double d = menu.Density();
    RECT r{};
    GetWindowRect(list, &r);
    const POINT at = ScreenPointOf(kAnchor, d);
    // The window has the Linux list's size; its shape is the band of rows.
    const POINT end = ScreenPointOf({kAnchor.x + kMenuWindowSize.width, kAnchor.y + kMenuWindowSize.height}, d);
    // The edges are compared as vectors, so a mismatch prints all four.
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{at.x, at.y, end.x, end.y}));
    HRGN shape = ShapeOf(list);
    // The expected shape covers only the item width by the visible height of the rows, scaled to
    // device pixels, inside a larger window.
    HRGN band = CreateDenseRegion(Region::FromRect({0, 0, g.itemWidth, g.visibleHeight}), d);
    EXPECT_TRUE(SameRegion(shape, band));
    DeleteObject(shape);
    DeleteObject(band);

    EXPECT_EQ(GetWindow(list, GW_OWNER), owner_);
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_EQ(GetWindowLongPtrW(list, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME), 0);
    EXPECT_EQ(GetActiveWindow(), owner_);
    // MA_NOACTIVATE means a click on the list does not make it the active window.
    EXPECT_EQ(SendMessageW(list, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(owner_), 0), MA_NOACTIVATE);
}

TEST_F(Win32PopupsTest, AClickOnADirectRowChoosesItsCodeAndClosesTheList) {
    // Rows 1, 3 and 6 have no second level, so a click chooses them directly.
    for (const int row : {1, 3, 6}) {
        SCOPED_TRACE(row);
        chosen_.clear();
        Win32FunctionMenu& menu = Open();
        const HWND list = menu.Handle();
        Click(list, RowCentre(menu.Geometry(), row), menu.Density());
        EXPECT_EQ(chosen_, std::vector<int32_t>{MenuRowCode(row)});
        EXPECT_EQ(port_->FunctionMenu(), nullptr);
        // IsWindow being false shows that the list's window was destroyed, not only hidden.
        EXPECT_FALSE(IsWindow(list));
    }
}

TEST_F(Win32PopupsTest, AClickOnARowWithASecondLevelOrBelowTheRowsChoosesNothing) {
    Win32FunctionMenu& menu = Open();
    const PopupGeometry g = menu.Geometry();
    // Row 8 opens a second level, so clicking it leaves the list open with nothing chosen.
    Click(menu.Handle(), RowCentre(g, 8), menu.Density());
    EXPECT_TRUE(chosen_.empty());
    // The port must still hold the same menu object, not a reopened one.
    ASSERT_EQ(port_->FunctionMenu(), &menu);
    EXPECT_TRUE(menu.IsOpen());
    // Pressed on a row, released outside the list: the captured release finds no row.
    PostMessageW(menu.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, ClientAt(RowCentre(g, 2), menu.Density()));
    // The release lands right of the item width, outside every row.
    PostMessageW(menu.Handle(), WM_LBUTTONUP, 0, ClientAt({g.itemWidth + 30, 5}, menu.Density()));
    Pump();
    EXPECT_TRUE(chosen_.empty());
    EXPECT_TRUE(menu.IsOpen());
}

TEST_F(Win32PopupsTest, HoveringARowWithASecondLevelOpensItBesideTheListAndItsClickChoosesItsCode) {
    struct Case {
        int parentRow;
        int rows;
        int subRow;
        int32_t code;
    };
    // Each case gives the parent row, the second level's row count, the row clicked in it and the
    // code expected. For example, row 8 opens ten rows, and its second row chooses 22.
    for (const Case c : {Case{7, 6, 1, 11}, Case{8, 10, 2, 22}, Case{9, 3, 2, 42}, Case{10, 8, 8, 38}}) {
        SCOPED_TRACE(c.parentRow);
        chosen_.clear();
        Win32FunctionMenu& menu = Open();
        const PopupGeometry g = menu.Geometry();
        // Hovering alone, without a click, must open the second level.
        Move(menu.Handle(), RowCentre(g, c.parentRow), menu.Density());
        Pump();
        Win32SubMenu* sub = menu.SubMenu();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->RowCount(), c.rows);
        EXPECT_TRUE(IsWindowVisible(sub->Handle()));
        EXPECT_EQ(GetWindow(sub->Handle(), GW_OWNER), menu.Handle());
        const PopupGeometry sg = sub->Geometry();
        EXPECT_EQ(sg, SubMenuGeometry(images_->LoadSkinImage(kSubMenuMaskImage)->GetSize(), c.rows));
        RECT r{};
        GetWindowRect(sub->Handle(), &r);
        // The expected origin comes from SubMenuOrigin, given the anchor, the list's geometry and
        // the parent row.
        const Point origin = SubMenuOrigin(kAnchor, g, c.parentRow, 3);
        const POINT at = ScreenPointOf(origin, menu.Density());
        const POINT end =
            ScreenPointOf({origin.x + kSubMenuWindowSize.width, origin.y + kSubMenuWindowSize.height}, menu.Density());
        EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{at.x, at.y, end.x, end.y}));

        const HWND list = menu.Handle();
        // The second level is clicked in its own client coordinates, at the list's density.
        Click(sub->Handle(), RowCentre(sg, c.subRow), menu.Density());
        EXPECT_EQ(chosen_, std::vector<int32_t>{c.code});
        EXPECT_EQ(port_->FunctionMenu(), nullptr);
        // A choice in the second level closes the whole list, not only that level.
        EXPECT_FALSE(IsWindow(list));
    }
}

TEST_F(Win32PopupsTest, MovingToAnotherRowReplacesOrClosesTheSecondLevel) {
    Win32FunctionMenu& menu = Open();
    const PopupGeometry g = menu.Geometry();
    Move(menu.Handle(), RowCentre(g, 7), menu.Density());
    Pump();
    ASSERT_NE(menu.SubMenu(), nullptr);
    // The first second level's handle is kept, so the test can prove it was destroyed when row 10
    // replaced it.
    const HWND first = menu.SubMenu()->Handle();
    Move(menu.Handle(), RowCentre(g, 10), menu.Density());
    Pump();
    ASSERT_NE(menu.SubMenu(), nullptr);
    EXPECT_EQ(menu.SubMenu()->ParentRow(), 10);
    EXPECT_FALSE(IsWindow(first));
    // Row 2 has no second level, so hovering it closes the open one.
    Move(menu.Handle(), RowCentre(g, 2), menu.Density());
    Pump();
    EXPECT_EQ(menu.SubMenu(), nullptr);
}

TEST_F(Win32PopupsTest, KeysMoveChooseAndCloseThroughThePortOrTheListsOwnKeys) {
    struct Route {
        const char* what;
        std::function<void(Win32FunctionMenu&, std::vector<WPARAM>)> send;
    };
    // Any virtual key not listed, VK_RETURN included, maps to Key::Enter.
    auto toKey = [](WPARAM vk) {
        switch (vk) {
        case VK_DOWN: return Key::Down;
        case VK_UP: return Key::Up;
        case VK_RIGHT: return Key::Right;
        case VK_ESCAPE: return Key::Escape;
        default: return Key::Enter;
        }
    };
    const Route routes[] = {
        {"the main window's forwarded keys",
         [&](Win32FunctionMenu&, const std::vector<WPARAM>& keys) {
             // Each key forwarded by the main window must be reported as handled while the list is
             // open.
             for (const WPARAM vk : keys) EXPECT_TRUE(port_->FunctionMenuKey(toKey(vk)));
             Pump();
         }},
        {"the list's own key messages",
         [](Win32FunctionMenu& menu, const std::vector<WPARAM>& keys) {
             // These keys reach the list through its own window procedure, the way typed keys
             // would.
             for (const WPARAM vk : keys) PostKey(menu.Handle(), vk);
             Pump();
         }},
    };
    struct Case {
        std::vector<WPARAM> keys;
        std::vector<int32_t> chosen;
    };
    // From no hovered row, eight Down keys hover row 8, as the next test checks.
    const std::vector<WPARAM> toRowEight(8, VK_DOWN);
    std::vector<WPARAM> second = toRowEight;
    // Right enters the second level, Down moves within it, and Enter chooses.
    second.insert(second.end(), {VK_RIGHT, VK_DOWN, VK_RETURN});
    std::vector<WPARAM> escapes = toRowEight;
    // The first Escape leaves the second level and the second one closes the list.
    escapes.insert(escapes.end(), {VK_RIGHT, VK_ESCAPE, VK_ESCAPE});
    const Case cases[] = {{{VK_DOWN, VK_DOWN, VK_RETURN}, {MenuRowCode(2)}},
                          {second, {SubMenuCode(8, 2, 0)}},
                          {{VK_DOWN, VK_ESCAPE}, {}},
                          {escapes, {}}};
    for (const Route& route : routes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << route.what << ", " << c.keys.size() << " keys");
            chosen_.clear();
            Win32FunctionMenu& menu = Open();
            route.send(menu, c.keys);
            EXPECT_EQ(chosen_, c.chosen);
            // Every case, whether it chose or escaped, must end with no list open.
            EXPECT_EQ(port_->FunctionMenu(), nullptr);
        }
    }
    // With no list open, the port reports keys as not handled.
    EXPECT_FALSE(port_->FunctionMenuKey(Key::Down)) << "no list open";
}

TEST_F(Win32PopupsTest, TheSecondLevelByKeysShowsItsRowAndEscapeLeavesItFirst) {
    Win32FunctionMenu& menu = Open();
    for (int i = 0; i < 8; ++i) port_->FunctionMenuKey(Key::Down);
    // Reaching row 8 by keys opens its second level without Right.
    EXPECT_EQ(menu.HoverRow(), 8);
    ASSERT_NE(menu.SubMenu(), nullptr);
    EXPECT_TRUE(port_->FunctionMenuKey(Key::Right));
    EXPECT_TRUE(port_->FunctionMenuKey(Key::Down));
    EXPECT_EQ(menu.SubMenu()->HoverRow(), 2);
    EXPECT_TRUE(port_->FunctionMenuKey(Key::Escape));
    // Escape clears the second level's hovered row to kNoRow but keeps both levels open.
    EXPECT_EQ(menu.SubMenu()->HoverRow(), kNoRow);
    EXPECT_TRUE(menu.IsOpen());
    // Key::Other is not handled even while a list is open.
    EXPECT_FALSE(port_->FunctionMenuKey(Key::Other));
}

TEST_F(Win32PopupsTest, TheListClosesWithoutAChoiceWhenAnotherProgramTakesTheActivationOrTheWindowCloseIt) {
    Win32FunctionMenu& menu = Open();
    HWND list = menu.Handle();
    // Another thread's window (another program's) becomes active.
    SendMessageW(list, WM_ACTIVATEAPP, FALSE, 0);
    // The list must already be closed by the time SendMessageW returns, before any pump.
    EXPECT_FALSE(port_->FunctionMenuKey(Key::Down)) << "closed at once";
    Pump();
    EXPECT_EQ(port_->FunctionMenu(), nullptr);
    EXPECT_FALSE(IsWindow(list));

    Win32FunctionMenu& again = Open();
    list = again.Handle();
    Move(list, RowCentre(again.Geometry(), 8), again.Density());
    Pump();
    ASSERT_NE(again.SubMenu(), nullptr);
    const HWND sub = again.SubMenu()->Handle();
    // CloseFunctionMenu destroys the list and its open second level at once, with no pump.
    port_->CloseFunctionMenu();
    EXPECT_FALSE(IsWindow(list));
    EXPECT_FALSE(IsWindow(sub));
    port_->CloseFunctionMenu();  // none open: nothing happens
    EXPECT_TRUE(chosen_.empty());
}

TEST_F(Win32PopupsTest, AHoveredRowIsPaintedFromTheOverImage) {
    Win32FunctionMenu& menu = Open();
    const PopupGeometry g = menu.Geometry();
    Move(menu.Handle(), RowCentre(g, 3), menu.Density());
    Pump();
    // UpdateWindow paints now instead of waiting for a WM_PAINT in the queue.
    UpdateWindow(menu.Handle());
    // The images are decoded at the menu's density, so their pixels line up with the surface's.
    const auto normal = images_->LoadSkinImageAt(kMenuImages.normal, menu.Density());
    const auto over = images_->LoadSkinImageAt(kMenuImages.over, menu.Density());
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(menu.Surface().Pixels(), nullptr) << "painted";
    // Near the rows' left edge, clear of the centred texts.
    for (const int y : {2, g.rowHeight / 2, g.rowHeight - 3}) {
        // Row 3 starts at 2 * rowHeight and row 6 at 5 * rowHeight. The same offset y is sampled
        // in each.
        const Point hovered{3, 2 * g.rowHeight + y};
        const Point other{3, 5 * g.rowHeight + y};
        // This keeps the test from passing when both images have the same colour at the sampled
        // point.
        ASSERT_NE(ImagePixel(*over, hovered), ImagePixel(*normal, hovered)) << "the images differ there";
        EXPECT_EQ(Pixel(menu.Surface(), hovered), ImagePixel(*over, hovered)) << y;
        EXPECT_EQ(Pixel(menu.Surface(), other), ImagePixel(*normal, other)) << y;
    }
}

TEST_F(Win32PopupsTest, TheWarningIsShapedByItsMaskAndAnsweredByClicksKeysAndClosing) {
    struct Case {
        const char* what;
        std::function<void(Win32WarningDialog&)> drive;
        WarningButton answer;
    };
    auto keys = [](std::vector<WPARAM> vks) {
        // The keys are posted only. The warning's modal loop handles them after drive returns.
        return [vks](Win32WarningDialog& w) {
            for (const WPARAM vk : vks) PostKey(w.Handle(), vk);
        };
    };
    auto click = [this](WarningButton b) {
        return [this, b](Win32WarningDialog& w) {
            // The warning is placed and hit-tested at the owner's density.
            const double d = DensityOf(owner_);
            Move(w.Handle(), WarningCentre(b), d);
            PostMessageW(w.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, ClientAt(WarningCentre(b), d));
            PostMessageW(w.Handle(), WM_LBUTTONUP, 0, ClientAt(WarningCentre(b), d));
        };
    };
    const Case cases[] = {
        {"a click on confirm", click(WarningButton::Confirm), WarningButton::Confirm},
        {"a click on cancel", click(WarningButton::Cancel), WarningButton::Cancel},
        {"Escape", keys({VK_ESCAPE}), WarningButton::Cancel},
        // Enter alone answers nothing; Tab reaches confirm first.
        {"Enter, Tab, Enter", keys({VK_RETURN, VK_TAB, VK_RETURN}), WarningButton::Confirm},
        {"Right, Right, Space", keys({VK_RIGHT, VK_RIGHT, VK_SPACE}), WarningButton::Cancel},
        {"Up, Enter", keys({VK_UP, VK_RETURN}), WarningButton::Cancel},
        {"a close", [](Win32WarningDialog& w) { PostMessageW(w.Handle(), WM_CLOSE, 0, 0); }, WarningButton::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WarningButton answer = AskWarning([&](Win32WarningDialog& w) {
            // The mask size is the shipped warning mask's 440 by 150.
            EXPECT_EQ(w.MaskSize(), (Size{440, 150}));
            // Unlike the list, the warning takes activation.
            EXPECT_EQ(GetActiveWindow(), w.Handle());
            EXPECT_EQ(GetWindow(w.Handle(), GW_OWNER), owner_);
            const double d = DensityOf(owner_);
            RECT r{};
            GetWindowRect(w.Handle(), &r);
            const POINT at = ScreenPointOf(kAnchor, d);
            EXPECT_EQ(r.left, at.x);
            EXPECT_EQ(r.top, at.y);
            HRGN shape = ShapeOf(w.Handle());
            // The window's shape must equal the region built from the mask image's pixels, scaled
            // to device pixels.
            HRGN mask = CreateDenseRegion(BuildMaskRegion(*images_->LoadSkinImage(kWarningMaskImage)), d);
            EXPECT_TRUE(SameRegion(shape, mask));
            DeleteObject(shape);
            DeleteObject(mask);
            c.drive(w);
        });
        EXPECT_EQ(answer, c.answer);
    }
}

TEST_F(Win32PopupsTest, TheWarningPaintsTheHoveredButtonFromTheOverImage) {
    // These images are decoded without a density, so their pixels match the surface only at
    // density 1, which is why the check below requires it.
    const auto over = images_->LoadSkinImage(kWarningImages.over);
    const auto normal = images_->LoadSkinImage(kWarningImages.normal);
    ASSERT_NE(over, nullptr);
    ASSERT_NE(normal, nullptr);
    AskWarning([&](Win32WarningDialog& w) {
        const double d = DensityOf(owner_);
        Move(w.Handle(), WarningCentre(WarningButton::Cancel), d);
        Pump();
        UpdateWindow(w.Handle());
        // Hovering the cancel button highlights the row that WarningRowOf gives for it.
        EXPECT_EQ(w.Highlighted(), WarningRowOf(WarningButton::Cancel));
        const SkinButton& b = layout_->WarningButtons[warning_button::kCancel];
        const SkinButton& other = layout_->WarningButtons[warning_button::kConfirm];
        const Point in{b.x + 2, b.y + 2};
        const Point outside{other.x + 2, other.y + 2};
        ASSERT_NE(over->Pixel(in.x, in.y), normal->Pixel(in.x, in.y));
        if (d == 1 && w.Surface().Pixels()) {
            EXPECT_EQ(Pixel(w.Surface(), in), over->Pixel(in.x, in.y));
            EXPECT_EQ(Pixel(w.Surface(), outside), normal->Pixel(outside.x, outside.y));
        } else {
            ADD_FAILURE() << "not painted at density 1";
        }
        // Escape answers the warning, so the modal loop ends well before the tick limit.
        PostKey(w.Handle(), VK_ESCAPE);
    });
}

TEST_F(Win32PopupsTest, TheEndOfTheProgramCancelsTheWarningAndReachesTheOuterLoop) {
    // A quit posted inside the modal loop ends the warning with Cancel.
    const WarningButton answer = AskWarning([](Win32WarningDialog&) { PostQuitMessage(3); });
    EXPECT_EQ(answer, WarningButton::Cancel);
    MSG message;
    // WM_QUIT must still be queued after ShowWarning returns, with its exit code 3, so the outer
    // loop can end the program.
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
}

TEST_F(Win32PopupsTest, WithoutImagesNoListOpensAndTheWarningIsConfirmed) {
    // Without an image source, no list opens, and ShowWarning returns Confirm without needing a
    // timer to answer it.
    port_->SetImageSource(nullptr);
    port_->OpenFunctionMenu(Request());
    EXPECT_EQ(port_->FunctionMenu(), nullptr);
    EXPECT_EQ(port_->ShowWarning({kAnchor, layout_->WarningButtons, Language::English}), WarningButton::Confirm);
}

}  // namespace
}  // namespace win32_popups_test
}  // namespace zrv
