// The advanced page's controls on Windows, driven as the user drives them: their places, their
// texts and rows, which selection changes are the user's, the keys they keep and pass on, the
// delay editor's close and the right button.
#include "adapters/win32/win32_macro_controls.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zrv::macro_controls_test {
namespace {

// Layout pixels; the name list is tall enough for a few rows only.
constexpr MacroControlRects kRects{{{30, 20, 130, 44}, {150, 20, 330, 44}, {30, 60, 200, 140}, {220, 60, 420, 112}}};
constexpr POINT kWindowOrigin{100, 50};

struct Sink : MacroControlEvents {
    void OnNameSelectionChanged() override { ++nameChanges; }
    void OnDelayEditClosed(int32_t row, std::optional<std::string> text) override {
        closes.push_back({row, text});
        if (onClose) onClose();
    }
    void OnEditKey() override { ++editKeys; }
    void OnRightButtonUp(Point screen) override { rightUps.push_back(screen); }

    struct Close {
        int32_t row;
        std::optional<std::string> text;
    };
    int nameChanges = 0;
    int editKeys = 0;
    std::vector<Close> closes;
    std::vector<Point> rightUps;
    std::function<void()> onClose;
};

// The keys the main window was handed.
std::vector<std::pair<UINT, WPARAM>>* windowKeys = nullptr;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_KEYDOWN || message == WM_SYSKEYDOWN) && windowKeys) windowKeys->emplace_back(message, wParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

// Runs what is queued for this thread until `done` holds; false when it never does.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (true) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Runs everything queued now.
void Pump() {
    PumpUntil([] { return true; });
}

class Win32MacroControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"ZrvMacroControlsTestParent";
        RegisterClassW(&wc);
        parent_ = CreateWindowExW(0, wc.lpszClassName, L"parent", WS_POPUP | WS_VISIBLE, kWindowOrigin.x, kWindowOrigin.y, 900,
                                  400, nullptr, nullptr, wc.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
        SetForegroundWindow(parent_);
        SetFocus(parent_);
        windowKeys = &keys_;
        controls_.emplace(parent_, [this] { return density_; });
        controls_->SetMacroControlSink(&sink_);
    }

    void TearDown() override {
        controls_.reset();
        windowKeys = nullptr;
        DestroyWindow(parent_);
        Pump();
    }

    void Create(double density = 1) {
        density_ = density;
        controls_->CreateMacroControls(kRects);
        for (size_t i = 0; i < kRects.size(); ++i) ASSERT_NE(controls_->Control(i), nullptr) << i;
    }

    HWND Control(size_t index) const { return controls_->Control(index); }

    void FillEvents(int rows) {
        for (int i = 0; i < rows; ++i) {
            const bool pause = i % 2 == 1;
            controls_->AddEventRow({pause ? EventRow::Kind::Pause : EventRow::Kind::KeyEvent, i / 2,
                                    pause ? "    " + std::to_string(10 * i) + "ms" : "[↓]L-KEY"});
        }
    }

    // A key as the keyboard sends it, through the message loop; Ctrl held when asked.
    void Type(HWND target, WPARAM key, bool control = false) {
        BYTE state[256]{};
        GetKeyboardState(state);
        state[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(state);
        PostMessageW(target, WM_KEYDOWN, key, 1);
        Pump();
        PostMessageW(target, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001));
        Pump();
        state[VK_CONTROL] = 0;
        SetKeyboardState(state);
    }

    void Click(HWND target, int x, int y) {
        PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }

    int RowHeight() const { return static_cast<int>(SendMessageW(Control(3), LB_GETITEMHEIGHT, 0, 0)); }

    HWND parent_ = nullptr;
    double density_ = 1;
    Sink sink_;
    std::vector<std::pair<UINT, WPARAM>> keys_;
    std::optional<Win32MacroControls> controls_;
};

