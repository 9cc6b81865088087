// The skinned main window on Win32 and its port, driven as the user and the system would:
// posted pointer and key messages, the system menu chosen with the keyboard from a second
// thread, power and session broadcasts, and a monitor's density given by WM_DPICHANGED (the
// null driver's own DPI is fixed).
#include "adapters/win32/win32_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "adapters/win32/win32_keys.h"
#include "adapters/win32/win32_region.h"
#include "adapters/win32/win32_window_port.h"
#include "core/texts.h"
#include "ports/popups.h"

namespace zrv::win32_window_test {

constexpr Size kLayoutSize{40, 30};
constexpr Rgb kBack{200, 0, 0};
constexpr Rgb kInner{0, 0, 180};
constexpr Rect kInnerRect{10, 5, 20, 10};

// Runs the thread's messages until `done` holds; false when it did not within seconds.
bool PumpUntil(const std::function<bool()>& done) {
    // Gives up 5000 ms after the start, so a message that never comes fails the test instead of
    // hanging it.
    const ULONGLONG end = GetTickCount64() + 5000;
    MSG message;
    while (!done()) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Checked again after draining the queue, so a condition met by the last message returns
        // at once instead of after one more wait.
        if (done()) return true;
        if (GetTickCount64() > end) return false;
        // Sleeps up to 10 ms, or until new input arrives, instead of spinning on PeekMessage.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

struct PointerEvent {
    char kind;  // 'm'ove, 'd'own, 'u'p
    Point at;
    bool operator==(const PointerEvent&) const = default;
};

// Records every callback it gets. Paint draws a 40 by 30 layout filled with kBack and holds kInner
// at kInnerRect. The public fields let each test steer what the window sees: whether the program
// is active, whether keys are taken, and whether a right-click opens the system menu.
class RecordingClient final : public WindowClient {
public:
    bool Active() const override { return active; }
    void Paint(Canvas& canvas) override {
        ++paints;
        canvas.Begin(kLayoutSize);
        canvas.FillRect({0, 0, kLayoutSize.width, kLayoutSize.height}, kBack);
        canvas.FillRect(kInnerRect, kInner);
        canvas.End();
    }
    void OnMouseMove(Point p) override { pointer.push_back({'m', p}); }
    void OnButtonDown(Point p) override {
        pointer.push_back({'d', p});
        if (onDown) onDown(p);
    }
    void OnButtonUp(Point p) override { pointer.push_back({'u', p}); }
    bool FilterKey(Key key) override {
        keys.push_back(key);
        return takeKeys;
    }
    // The method is const, which is why menuAsks is mutable.
    bool OpensSystemMenuAt(Point p) const override {
        menuAsks.push_back(p);
        return opensMenu;
    }
    const Texts& WindowTexts() const override { return TextsOf(Language::English); }
    void OnSystemCommand(SystemCommand command) override { commands.push_back(command); }
    std::vector<AccessibleElement> AccessibleElements() const override { return {}; }
    void OnClose() override { ++closes; }

    bool active = true;
    int paints = 0;
    std::vector<PointerEvent> pointer;
    std::function<void(Point)> onDown;
    std::vector<Key> keys;
    bool takeKeys = true;
    mutable std::vector<Point> menuAsks;
    bool opensMenu = false;
    std::vector<SystemCommand> commands;
    int closes = 0;
};

// Answers every warning with Cancel and counts the calls to CloseFunctionMenu, which the tests
// check after a hide or a destroy.
class RecordingPopups final : public Popups {
public:
    WarningButton ShowWarning(const WarningRequest&) override { return WarningButton::Cancel; }
    void OpenFunctionMenu(const FunctionMenuRequest&) override {}
    void CloseFunctionMenu() override { ++closes; }
    bool FunctionMenuKey(Key) override { return false; }
    int closes = 0;
};

// The popup menu the window's thread tracks now, found from another thread; then the keys
// that choose in it, posted to the window as the keyboard would send them.
class MenuDriver {
public:
    // The window's thread is blocked inside the menu's own loop while the menu is tracked, so this
    // thread polls for up to 5 s for a visible popup menu. Only then does it read the system menu
    // and post the keys, which the menu loop picks up.
    MenuDriver(HWND window, std::vector<WPARAM> keys)
        : thread_([this, window, keys] {
              const ULONGLONG end = GetTickCount64() + 5000;
              HWND popup = nullptr;
              while (!popup && GetTickCount64() < end) {
                  popup = FindWindowW(L"#32768", nullptr);
                  // A menu window that exists but is hidden is not the open one, so polling goes
                  // on.
                  if (popup && !IsWindowVisible(popup)) popup = nullptr;
                  if (!popup) Sleep(1);
              }
              // No menu found: Seen stays false and no keys are posted.
              if (!popup) return;
              seen_ = true;
              ReadItems(GetSystemMenu(window, FALSE));
              // lParam 1 is a repeat count of one, as in a real single key press.
              for (const WPARAM key : keys) PostMessageW(window, WM_KEYDOWN, key, 1);
          }) {}
    // Joins, so the thread never outlives the window handle it posts to.
    ~MenuDriver() { Join(); }
    void Join() {
        if (thread_.joinable()) thread_.join();
    }
    bool Seen() const { return seen_; }
    const std::vector<std::pair<UINT, std::wstring>>& Items() const { return items_; }

private:
    // Separators show up as id 0 with empty text, which the expected list relies on.
    void ReadItems(HMENU menu) {
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[128] = {};
            GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
            items_.emplace_back(GetMenuItemID(menu, i), text);
        }
    }

    // Atomic because the driver thread writes it and the test thread reads it.
    std::atomic<bool> seen_{false};
    std::vector<std::pair<UINT, std::wstring>> items_;
    std::thread thread_;
};

class Win32WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(window_.Handle(), nullptr);
        hwnd_ = window_.Handle();
        window_.Attach(&client_);
        // Away from the pointer, whose resting place would send moves of its own.
        SetCursorPos(0, 0);
        // Starts every test at the default density, whatever DPI the previous test left.
        SetDpi(USER_DEFAULT_SCREEN_DPI);
        // A full rectangle, so the whole 40 by 30 layout is inside the window region until a test
        // sets a shape of its own.
        window_.SetShape(Region::FromRect({0, 0, kLayoutSize.width, kLayoutSize.height}), kLayoutSize);
        MoveTo(200, 150);
    }
    void TearDown() override {
        // What the test left queued runs against this test's window, not the next one's.
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }

    // What the system says when the window reaches a monitor of this DPI.
    void SetDpi(UINT dpi) {
        // Passes the window's current rectangle as the system's suggestion, so the window keeps
        // its place and only its size follows the density.
        RECT suggested{};
        GetWindowRect(hwnd_, &suggested);
        SendMessageW(hwnd_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
    void MoveTo(int x, int y) { SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }
    RECT Placement() const {
        RECT r{};
        GetWindowRect(hwnd_, &r);
        return r;
    }
    // Packs x into the low word and y into the high word of lParam, as the pointer messages carry
    // them.
    void Post(UINT message, WPARAM wParam, int x, int y) { PostMessageW(hwnd_, message, wParam, MAKELPARAM(x, y)); }

    RecordingClient client_;
    Win32Window window_;
    HWND hwnd_ = nullptr;
};

// Shift changes only Tab, which becomes BackTab. Space stays Space with Shift held. Letters, F4
// and Shift itself all come out as Other.
TEST(Win32WindowKeys, VirtualKeysMapToTheFilterKeys) {
    struct Case {
        WPARAM key;
        bool shift;
        Key expected;
    };
    const Case cases[] = {
        {VK_ESCAPE, false, Key::Escape}, {VK_RETURN, false, Key::Enter}, {VK_F10, false, Key::F10},     {VK_TAB, false, Key::Tab},
        {VK_TAB, true, Key::BackTab},    {VK_LEFT, false, Key::Left},    {VK_RIGHT, false, Key::Right}, {VK_UP, false, Key::Up},
        {VK_DOWN, false, Key::Down},     {VK_SPACE, false, Key::Space},  {VK_SPACE, true, Key::Space},  {'A', false, Key::Other},
        {VK_F4, false, Key::Other},      {VK_SHIFT, true, Key::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(KeyOfVirtualKey(c.key, c.shift), c.expected);
    }
}

// Density is DPI divided by 96, and anything at or below 96 gives 1: 144 gives 1.5 and 192 gives
// 2.
TEST(Win32WindowDensity, BelowTheDefaultDpiCountsAsOne) {
    EXPECT_EQ(DensityOfDpi(0), 1);
    EXPECT_EQ(DensityOfDpi(72), 1);
    EXPECT_EQ(DensityOfDpi(96), 1);
    EXPECT_EQ(DensityOfDpi(144), 1.5);
    EXPECT_EQ(DensityOfDpi(192), 2);
}

TEST_F(Win32WindowTest, TheWindowIsABorderlessPopupOnTheTaskBar) {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE));
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_FALSE(IsWindowVisible(hwnd_));
}