TEST_F(Win32MacroControlsTest, CreatesTheFourControlsAtTheirRectsTimesTheDensity) {
    for (const double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        Create(density);
        const wchar_t* classes[] = {L"Edit", L"Edit", L"ListBox", L"ListBox"};
        const int ids[] = {10004, 10000, 10001, 10002};
        for (size_t i = 0; i < kRects.size(); ++i) {
            HWND control = Control(i);
            wchar_t name[32]{};
            GetClassNameW(control, name, 32);
            EXPECT_EQ(_wcsicmp(name, classes[i]), 0) << i;
            EXPECT_EQ(GetDlgCtrlID(control), ids[i]);
            EXPECT_EQ(GetParent(control), parent_);
            RECT r{};
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
            EXPECT_EQ(r.left, kRects[i].left * density) << i;
            EXPECT_EQ(r.top, kRects[i].top * density) << i;
            EXPECT_EQ(r.right, kRects[i].right * density) << i;
            EXPECT_EQ(r.bottom, kRects[i].bottom * density) << i;
            EXPECT_NE(SendMessageW(control, WM_GETFONT, 0, 0), 0) << i;
            const LONG style = GetWindowLongW(control, GWL_STYLE);
            if (i < 2) {
                EXPECT_EQ(style & (ES_MULTILINE | ES_AUTOHSCROLL), ES_AUTOHSCROLL) << i;
            } else {
                // The list hides its scroll bar (WS_VSCROLL) while every row fits.
                EXPECT_EQ(style & (LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_SORT), LBS_NOTIFY | LBS_NOINTEGRALHEIGHT) << i;
            }
        }
        // Made again, not added: the old ones are gone.
        HWND first = Control(0);
        controls_->CreateMacroControls(kRects);
        EXPECT_FALSE(IsWindow(first));
        controls_->DestroyMacroControls();
        for (size_t i = 0; i < kRects.size(); ++i) EXPECT_EQ(Control(i), nullptr);
    }
}

TEST_F(Win32MacroControlsTest, WithoutControlsEverythingIsEmpty) {
    controls_->SetEditText(MacroEdit::Name, "x");
    controls_->AddListRow(MacroList::Names, "x");
    controls_->AddEventRow({});
    EXPECT_EQ(controls_->EditText(MacroEdit::Name), "");
    EXPECT_EQ(controls_->ListRowCount(MacroList::Names), 0);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Events), -1);
    EXPECT_EQ(controls_->EventRowAt(0), std::nullopt);
    EXPECT_EQ(controls_->FocusedMacroControl(), -1);
    EXPECT_EQ(controls_->EventListGeometryNow().rowHeight, 0);
    EXPECT_EQ(controls_->TrackContextMenu({}, {0, 0}), std::nullopt);
}

TEST_F(Win32MacroControlsTest, BoxTextsRoundTripInUtf8) {
    Create();
    for (const std::string text : {"250", "", "宏一 Macro", "ümlaut ✓"}) {
        controls_->SetEditText(MacroEdit::Name, text);
        EXPECT_EQ(controls_->EditText(MacroEdit::Name), text);
    }
    controls_->SetEditText(MacroEdit::Repeat, "65535");
    EXPECT_EQ(controls_->EditText(MacroEdit::Repeat), "65535");
    EXPECT_EQ(controls_->EditText(MacroEdit::Name), "ümlaut ✓");
    controls_->EnableRepeatBox(false);
    EXPECT_FALSE(IsWindowEnabled(Control(0)));
    controls_->EnableRepeatBox(true);
    EXPECT_TRUE(IsWindowEnabled(Control(0)));
}

TEST_F(Win32MacroControlsTest, ListRowsAddDeleteAndSelect) {
    Create();
    for (const char* name : {"宏一", "two", "three", "four"}) controls_->AddListRow(MacroList::Names, name);
    EXPECT_EQ(controls_->ListRowCount(MacroList::Names), 4);
    EXPECT_EQ(controls_->ListRowText(MacroList::Names, 0), "宏一");
    EXPECT_EQ(controls_->ListRowText(MacroList::Names, 4), "");
    EXPECT_EQ(controls_->ListRowText(MacroList::Names, -1), "");
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), -1);

    controls_->SelectListRow(MacroList::Names, 2);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), 2);
    // A row above the selection goes: the selection stays on its row.
    controls_->DeleteListRow(MacroList::Names, 0);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), 1);
    EXPECT_EQ(controls_->ListRowText(MacroList::Names, 1), "three");
    // The selected row goes: nothing is selected, not a neighbour.
    controls_->DeleteListRow(MacroList::Names, 1);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), -1);
    EXPECT_EQ(controls_->ListRowCount(MacroList::Names), 2);
    controls_->DeleteListRow(MacroList::Names, 5);
    EXPECT_EQ(controls_->ListRowCount(MacroList::Names), 2);

    controls_->SelectListRow(MacroList::Names, 1);
    controls_->SelectListRow(MacroList::Names, 7);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), -1);
    controls_->ClearList(MacroList::Names);
    EXPECT_EQ(controls_->ListRowCount(MacroList::Names), 0);
    EXPECT_EQ(sink_.nameChanges, 0);
}

TEST_F(Win32MacroControlsTest, SelectingScrollsTheRowIntoView) {
    Create();
    FillEvents(30);
    // The rows are drawn once the loop is free: the scroll bar shows then.
    Pump();
    EXPECT_TRUE(IsWindowVisible(Control(3)));
    EXPECT_NE(GetWindowLongW(Control(3), GWL_STYLE) & WS_VSCROLL, 0);
    controls_->SelectListRow(MacroList::Events, 29);
    const EventListGeometry geometry = controls_->EventListGeometryNow();
    const int32_t visible = geometry.screenRect.height / geometry.rowHeight;
    EXPECT_GE(geometry.topRow, 29 - visible + 1);
    EXPECT_LE(geometry.topRow, 29);
}

TEST_F(Win32MacroControlsTest, EventRowsKeepWhatTheyAre) {
    Create();
    FillEvents(5);
    controls_->AddListRow(MacroList::Events, "plain");
    EXPECT_EQ(controls_->EventRowAt(1), (EventRow{EventRow::Kind::Pause, 0, "    10ms"}));
    EXPECT_EQ(controls_->EventRowAt(6), std::nullopt);
    EXPECT_EQ(controls_->EventRowAt(-1), std::nullopt);
    controls_->DeleteListRow(MacroList::Events, 0);
    EXPECT_EQ(controls_->EventRowAt(0), (EventRow{EventRow::Kind::Pause, 0, "    10ms"}));
    EXPECT_EQ(controls_->EventRowAt(3), (EventRow{EventRow::Kind::KeyEvent, 2, "[↓]L-KEY"}));
    EXPECT_EQ(controls_->EventRowAt(4), std::nullopt);
    controls_->ClearList(MacroList::Events);
    EXPECT_EQ(controls_->EventRowAt(0), std::nullopt);
    FillEvents(1);
    EXPECT_EQ(controls_->EventRowAt(0), (EventRow{EventRow::Kind::KeyEvent, 0, "[↓]L-KEY"}));
}

TEST_F(Win32MacroControlsTest, OnlyTheUsersNameSelectionIsReported) {
    Create();
    for (const char* name : {"one", "two", "three"}) controls_->AddListRow(MacroList::Names, name);
    controls_->SelectListRow(MacroList::Names, 0);
    Pump();
    EXPECT_EQ(sink_.nameChanges, 0);

    HWND names = Control(2);
    const int h = static_cast<int>(SendMessageW(names, LB_GETITEMHEIGHT, 0, 0));
    Click(names, 5, h + h / 2);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), 1);
    EXPECT_EQ(sink_.nameChanges, 1);
    // The same row again changes nothing; below the rows the choice stays.
    Click(names, 5, h + h / 2);
    Click(names, 5, 3 * h + 2);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), 1);
    EXPECT_EQ(sink_.nameChanges, 1);
    // The arrows move the user's choice; the event list's changes are nobody's business.
    Type(names, VK_DOWN);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), 2);
    EXPECT_EQ(sink_.nameChanges, 2);
    FillEvents(3);
    Click(Control(3), 5, 2);
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Events), 0);
    EXPECT_EQ(sink_.nameChanges, 2);
}