TEST_F(Win32WindowTest, SizeFollowsTheDensity) {
    for (const UINT dpi : {96U, 144U, 192U}) {
        SCOPED_TRACE(dpi);
        SetDpi(dpi);
        // 96, 144 and 192 give densities 1, 1.5 and 2; the window's edges are the layout's 40 and
        // 30 passed through DenseEdge at that density.
        const double density = dpi / 96.0;
        EXPECT_EQ(window_.Density(), density);
        const RECT r = Placement();
        EXPECT_EQ(r.right - r.left, DenseEdge(kLayoutSize.width, density));
        EXPECT_EQ(r.bottom - r.top, DenseEdge(kLayoutSize.height, density));
        // The system's suggested place is kept.
        EXPECT_EQ(r.left, 200);
        EXPECT_EQ(r.top, 150);
    }
}

TEST_F(Win32WindowTest, ThePaintIsWhatTheClientComposed) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    for (const UINT dpi : {96U, 192U}) {
        SCOPED_TRACE(dpi);
        SetDpi(dpi);
        const int paints = client_.paints;
        window_.InvalidateAll();
        window_.PaintPending();
        EXPECT_GT(client_.paints, paints);

        // The window's own pixels, printed into a bitmap of its size.
        const int scale = static_cast<int>(dpi / 96);
        const int w = kLayoutSize.width * scale;
        const int h = kLayoutSize.height * scale;
        BITMAPINFO info{};
        // A negative height makes the bitmap top-down, so row y starts at bits[y * w].
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* bits = nullptr;
        const HDC dc = CreateCompatibleDC(nullptr);
        const HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        const HGDIOBJ old = SelectObject(dc, bitmap);
        SendMessageW(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
        // Finishes GDI's pending drawing before the bits are read directly.
        GdiFlush();
        // A 32-bit BI_RGB pixel read as a uint32 is 0x00RRGGBB. The mask drops the top byte, which
        // the paint need not set.
        const auto pixel = [&](int x, int y) { return static_cast<const uint32_t*>(bits)[y * w + x] & 0xFFFFFF; };
        const uint32_t back = (uint32_t{kBack.r} << 16) | (uint32_t{kBack.g} << 8) | kBack.b;
        const uint32_t inner = (uint32_t{kInner.r} << 16) | (uint32_t{kInner.g} << 8) | kInner.b;
        EXPECT_EQ(pixel(0, 0), back);
        EXPECT_EQ(pixel(w - 1, h - 1), back);
        // At 192 the inner rectangle covers screen x 20 to 59 and y 10 to 29. These two checks
        // take its first and last pixels, and the next two take the pixels just outside it on the
        // left and on the right.
        EXPECT_EQ(pixel(kInnerRect.x * scale, kInnerRect.y * scale), inner);
        EXPECT_EQ(pixel((kInnerRect.x + kInnerRect.width) * scale - 1, (kInnerRect.y + kInnerRect.height) * scale - 1), inner);
        EXPECT_EQ(pixel(kInnerRect.x * scale - 1, kInnerRect.y * scale), back);
        EXPECT_EQ(pixel((kInnerRect.x + kInnerRect.width) * scale, kInnerRect.y * scale), back);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
}

TEST_F(Win32WindowTest, TheRegionIsTheShapeAtEveryDensity) {
    // An L with a hole in it.
    Region shape = Region::FromRect({0, 0, kLayoutSize.width, kLayoutSize.height});
    // Xor with the bottom-right quarter (x 20 to 39, y 10 to 29) cuts it out and leaves an L. The
    // 3 by 3 xor at (5, 15) then punches a hole in the L.
    shape.XorRect({20, 10, 20, 20});
    shape.XorRect({5, 15, 3, 3});
    window_.SetShape(shape, kLayoutSize);
    for (const UINT dpi : {96U, 144U, 192U}) {
        SCOPED_TRACE(dpi);
        SetDpi(dpi);
        const double density = dpi / 96.0;
        const HRGN region = CreateRectRgn(0, 0, 0, 0);
        // The L with a hole cannot be a single rectangle, so the region must be complex.
        ASSERT_EQ(GetWindowRgn(hwnd_, region), COMPLEXREGION);
        const RECT r = Placement();
        int mismatches = 0;
        for (int y = 0; y < r.bottom - r.top; ++y)
            for (int x = 0; x < r.right - r.left; ++x) {
                // The screen pixel belongs to the layout pixel holding its centre.
                const Point layout = LayoutPointAt(x, y, density);
                // Every screen pixel is checked, and the region must agree with the shape at the
                // layout point that holds the pixel's centre.
                if ((PtInRegion(region, x, y) != FALSE) != shape.Contains(layout.x, layout.y)) ++mismatches;
            }
        EXPECT_EQ(mismatches, 0);
        DeleteObject(region);
    }
    // An empty shape hides everything, rather than lifting the shape.
    window_.SetShape(Region(), kLayoutSize);
    const HRGN region = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(hwnd_, region), NULLREGION);
    DeleteObject(region);
}