TEST_F(Win32MacroControlsTest, CtrlAInTheEventListAsksForTheEditor) {
    Create();
    FillEvents(3);
    Type(Control(3), 'A');
    EXPECT_EQ(sink_.editKeys, 0);
    Type(Control(3), 'A', true);
    EXPECT_EQ(sink_.editKeys, 1);
    Type(Control(2), 'A', true);
    EXPECT_EQ(sink_.editKeys, 1);
}

TEST_F(Win32MacroControlsTest, TheWindowGetsTheKeysTheControlsDoNotKeep) {
    Create();
    for (const char* name : {"one", "two"}) controls_->AddListRow(MacroList::Names, name);
    struct Case {
        size_t control;
        WPARAM key;
        bool toWindow;
    };
    const Case cases[] = {
        {0, VK_TAB, true},   {1, VK_ESCAPE, true}, {1, VK_UP, true},     {0, VK_DOWN, true},   {1, VK_RETURN, false},
        {1, VK_LEFT, false}, {2, VK_TAB, true},    {2, VK_RETURN, true}, {2, VK_ESCAPE, true}, {3, VK_RIGHT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " " << c.key);
        keys_.clear();
        Type(Control(c.control), c.key);
        EXPECT_EQ(keys_.size(), c.toWindow ? 1U : 0U);
        if (c.toWindow && !keys_.empty()) {
            EXPECT_EQ(keys_[0].second, c.key);
        }
    }
    // An arrow that moves the selection stays in the list; at the end it goes on.
    controls_->SelectListRow(MacroList::Names, 0);
    keys_.clear();
    Type(Control(2), VK_DOWN);
    EXPECT_TRUE(keys_.empty());
    EXPECT_EQ(controls_->SelectedListRow(MacroList::Names), 1);
    Type(Control(2), VK_DOWN);
    EXPECT_EQ(keys_.size(), 1U);
    // Enter in a box closes nothing and types nothing.
    controls_->SetEditText(MacroEdit::Name, "name");
    Type(Control(1), VK_RETURN);
    EXPECT_EQ(controls_->EditText(MacroEdit::Name), "name");
    EXPECT_TRUE(IsWindow(Control(1)));
}

TEST_F(Win32MacroControlsTest, FocusFollowsTheControlsAndTheEditorCountsAsItsList) {
    Create();
    FillEvents(3);
    for (int32_t i = 0; i < 4; ++i) {
        controls_->FocusMacroControl(i);
        EXPECT_EQ(GetFocus(), Control(static_cast<size_t>(i)));
        EXPECT_EQ(controls_->FocusedMacroControl(), i);
    }
    controls_->FocusMacroControl(-1);
    EXPECT_EQ(GetFocus(), parent_);
    EXPECT_EQ(controls_->FocusedMacroControl(), -1);
    controls_->FocusList(MacroList::Names);
    EXPECT_EQ(controls_->FocusedMacroControl(), 2);
    controls_->BeginDelayEdit(1);
    ASSERT_NE(controls_->DelayEditor(), nullptr);
    EXPECT_EQ(GetFocus(), controls_->DelayEditor());
    EXPECT_EQ(controls_->FocusedMacroControl(), 3);
}