TEST_F(Win32WindowTest, PointerMessagesReachTheClientAtLayoutPoints) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    struct Case {
        UINT dpi;
        POINT physical;
        Point layout;
    };
    // Each screen pixel maps to the layout pixel holding its centre. At 192, (21, 41) has centre
    // (21.5, 41.5), which halves to (10, 20). At 144, x 14 gives 14.5 / 1.5 ≈ 9.67, which is 9,
    // and x 16 gives 16.5 / 1.5 = 11.
    const Case cases[] = {
        {96, {0, 0}, {0, 0}},      {96, {39, 29}, {39, 29}}, {192, {1, 1}, {0, 0}},     {192, {21, 41}, {10, 20}},
        {192, {79, 59}, {39, 29}}, {144, {14, 14}, {9, 9}},  {144, {15, 16}, {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dpi << " " << c.physical.x << "," << c.physical.y);
        SetDpi(c.dpi);
        client_.pointer.clear();
        Post(WM_MOUSEMOVE, 0, c.physical.x, c.physical.y);
        Post(WM_LBUTTONDOWN, MK_LBUTTON, c.physical.x, c.physical.y);
        // Waits for the move and the press; both are posted, so they arrive only through the
        // message loop.
        ASSERT_TRUE(PumpUntil([&] { return client_.pointer.size() == 2; }));
        // The button's moves and release come here while it is held, outside the window too.
        EXPECT_EQ(GetCapture(), hwnd_);
        Post(WM_LBUTTONUP, 0, c.physical.x, c.physical.y);
        ASSERT_TRUE(PumpUntil([&] { return client_.pointer.size() == 3; }));
        EXPECT_EQ(GetCapture(), nullptr);
        const std::vector<PointerEvent> expected{{'m', c.layout}, {'d', c.layout}, {'u', c.layout}};
        EXPECT_EQ(client_.pointer, expected);
    }
    // A program that has ended takes no input.
    client_.active = false;
    client_.pointer.clear();
    SendMessageW(hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
    SendMessageW(hwnd_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    SendMessageW(hwnd_, WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_TRUE(client_.pointer.empty());
}

TEST_F(Win32WindowTest, KeysReachTheFilter) {
    // Posted with x 1 and y 0, which packs an lParam of 1.
    Post(WM_KEYDOWN, VK_ESCAPE, 1, 0);
    Post(WM_KEYDOWN, VK_TAB, 1, 0);
    ASSERT_TRUE(PumpUntil([&] { return client_.keys.size() == 2; }));
    // Shift held in the thread's keyboard state, as the system keeps it.
    BYTE state[256] = {};
    ASSERT_TRUE(GetKeyboardState(state));
    BYTE shifted[256];
    std::copy(std::begin(state), std::end(state), std::begin(shifted));
    shifted[VK_SHIFT] = 0x80;
    SetKeyboardState(shifted);
    SendMessageW(hwnd_, WM_KEYDOWN, VK_TAB, 1);
    SetKeyboardState(state);
    // F10 comes as a system key.
    EXPECT_EQ(SendMessageW(hwnd_, WM_SYSKEYDOWN, VK_F10, 1), 0);
    const std::vector<Key> expected{Key::Escape, Key::Tab, Key::BackTab, Key::F10};
    EXPECT_EQ(client_.keys, expected);
    // Asking for every key keeps dialog navigation from consuming Tab, Enter and Escape before the
    // filter sees them.
    EXPECT_EQ(SendMessageW(hwnd_, WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(Win32WindowTest, CloseAndAltF4ReachTheClientAndTheWindowStays) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    // WM_CLOSE goes to the client's OnClose and does not destroy or hide the window.
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_EQ(client_.closes, 1);
    EXPECT_TRUE(IsWindow(hwnd_));
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    // Alt+F4: a key the filter leaves goes to the system, which closes.
    client_.takeKeys = false;
    // KF_ALTDOWN in the high word marks Alt as held. The filter declines the key, so it goes to
    // the system, which turns Alt+F4 into a close that again reaches OnClose.
    PostMessageW(hwnd_, WM_SYSKEYDOWN, VK_F4, 1 | (LPARAM{KF_ALTDOWN} << 16));
    ASSERT_TRUE(PumpUntil([&] { return client_.closes == 2; }));
    EXPECT_TRUE(IsWindow(hwnd_));
    // Without a program the window only hides.
    client_.active = false;
    SendMessageW(hwnd_, WM_CLOSE, 0, 0);
    EXPECT_EQ(client_.closes, 2);
    EXPECT_TRUE(IsWindow(hwnd_));
    EXPECT_FALSE(IsWindowVisible(hwnd_));
}

TEST_F(Win32WindowTest, AltSpaceOpensTheSystemMenuInTheClientsWords) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    MenuDriver driver(hwnd_, {VK_ESCAPE});
    // The send returns only when the menu closes; the driver's Escape closes it.
    SendMessageW(hwnd_, WM_SYSKEYDOWN, VK_SPACE, 1 | (LPARAM{KF_ALTDOWN} << 16));
    driver.Join();
    ASSERT_TRUE(driver.Seen());
    const Texts& texts = TextsOf(Language::English);
    // Minimize, Close, a separator with id 0 and empty text, then the window's own entries with
    // ids 0x0020 and 0x0010, each labelled with the client's English texts.
    const std::vector<std::pair<UINT, std::wstring>> expected{
        {SC_MINIMIZE, WideFromUtf8(texts.systemMenuMinimize)}, {SC_CLOSE, WideFromUtf8(texts.systemMenuClose)}, {0, L""},
        {0x0020, WideFromUtf8(texts.appProfilesMenu)},         {0x0010, WideFromUtf8(texts.aboutMenu)},
    };
    EXPECT_EQ(driver.Items(), expected);
    // Escape chooses nothing, and while the menu is open its keys do not reach the client's
    // filter.
    EXPECT_TRUE(client_.commands.empty());
    EXPECT_TRUE(client_.keys.empty());
}

TEST_F(Win32WindowTest, AChosenSystemMenuItemReachesTheClient) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    client_.opensMenu = true;
    struct Case {
        int downs;
        SystemCommand expected;
    };
    // The menu opens with nothing highlighted, so the first Down lands on Minimize. The separator
    // is skipped, so three Downs reach the profiles entry and four reach About.
    const Case cases[] = {
        {1, SystemCommand::Minimize}, {2, SystemCommand::Close}, {3, SystemCommand::AppProfiles}, {4, SystemCommand::About}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.downs);
        client_.commands.clear();
        client_.menuAsks.clear();
        std::vector<WPARAM> keys(static_cast<size_t>(c.downs), VK_DOWN);
        keys.push_back(VK_RETURN);
        MenuDriver driver(hwnd_, keys);
        // A right-click where the client opens it.
        SendMessageW(hwnd_, WM_RBUTTONUP, 0, MAKELPARAM(7, 9));
        driver.Join();
        ASSERT_TRUE(driver.Seen());
        // The client is asked exactly once, with the right-click's point in layout pixels.
        EXPECT_EQ(client_.menuAsks, (std::vector<Point>{Point{7, 9}}));
        EXPECT_EQ(client_.commands, std::vector<SystemCommand>{c.expected});
    }
    // Elsewhere the right-click opens nothing (the send would wait for a menu).
    client_.opensMenu = false;
    client_.commands.clear();
    SendMessageW(hwnd_, WM_RBUTTONUP, 0, MAKELPARAM(7, 9));
    EXPECT_TRUE(client_.commands.empty());
}

TEST_F(Win32WindowTest, PowerResumeAndSessionEndReachTheirSinks) {
    int resumes = 0;
    int ends = 0;
    window_.SetPowerResumeSink([&] { ++resumes; });
    window_.SetEndSessionSink([&] { ++ends; });
    // A power-status change is answered TRUE but is not a resume.
    EXPECT_TRUE(SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMPOWERSTATUSCHANGE, 0));
    EXPECT_EQ(resumes, 0);
    SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    EXPECT_EQ(resumes, 1);
    // The same wake told again for the user: one re-apply.
    SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    EXPECT_EQ(resumes, 1);
    SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    SendMessageW(hwnd_, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND, 0);
    EXPECT_EQ(resumes, 2);

    // The window allows the session to end.
    EXPECT_TRUE(SendMessageW(hwnd_, WM_QUERYENDSESSION, 0, 0));
    // FALSE in wParam means the session is not ending after all, so the sink is not called.
    SendMessageW(hwnd_, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(ends, 0);
    SendMessageW(hwnd_, WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(ends, 1);
}

TEST_F(Win32WindowTest, ChildControlsAreWhiteOnBlack) {
    const HDC dc = CreateCompatibleDC(nullptr);
    for (const UINT message : {WM_CTLCOLOREDIT, WM_CTLCOLORLISTBOX, WM_CTLCOLORSTATIC}) {
        const auto brush = reinterpret_cast<HBRUSH>(SendMessageW(hwnd_, message, reinterpret_cast<WPARAM>(dc), 0));
        LOGBRUSH described{};
        // GetObjectW fills a LOGBRUSH, which is how the returned brush's colour is read.
        ASSERT_EQ(GetObjectW(brush, sizeof described, &described), static_cast<int>(sizeof described));
        EXPECT_EQ(described.lbColor, RGB(0, 0, 0));
        EXPECT_EQ(GetTextColor(dc), RGB(255, 255, 255));
        EXPECT_EQ(GetBkColor(dc), RGB(0, 0, 0));
    }
    DeleteDC(dc);
}

class Win32WindowPortTest : public Win32WindowTest {
protected:
    RecordingPopups popups_;
    // Members are built after the base class's, so window_ exists before the port takes it.
    Win32WindowPort port_{window_, popups_};
};

TEST_F(Win32WindowPortTest, TitleShowMinimizeRestoreHide) {
    // The title is given as UTF-8 bytes and must read back as the UTF-16 text checked below.
    port_.SetWindowTitle("Norvane.\xE7\x94\xB5\xE7\xAB\x9E\xE6\xB8\xB8\xE6\x88\x8F\xE9\xBC\xA0\xE6\xA0\x87");
    wchar_t title[64] = {};
    GetWindowTextW(hwnd_, title, 64);
    EXPECT_EQ(std::wstring(title), L"Norvane.\u7535\u7ade\u6e38\u620f\u9f20\u6807");

    port_.ShowWindow();
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    port_.MinimizeWindow();
    EXPECT_TRUE(IsIconic(hwnd_));
    port_.ShowAndRestore();
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_FALSE(IsIconic(hwnd_));

    // Hidden to the tray, and the surfaces go once the hide's own message has run.
    int hidden = 0;
    port_.SetHiddenSink([&] { ++hidden; });
    // The window hides at once, but the hidden sink and the popup close wait for a message that
    // the hide posts, so they happen only once the loop runs.
    port_.HideWindow();
    EXPECT_FALSE(IsWindowVisible(hwnd_));
    EXPECT_EQ(hidden, 0);
    ASSERT_TRUE(PumpUntil([&] { return hidden == 1; }));
    EXPECT_EQ(popups_.closes, 1);

    // From minimized and hidden, a later start brings it back.
    port_.UseActivationToken("token");
    ShowWindow(hwnd_, SW_MINIMIZE);
    ShowWindow(hwnd_, SW_HIDE);
    port_.ShowAndRestore();
    EXPECT_TRUE(IsWindowVisible(hwnd_));
    EXPECT_FALSE(IsIconic(hwnd_));
    // Shown: nothing to release.
    port_.ReleaseWhileHidden();
    EXPECT_EQ(hidden, 1);
}

TEST_F(Win32WindowPortTest, DestroyEndsTheLoopAndAWaitingBox) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    // Static because the timer callback is a plain function pointer and cannot capture port_.
    static Win32WindowPort* port = nullptr;
    port = &port_;
    // The exit comes while a box waits for its answer.
    const UINT_PTR timer = SetTimer(nullptr, 0, 1, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        port->DestroyWindow();
    });
    ASSERT_NE(timer, 0U);
    EXPECT_EQ(MessageBoxW(hwnd_, L"waiting", L"test", MB_OKCANCEL), IDCANCEL);
    port = nullptr;
    EXPECT_TRUE(port_.WindowDestroyed());
    EXPECT_FALSE(IsWindowVisible(hwnd_));
    EXPECT_EQ(popups_.closes, 1);
    MSG message;
    // Destroying the window posts WM_QUIT, which ends the program's loop.
    EXPECT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // Nothing shows a window whose life has ended.
    port_.ShowAndRestore();
    port_.ShowWindow();
    EXPECT_FALSE(IsWindowVisible(hwnd_));
    // A second destroy posts no second WM_QUIT.
    port_.DestroyWindow();
    EXPECT_FALSE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(Win32WindowPortTest, OriginIsInLayoutPixels) {
    MoveTo(100, 60);
    EXPECT_EQ(port_.WindowOrigin(), (Point{100, 60}));
    SetDpi(192);
    // At 192 the screen origin (100, 60) is halved to layout (50, 30).
    EXPECT_EQ(port_.WindowOrigin(), (Point{50, 30}));
}

TEST_F(Win32WindowPortTest, InvalidatedRegionsCoverEveryTouchedPixel) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    struct Case {
        UINT dpi;
        Rect layout;
        RECT physical;
    };
    // Layout rectangles are widened to cover every screen pixel they touch. At 96 they map as they
    // are; at 192 (3, 4, 5, 6) doubles to span 6 to 16 and 8 to 20.
    const Case cases[] = {
        {96, {3, 4, 5, 6}, {3, 4, 8, 10}},
        {192, {3, 4, 5, 6}, {6, 8, 16, 20}},
        // Layout pixel 4 spans 6 to 7.5 at 1.5: screen pixel 7 is half of it.
        {144, {4, 4, 1, 1}, {6, 6, 8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        SetDpi(c.dpi);
        // Clears what earlier steps left to paint, so the update rectangle holds only this region.
        ValidateRect(hwnd_, nullptr);
        port_.InvalidateRegion(Region::FromRect(c.layout));
        RECT update{};
        GetUpdateRect(hwnd_, &update, FALSE);
        EXPECT_EQ(update.left, c.physical.left);
        EXPECT_EQ(update.top, c.physical.top);
        EXPECT_EQ(update.right, c.physical.right);
        EXPECT_EQ(update.bottom, c.physical.bottom);
    }
    const int paints = client_.paints;
    port_.InvalidateWindow();
    port_.UpdateWindow();
    // One invalidate and one update give exactly one paint.
    EXPECT_EQ(client_.paints, paints + 1);
    // Hidden: nothing paints.
    port_.HideWindow();
    port_.InvalidateWindow();
    port_.UpdateWindow();
    EXPECT_EQ(client_.paints, paints + 1);
}

TEST_F(Win32WindowPortTest, ControlFontGoesToEverySink) {
    std::vector<std::string> heard;
    port_.AddControlFontSink([&](Language l) { heard.push_back(l == Language::English ? "controls en" : "controls zh"); });
    port_.AddControlFontSink([&](Language l) { heard.push_back(l == Language::English ? "popups en" : "popups zh"); });
    port_.SetControlFont(Language::English);
    port_.SetControlFont(Language::Chinese);
    const std::vector<std::string> expected{"controls en", "popups en", "controls zh", "popups zh"};
    // Sinks are called in the order they were added, once for each font change.
    EXPECT_EQ(heard, expected);
}

TEST_F(Win32WindowPortTest, DragMovesTheWindowByThePointersTravel) {
    ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    for (const UINT dpi : {96U, 192U}) {
        SCOPED_TRACE(dpi);
        SetDpi(dpi);
        MoveTo(100, 60);
        client_.pointer.clear();
        client_.onDown = [this](Point p) { port_.StartWindowDrag(p); };
        // The client's press handler starts the drag at the press point (10, 8), given in window
        // coordinates.
        Post(WM_LBUTTONDOWN, MK_LBUTTON, 10, 8);
        // 30 right and 20 down; then 5 more right, seen from the moved window.
        Post(WM_MOUSEMOVE, MK_LBUTTON, 40, 28);
        ASSERT_TRUE(PumpUntil([&] { return Placement().left == 130; }));
        EXPECT_EQ(Placement().top, 80);
        // The window has moved, so (15, 8) is 5 right of the press point in window coordinates,
        // and the window goes 5 further right.
        Post(WM_MOUSEMOVE, MK_LBUTTON, 15, 8);
        ASSERT_TRUE(PumpUntil([&] { return Placement().left == 135; }));
        EXPECT_EQ(Placement().top, 80);
        // The release ends the drag and is the drag's own.
        Post(WM_LBUTTONUP, 0, 15, 8);
        Post(WM_MOUSEMOVE, 0, 16, 8);
        ASSERT_TRUE(PumpUntil([&] { return client_.pointer.size() == 2; }));
        EXPECT_EQ(client_.pointer[0].kind, 'd');
        EXPECT_EQ(client_.pointer[1].kind, 'm');
        EXPECT_EQ(Placement().left, 135);
        EXPECT_EQ(GetCapture(), nullptr);
        client_.onDown = nullptr;
    }
}

}  // namespace zrv::win32_window_test