TEST_F(Win32MacroControlsTest, TheDelayEditorOpensOverTheRowWithItsTextSelected) {
    for (const double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        Create(density);
        FillEvents(5);
        controls_->BeginDelayEdit(3);
        HWND editor = controls_->DelayEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(GetParent(editor), Control(3));
        RECT item{};
        SendMessageW(Control(3), LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
        RECT r{};
        GetWindowRect(editor, &r);
        MapWindowPoints(nullptr, Control(3), reinterpret_cast<POINT*>(&r), 2);
        const int grow = static_cast<int>(2 * density);
        EXPECT_EQ(r.left, item.left);
        EXPECT_EQ(r.right, item.right);
        EXPECT_EQ(r.top, item.top - grow);
        EXPECT_EQ(r.bottom, item.bottom + grow);
        wchar_t text[64]{};
        GetWindowTextW(editor, text, 64);
        EXPECT_STREQ(text, L"    30ms");
        DWORD start = 1;
        DWORD end = 0;
        SendMessageW(editor, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0U);
        EXPECT_EQ(end, wcslen(text));
        EXPECT_EQ(SendMessageW(editor, WM_GETFONT, 0, 0), SendMessageW(Control(3), WM_GETFONT, 0, 0));
        controls_->DestroyMacroControls();
        sink_.closes.clear();
    }
}

// How the user ends an edit after typing 250 over row 1.
enum class Ending { Enter, Escape, FocusLoss, Scroll, Leaving, AnotherEdit };

struct DelayClose {
    const char* name;
    Ending ending;
    std::optional<std::string> text;
};

class DelayEditorCloseTest : public Win32MacroControlsTest, public ::testing::WithParamInterface<DelayClose> {
protected:
    void End(HWND editor) {
        switch (GetParam().ending) {
        case Ending::Enter: Type(editor, VK_RETURN); break;
        case Ending::Escape: Type(editor, VK_ESCAPE); break;
        case Ending::FocusLoss: SetFocus(Control(1)); break;
        case Ending::Scroll: PostMessageW(Control(3), WM_VSCROLL, SB_LINEDOWN, 0); break;
        case Ending::Leaving: controls_->DestroyMacroControls(); break;
        case Ending::AnotherEdit: controls_->BeginDelayEdit(3); break;
        }
    }
};

TEST_P(DelayEditorCloseTest, ReportsTheTypedTextOrNothing) {
    Create();
    FillEvents(40);
    controls_->BeginDelayEdit(1);
    HWND editor = controls_->DelayEditor();
    ASSERT_NE(editor, nullptr);
    for (const wchar_t c : std::wstring(L"250")) PostMessageW(editor, WM_CHAR, c, 1);
    Pump();
    End(editor);
    ASSERT_TRUE(PumpUntil([&] { return !sink_.closes.empty(); }));
    ASSERT_EQ(sink_.closes.size(), 1U);
    EXPECT_EQ(sink_.closes[0].row, 1);
    EXPECT_EQ(sink_.closes[0].text, GetParam().text);
    EXPECT_FALSE(IsWindow(editor));
    Pump();
    EXPECT_EQ(sink_.closes.size(), 1U);
}

INSTANTIATE_TEST_SUITE_P(
    Closes, DelayEditorCloseTest,
    ::testing::Values(DelayClose{"Enter", Ending::Enter, "250"}, DelayClose{"Escape", Ending::Escape, std::nullopt},
                      DelayClose{"FocusLoss", Ending::FocusLoss, "250"}, DelayClose{"Scroll", Ending::Scroll, "250"},
                      DelayClose{"Leaving", Ending::Leaving, "250"}, DelayClose{"AnotherEdit", Ending::AnotherEdit, "250"}),
    [](const ::testing::TestParamInfo<DelayClose>& param) { return std::string(param.param.name); });

TEST_F(Win32MacroControlsTest, LeavingThePageReportsTheEditBeforeTheControlsGo) {
    Create();
    FillEvents(3);
    int32_t rowsAtReport = -1;
    sink_.onClose = [&] { rowsAtReport = controls_->ListRowCount(MacroList::Events); };
    controls_->BeginDelayEdit(1);
    controls_->DestroyMacroControls();
    ASSERT_EQ(sink_.closes.size(), 1U);
    EXPECT_EQ(sink_.closes[0].text, "    10ms");
    EXPECT_EQ(rowsAtReport, 3);
    EXPECT_EQ(controls_->ListRowCount(MacroList::Events), 0);
}

TEST_F(Win32MacroControlsTest, AnEditKeyOrAnEventRowOutsideTheListOpensNothing) {
    Create();
    FillEvents(3);
    controls_->BeginDelayEdit(3);
    controls_->BeginDelayEdit(-1);
    EXPECT_EQ(controls_->DelayEditor(), nullptr);
    EXPECT_TRUE(sink_.closes.empty());
}

TEST_F(Win32MacroControlsTest, TheRightButtonIsReportedAtItsScreenPoint) {
    for (const double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        Create(density);
        FillEvents(3);
        sink_.rightUps.clear();
        for (size_t i = 0; i < 4; ++i) {
            PostMessageW(Control(i), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(4, 6));
            PostMessageW(Control(i), WM_RBUTTONUP, 0, MAKELPARAM(4, 6));
        }
        Pump();
        ASSERT_EQ(sink_.rightUps.size(), 4U);
        for (size_t i = 0; i < 4; ++i) {
            POINT origin{0, 0};
            ClientToScreen(Control(i), &origin);
            EXPECT_EQ(sink_.rightUps[i].x, std::lround((origin.x + 4) / density)) << i;
            EXPECT_EQ(sink_.rightUps[i].y, std::lround((origin.y + 6) / density)) << i;
        }
        // The right press selects nothing.
        EXPECT_EQ(controls_->SelectedListRow(MacroList::Events), -1);
        controls_->OnWindowRightButtonUp({500, 300});
        ASSERT_EQ(sink_.rightUps.size(), 5U);
        EXPECT_EQ(sink_.rightUps[4], (Point{static_cast<int32_t>(500 / density), static_cast<int32_t>(300 / density)}));
        controls_->DestroyMacroControls();
    }
}

TEST_F(Win32MacroControlsTest, TheEventListsGeometryIsInTheScreenPointsUnits) {
    for (const double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        Create(density);
        FillEvents(30);
        SendMessageW(Control(3), LB_SETTOPINDEX, 4, 0);
        const EventListGeometry geometry = controls_->EventListGeometryNow();
        POINT origin{0, 0};
        ClientToScreen(Control(3), &origin);
        RECT client{};
        GetClientRect(Control(3), &client);
        EXPECT_EQ(geometry.screenRect.x, std::lround(origin.x / density));
        EXPECT_EQ(geometry.screenRect.y, std::lround(origin.y / density));
        EXPECT_EQ(geometry.screenRect.width, std::lround(client.right / density));
        EXPECT_EQ(geometry.screenRect.height, std::lround(client.bottom / density));
        EXPECT_EQ(geometry.topRow, 4);
        EXPECT_EQ(geometry.rowHeight, std::lround(RowHeight() / density));
        // The row under a release point, as the program computes it, is the list's own.
        const int row = 6;
        RECT item{};
        SendMessageW(Control(3), LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
        POINT p{2, item.top + 1};
        ClientToScreen(Control(3), &p);
        PostMessageW(Control(3), WM_RBUTTONUP, 0, MAKELPARAM(2, item.top + 1));
        Pump();
        ASSERT_FALSE(sink_.rightUps.empty());
        const Point up = sink_.rightUps.back();
        EXPECT_EQ((geometry.rowHeight * geometry.topRow + up.y - geometry.screenRect.y) / geometry.rowHeight, row);
        controls_->DestroyMacroControls();
    }
}

}  // namespace
}  // namespace zrv::macro_controls_test
