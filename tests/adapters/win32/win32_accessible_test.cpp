// The main window's elements through MSAA, read as a screen reader reads them: the client
// object of a window that answers WM_GETOBJECT, asked through oleacc in this process and by a
// separate client program.
#include "adapters/win32/win32_accessible.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "adapters/win32/wide_text.h"

namespace zrv::msaa_test {
namespace {

// RegisterClassExW's result is not checked, so each SetUp after the first uses the class that is
// already registered.
constexpr wchar_t kClassName[] = L"ZRV_Vantix.AccessibleTestWindow";
// The process's own, so that a client program finds this test's window and no other.
std::wstring Title() { return L"Halvex accessible test " + std::to_wstring(GetCurrentProcessId()); }
// A popup has no frame, so screen places are this point plus the client's own coordinates.
constexpr POINT kWindowAt{120, 80};

// Fields not given here keep the AccessibleElement defaults, such as unchecked and enabled.
AccessibleElement Element(Page table, int index, AccessibleRole role, std::string name, Rect rect) {
    AccessibleElement e;
    e.table = table;
    e.index = index;
    e.role = role;
    e.name = std::move(name);
    e.rect = rect;
    return e;
}

// A few of each role and state, in reading order.
std::vector<AccessibleElement> FixedElements() {
    // An element's MSAA child id is its place in this vector plus one; index is its place on its
    // page and takes no part in the child id.
    std::vector<AccessibleElement> elements = {
        Element(Page::Main, 0, AccessibleRole::PageTab, "MAIN", {0, 0, 60, 20}),
        Element(Page::Main, 1, AccessibleRole::PageTab, "LIGHTING", {60, 0, 60, 20}),
        Element(Page::Main, 7, AccessibleRole::PushButton, "Apply", {10, 30, 50, 21}),
        Element(Page::Main, 8, AccessibleRole::PushButton, "录制", {70, 30, 50, 21}),
        Element(Page::Main, 9, AccessibleRole::CheckBox, "Level 4 on", {10, 60, 15, 15}),
        Element(Page::Main, 10, AccessibleRole::CheckBox, "Level 3 on", {30, 60, 15, 15}),
        Element(Page::Main, 11, AccessibleRole::RadioButton, "Pointer speed 5", {10, 90, 15, 15}),
        Element(Page::Main, 12, AccessibleRole::RadioButton, "Pointer speed 6", {30, 90, 15, 15}),
        Element(Page::Main, 13, AccessibleRole::Slider, "Auto-fire interval: 50ms", {10, 120, 101, 9}),
    };
    elements[0].checked = true;   // the shown page's tab
    elements[2].pressed = true;   // held under the pointer
    elements[2].focused = true;   // and the keyboard's
    elements[3].disabled = true;  // while nothing can be recorded
    elements[4].checked = true;
    elements[6].checked = true;
    // Explicitly unchecked, for the radio button whose group holds a checked one.
    elements[7].checked = false;
    return elements;
}

// MSAA takes child ids as VT_I4 variants; 0 (CHILDID_SELF) is the client itself.
VARIANT Child(LONG id) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = id;
    return v;
}

// Takes ownership of the BSTR and frees it; a null BSTR gives an empty string.
std::string Text(BSTR text) {
    std::string utf8 = text ? Utf8FromWide(std::wstring_view(text, SysStringLen(text))) : std::string();
    SysFreeString(text);
    return utf8;
}

// Dispatches this thread's messages until done, or false after a bound far above the need.
bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Waits at most 10 ms for new input instead of spinning, then looks at done() again.
        if (!done()) MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// A top-level window that answers WM_GETOBJECT over the test's elements, as the main window does.
class Win32AccessibleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An apartment-threaded COM thread, so the calls of an MSAA client in another process
        // reach this thread through its messages.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Procedure;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
        // A popup has no frame: its client starts at its own place.
        window_ = CreateWindowExW(0, kClassName, Title().c_str(), WS_POPUP | WS_VISIBLE, kWindowAt.x, kWindowAt.y, 600, 400,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), this);
        ASSERT_NE(window_, nullptr);
        // AccessibleObjectFromWindow sends WM_GETOBJECT to the window, which Procedure answers.
        ASSERT_TRUE(
            SUCCEEDED(AccessibleObjectFromWindow(window_, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&client_))));
        ASSERT_NE(client_, nullptr);
    }
    void TearDown() override {
        // The client object is released before its window is destroyed and before COM is shut down
        // on this thread.
        if (client_) client_->Release();
        if (window_) DestroyWindow(window_);
        CoUninitialize();
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        // WM_NCCREATE comes before the other messages that matter here; any message arriving
        // before it finds no fixture and goes to DefWindowProcW.
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32AccessibleTest*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        // getObjects_ counts every ask, so a test can see that a second reader asked the window
        // again.
        if (message == WM_GETOBJECT && self) {
            ++self->getObjects_;
            return AnswerGetObject(window, wParam, lParam, self->Source());
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // The callbacks read elements_ and density_ at each call rather than copying them, so a test
    // can change the page or density between calls; a press only records the element.
    AccessibleWindowSource Source() {
        return {[this] { return elements_; }, [this] { return density_; },
                [this](const AccessibleElement& e) { pressed_.push_back(e); }};
    }

    LONG Role(LONG id) {
        VARIANT role;
        VariantInit(&role);
        // The helpers EXPECT S_OK and a VT_I4 result, and return the value even when a check
        // failed.
        EXPECT_EQ(client_->get_accRole(Child(id), &role), S_OK);
        EXPECT_EQ(role.vt, VT_I4);
        return role.lVal;
    }
    LONG State(LONG id) {
        VARIANT state;
        VariantInit(&state);
        EXPECT_EQ(client_->get_accState(Child(id), &state), S_OK);
        EXPECT_EQ(state.vt, VT_I4);
        return state.lVal;
    }
    std::string Name(LONG id) {
        BSTR name = nullptr;
        EXPECT_EQ(client_->get_accName(Child(id), &name), S_OK);
        return Text(name);
    }
    RECT Location(LONG id) {
        LONG x = 0, y = 0, width = 0, height = 0;
        EXPECT_EQ(client_->accLocation(&x, &y, &width, &height, Child(id)), S_OK);
        // accLocation gives a width and a height; they are turned into a RECT's right and bottom.
        return {x, y, x + width, y + height};
    }
    VARIANT HitTest(LONG x, LONG y) {
        VARIANT hit;
        VariantInit(&hit);
        // The HRESULT is not checked; callers read the variant's type, which stays VT_EMPTY when
        // nothing was hit.
        client_->accHitTest(x, y, &hit);
        return hit;
    }

    // Each test starts from the fixed page at density 1, with nothing pressed.
    std::vector<AccessibleElement> elements_ = FixedElements();
    double density_ = 1.0;
    std::vector<AccessibleElement> pressed_;
    int getObjects_ = 0;
    HWND window_ = nullptr;
    IAccessible* client_ = nullptr;
};

TEST_F(Win32AccessibleTest, TheClientIsNamedByTheTitleAndHoldsTheElementsAsSimpleChildren) {
    EXPECT_EQ(Role(CHILDID_SELF), ROLE_SYSTEM_CLIENT);
    EXPECT_EQ(Name(CHILDID_SELF), Utf8FromWide(Title()));
    EXPECT_TRUE(State(CHILDID_SELF) & STATE_SYSTEM_FOCUSABLE);
    LONG count = 0;
    ASSERT_EQ(client_->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, static_cast<LONG>(elements_.size()));

    // The parent is the system's object of the window itself, which is how a reader finds
    // the window of the client.
    IDispatch* parent = nullptr;
    ASSERT_EQ(client_->get_accParent(&parent), S_OK);
    ASSERT_NE(parent, nullptr);
    IOleWindow* parentWindow = nullptr;
    ASSERT_EQ(parent->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&parentWindow)), S_OK);
    HWND handle = nullptr;
    EXPECT_EQ(parentWindow->GetWindow(&handle), S_OK);
    EXPECT_EQ(handle, window_);
    parentWindow->Release();
    parent->Release();
    handle = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(client_, &handle), S_OK);
    EXPECT_EQ(handle, window_);

    // The elements have no objects of their own; outside 1..n there is nothing.
    IDispatch* child = reinterpret_cast<IDispatch*>(1);
    // S_FALSE with null is how MSAA reports a simple element that has no object of its own.
    EXPECT_EQ(client_->get_accChild(Child(3), &child), S_FALSE);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(client_->get_accChild(Child(count + 1), &child), E_INVALIDARG);
    BSTR name = nullptr;
    // −1 is no child id at all; count + 1 is one past the last.
    EXPECT_EQ(client_->get_accName(Child(-1), &name), E_INVALIDARG);
    EXPECT_EQ(client_->get_accName(Child(count + 1), &name), E_INVALIDARG);

    // The same queries through the interfaces COM hands out for each of the three.
    for (const IID& iid : {IID_IUnknown, IID_IDispatch, IID_IAccessible}) {
        IUnknown* same = nullptr;
        EXPECT_EQ(client_->QueryInterface(iid, reinterpret_cast<void**>(&same)), S_OK);
        if (same) same->Release();
    }
    IUnknown* none = nullptr;
    // Interfaces other than these three are refused.
    EXPECT_EQ(client_->QueryInterface(IID_IStream, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
}

TEST_F(Win32AccessibleTest, EachElementTellsItsNameRoleAndStatesAsTheLinuxBuildDoes) {
    // Every element is focusable, so F is part of every expected state.
    constexpr LONG F = STATE_SYSTEM_FOCUSABLE;
    const struct {
        LONG role;
        LONG state;
    } expected[] = {
        {ROLE_SYSTEM_PAGETAB, F | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_CHECKED | STATE_SYSTEM_SELECTED},
        {ROLE_SYSTEM_PAGETAB, F | STATE_SYSTEM_SELECTABLE},
        {ROLE_SYSTEM_PUSHBUTTON, F | STATE_SYSTEM_PRESSED | STATE_SYSTEM_FOCUSED},
        {ROLE_SYSTEM_PUSHBUTTON, F | STATE_SYSTEM_UNAVAILABLE},
        {ROLE_SYSTEM_CHECKBUTTON, F | STATE_SYSTEM_CHECKED},
        {ROLE_SYSTEM_CHECKBUTTON, F},
        {ROLE_SYSTEM_RADIOBUTTON, F | STATE_SYSTEM_CHECKED},
        {ROLE_SYSTEM_RADIOBUTTON, F},
        {ROLE_SYSTEM_SLIDER, F},
    };
    ASSERT_EQ(std::size(expected), elements_.size());
    for (size_t i = 0; i < elements_.size(); ++i) {
        SCOPED_TRACE(elements_[i].name);
        // The child id is the element's place in the list plus one.
        const LONG id = static_cast<LONG>(i) + 1;
        EXPECT_EQ(Name(id), elements_[i].name);
        EXPECT_EQ(Role(id), expected[i].role);
        EXPECT_EQ(State(id), expected[i].state);
        BSTR action = nullptr;
        const HRESULT hr = client_->get_accDefaultAction(Child(id), &action);
        // As on Linux, a disabled element offers no press.
        EXPECT_EQ(Text(action), elements_[i].disabled ? "" : "Press");
        // A disabled element gives S_FALSE and no text; every other one gives S_OK with "Press".
        EXPECT_EQ(hr, elements_[i].disabled ? S_FALSE : S_OK);
    }
    // Only a choice is ever checked, whatever the element says.
    elements_[2].checked = true;
    // Child 3 is the "Apply" push button, whose role has no checked state.
    EXPECT_FALSE(State(3) & STATE_SYSTEM_CHECKED);

    // The focus is the focused element's child id.
    VARIANT focus;
    VariantInit(&focus);
    ASSERT_EQ(client_->get_accFocus(&focus), S_OK);
    EXPECT_EQ(focus.vt, VT_I4);
    // Child 3 is elements_[2], the only focused element.
    EXPECT_EQ(focus.lVal, 3);
}

TEST_F(Win32AccessibleTest, PlacesAreInPhysicalScreenPixelsAndTheHitTestFindsEachElement) {
    for (const double density : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(density);
        density_ = density;
        for (size_t i = 0; i < elements_.size(); ++i) {
            SCOPED_TRACE(elements_[i].name);
            const Rect& r = elements_[i].rect;
            const LONG id = static_cast<LONG>(i) + 1;
            const RECT at = Location(id);
            // The layout rectangle is scaled by density with std::lround, then offset by the
            // window's place. At 1.5, the slider's x 10 gives 15, and its right edge 10 + 101 =
            // 111 gives 166.5, which rounds to 167.
            const auto scaled = [density](int v) { return static_cast<LONG>(std::lround(v * density)); };
            EXPECT_EQ(at.left, kWindowAt.x + scaled(r.x));
            EXPECT_EQ(at.top, kWindowAt.y + scaled(r.y));
            EXPECT_EQ(at.right, kWindowAt.x + scaled(r.x + r.width));
            EXPECT_EQ(at.bottom, kWindowAt.y + scaled(r.y + r.height));
            // The centre of the reported rectangle has to hit the same child.
            const VARIANT hit = HitTest((at.left + at.right) / 2, (at.top + at.bottom) / 2);
            EXPECT_EQ(hit.vt, VT_I4);
            EXPECT_EQ(hit.lVal, id);
        }
        // The client between the elements is the client itself; outside it, nothing.
        EXPECT_EQ(HitTest(kWindowAt.x + 590, kWindowAt.y + 390).lVal, CHILDID_SELF);
        // Left of the window, the hit test reports nothing: VT_EMPTY.
        EXPECT_EQ(HitTest(kWindowAt.x - 5, kWindowAt.y).vt, VT_EMPTY);
    }
    const RECT client = Location(CHILDID_SELF);
    EXPECT_EQ(client.left, kWindowAt.x);
    EXPECT_EQ(client.top, kWindowAt.y);
    EXPECT_EQ(client.right - client.left, 600);
    EXPECT_EQ(client.bottom - client.top, 400);
}

TEST_F(Win32AccessibleTest, TheDefaultActionPressesTheSameElementWhenTheLoopRuns) {
    // Child 8 is elements_[7], "Pointer speed 6".
    ASSERT_EQ(client_->accDoDefaultAction(Child(8)), S_OK);
    // The reader's call returns before the press: a press may open a modal dialog.
    EXPECT_TRUE(pressed_.empty());
    // The page changes before the loop runs: the element pressed is the one asked for, where it is now.
    const AccessibleElement asked = elements_[7];
    // After this insert, "EN" is child 1 and the asked element has moved to child 9.
    elements_.insert(elements_.begin(), Element(Page::Color, 3, AccessibleRole::RadioButton, "EN", {0, 200, 10, 10}));
    ASSERT_TRUE(PumpUntil([&] { return !pressed_.empty(); }));
    ASSERT_EQ(pressed_.size(), 1u);
    EXPECT_EQ(pressed_[0], asked);

    // A disabled element has no press; a child id out of range is refused.
    EXPECT_EQ(client_->accDoDefaultAction(Child(5)), DISP_E_MEMBERNOTFOUND);
    // The client itself has no default action.
    EXPECT_EQ(client_->accDoDefaultAction(Child(CHILDID_SELF)), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(client_->accDoDefaultAction(Child(99)), E_INVALIDARG);
    // Child 1 is now "EN", so the second press records it.
    ASSERT_EQ(client_->accDoDefaultAction(Child(1)), S_OK);
    ASSERT_TRUE(PumpUntil([&] { return pressed_.size() == 2; }));
    EXPECT_EQ(pressed_[1].name, "EN");
}

TEST_F(Win32AccessibleTest, AChangedPageIsSeenAtTheNextCallAndNavigationFollowsIt) {
    // A whole new page, shorter than the first; the next call counts only these two.
    elements_ = {Element(Page::Color, 0, AccessibleRole::PageTab, "灯光设置", {0, 0, 60, 20}),
                 Element(Page::Color, 5, AccessibleRole::RadioButton, "慢速循环", {10, 40, 15, 15})};
    elements_[1].checked = true;
    LONG count = 0;
    ASSERT_EQ(client_->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Name(1), "灯光设置");
    EXPECT_EQ(Role(2), ROLE_SYSTEM_RADIOBUTTON);
    EXPECT_TRUE(State(2) & STATE_SYSTEM_CHECKED);
    BSTR name = nullptr;
    // Child 3 is past the end of the two-element page.
    EXPECT_EQ(client_->get_accName(Child(3), &name), E_INVALIDARG);

    // FIRSTCHILD and LASTCHILD go from the client to its ends, and NEXT and PREVIOUS move between
    // siblings. Going past either end, or asking a simple element for its first child, gives
    // S_FALSE and VT_EMPTY.
    const struct {
        LONG direction;
        LONG from;
        VARTYPE vt;
        LONG to;
    } cases[] = {
        {NAVDIR_FIRSTCHILD, CHILDID_SELF, VT_I4, 1},
        {NAVDIR_LASTCHILD, CHILDID_SELF, VT_I4, 2},
        {NAVDIR_NEXT, 1, VT_I4, 2},
        {NAVDIR_PREVIOUS, 2, VT_I4, 1},
        {NAVDIR_NEXT, 2, VT_EMPTY, 0},
        {NAVDIR_PREVIOUS, 1, VT_EMPTY, 0},
        {NAVDIR_FIRSTCHILD, 1, VT_EMPTY, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + " from " + std::to_string(c.from));
        VARIANT end;
        VariantInit(&end);
        const HRESULT hr = client_->accNavigate(c.direction, Child(c.from), &end);
        EXPECT_EQ(hr, c.vt == VT_I4 ? S_OK : S_FALSE);
        EXPECT_EQ(end.vt, c.vt);
        if (c.vt == VT_I4) {
            EXPECT_EQ(end.lVal, c.to);
        }
    }

    // An empty page has no children to go to.
    elements_.clear();
    VARIANT end;
    VariantInit(&end);
    EXPECT_EQ(client_->accNavigate(NAVDIR_FIRSTCHILD, Child(CHILDID_SELF), &end), S_FALSE);
    EXPECT_EQ(end.vt, VT_EMPTY);
}

TEST_F(Win32AccessibleTest, AReaderHoldingTheObjectOfADestroyedWindowIsToldItIsGone) {
    ASSERT_TRUE(DestroyWindow(window_));
    window_ = nullptr;
    LONG count = -1;
    // The object outlives its window, but every call on it fails as not connected, and nothing
    // reaches the press callback.
    EXPECT_EQ(client_->get_accChildCount(&count), CO_E_OBJNOTCONNECTED);
    BSTR name = nullptr;
    EXPECT_EQ(client_->get_accName(Child(1), &name), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(client_->accDoDefaultAction(Child(1)), CO_E_OBJNOTCONNECTED);
    EXPECT_TRUE(pressed_.empty());
}

TEST_F(Win32AccessibleTest, OtherObjectsAreTheSystemsAndEachAskGetsAnAnswer) {
    // The window's own object is the system's (it knows its window), not ours.
    const int before = getObjects_;
    IAccessible* window = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window_, OBJID_WINDOW, IID_IAccessible, reinterpret_cast<void**>(&window)), S_OK);
    IOleWindow* system = nullptr;
    EXPECT_EQ(window->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&system)), S_OK);
    if (system) system->Release();
    window->Release();
    // Our client object has no IOleWindow, unlike the system's window object above.
    EXPECT_EQ(client_->QueryInterface(IID_IOleWindow, reinterpret_cast<void**>(&system)), E_NOINTERFACE);
    // A second reader gets an object of its own that answers the same.
    IAccessible* second = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(window_, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&second)), S_OK);
    // A second AccessibleObjectFromWindow asks the window again through WM_GETOBJECT.
    EXPECT_GT(getObjects_, before);
    LONG count = 0;
    EXPECT_EQ(second->get_accChildCount(&count), S_OK);
    EXPECT_EQ(count, static_cast<LONG>(elements_.size()));
    second->Release();
    // The first reader's object keeps answering after the second is released.
    EXPECT_EQ(Name(1), "MAIN");
}

// The MSAA client program run against this process's window, this thread answering its
// calls meanwhile: its output lines, or nullopt when it failed.
std::optional<std::vector<std::string>> RunClient(const std::vector<std::wstring>& args) {
    std::wstring path(MAX_PATH, L'\0');
    // The length returned by GetModuleFileNameW trims the buffer to the path actually written.
    path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    // The client program is looked for in the same folder as the test executable.
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + L"zrv_msaa_client.exe";
    std::wstring line = L"\"" + path + L"\"";
    // Every argument is quoted, so a title with spaces arrives as one argument.
    for (const std::wstring& arg : args) line += L" \"" + arg + L"\"";
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherited, 0)) return std::nullopt;
    // Only the write end is inherited, so the child holds no copy of the end this process reads.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started =
        CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // The parent's copy of the write end is closed, so only the child holds it.
    CloseHandle(write);
    if (!started) {
        ADD_FAILURE() << "cannot start " << Utf8FromWide(path);
        CloseHandle(read);
        return std::nullopt;
    }
    std::string out;
    // Reads only what PeekNamedPipe reports as waiting, so ReadFile never blocks the thread that
    // must keep answering the client's calls; emptying the pipe as it goes also keeps the child's
    // writes from filling it and stalling.
    const auto drain = [&] {
        DWORD available = 0;
        while (PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr) && available > 0) {
            char chunk[4096];
            DWORD got = 0;
            if (!ReadFile(read, chunk, std::min<DWORD>(available, sizeof chunk), &got, nullptr) || got == 0) return;
            out.append(chunk, got);
        }
    };
    // Its calls come back to this thread's window: the wait dispatches them.
    const bool exited = PumpUntil([&] {
        drain();
        return WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
    });
    drain();
    // If the process has not exited, its exit code is not 0, so the result is nullopt either way.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    // A client still running when the bound passes is terminated, so the test does not hang.
    if (!exited) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    CloseHandle(read);
    if (!exited || code != 0) return std::nullopt;
    std::vector<std::string> lines;
    // Splits at each '\n'; text after the last newline is dropped.
    for (size_t start = 0, end = 0; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(out.substr(start, end - start));
    return lines;
}

TEST_F(Win32AccessibleTest, AnotherProgramReadsTheElementsThroughAccessibleObjectFromWindowAndPressesOne) {
    // One line per element in child order: role, name and comma-separated states, separated by
    // tabs.
    const std::vector<std::string> expected = {
        "tab\tMAIN\tchecked,selected",        "tab\tLIGHTING\t",
        "button\tApply\tpressed,focused",     "button\t录制\tunavailable",
        "check\tLevel 4 on\tchecked",         "check\tLevel 3 on\t",
        "radio\tPointer speed 5\tchecked",    "radio\tPointer speed 6\t",
        "slider\tAuto-fire interval: 50ms\t",
    };
    EXPECT_EQ(RunClient({Title(), L"list"}), expected);

    // The client presses by name. The press itself runs only when this thread's messages run, so
    // the pump is needed afterwards.
    ASSERT_TRUE(RunClient({Title(), L"press", L"Pointer speed 6"}));
    ASSERT_TRUE(PumpUntil([&] { return !pressed_.empty(); }));
    EXPECT_EQ(pressed_[0], elements_[7]);
    EXPECT_EQ(pressed_.size(), 1u);
}

// What the window tells listening readers, seen through an event hook as a reader sees it.
struct SeenEvent {
    DWORD event;
    HWND window;
    LONG object;
    LONG child;
    bool operator==(const SeenEvent&) const = default;
};
// A WinEvent callback takes no user data, so the test hands its list over through this global and
// clears it after unhooking.
std::vector<SeenEvent>* seenEvents = nullptr;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    // Only the events of client objects are kept, leaving out those the system raises for other
    // objects.
    if (seenEvents && object == OBJID_CLIENT) seenEvents->push_back({event, window, object, child});
}

TEST_F(Win32AccessibleTest, EventsNameTheElementByItsChildIdAndTheReorderTheClient) {
    std::vector<SeenEvent> seen;
    seenEvents = &seen;
    // The range from REORDER to NAMECHANGE covers the state, focus and reorder events. An
    // out-of-context hook on this process is called through this thread's messages, hence the
    // pump.
    const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_REORDER, EVENT_OBJECT_NAMECHANGE, nullptr, OnWinEvent,
                                               GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr);
    // The element's place in the list is given, and the event carries child id place + 1: 2 gives
    // 3, and −1 gives CHILDID_SELF.
    NotifyAccessibleEvent(window_, EVENT_OBJECT_STATECHANGE, 2);
    NotifyAccessibleEvent(window_, EVENT_OBJECT_REORDER, -1);
    EXPECT_TRUE(PumpUntil([&] { return seen.size() >= 2; }));
    UnhookWinEvent(hook);
    seenEvents = nullptr;
    const std::vector<SeenEvent> expected = {{EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, 3},
                                             {EVENT_OBJECT_REORDER, window_, OBJID_CLIENT, CHILDID_SELF}};
    EXPECT_EQ(seen, expected);
}

TEST(Win32AccessibleEventsTest, EachChangeBetweenTwoPagesIsTheEventAReaderExpects) {
    const std::vector<AccessibleElement> page = FixedElements();
    // Each case's page is the fixed one with a single change applied.
    const auto with = [&](const std::function<void(std::vector<AccessibleElement>&)>& change) {
        std::vector<AccessibleElement> now = page;
        change(now);
        return now;
    };
    const struct {
        const char* what;
        std::vector<AccessibleElement> now;
        // Each event names the element's place in the list, or −1 for the whole client.
        std::vector<AccessibleWinEvent> events;
    } cases[] = {
        {"nothing changed", page, {}},
        {"a check toggled", with([](auto& e) { e[5].checked = true; }), {{EVENT_OBJECT_STATECHANGE, 5}}},
        {"the focus moved on",
         with([](auto& e) {
             e[2].focused = false;
             e[3].focused = true;
         }),
         {{EVENT_OBJECT_STATECHANGE, 2}, {EVENT_OBJECT_FOCUS, 3}, {EVENT_OBJECT_STATECHANGE, 3}}},
        {"renamed and focused at once",
         with([](auto& e) {
             e[8].name = "Auto-fire interval: 60ms";
             e[8].focused = true;
         }),
         {{EVENT_OBJECT_NAMECHANGE, 8}, {EVENT_OBJECT_FOCUS, 8}, {EVENT_OBJECT_STATECHANGE, 8}}},
        {"another page, its first element focused",
         with([](auto& e) {
             e.resize(2);
             e.push_back(Element(Page::Color, 4, AccessibleRole::RadioButton, "Slow cycle", {}));
             e.back().focused = true;
         }),
         {{EVENT_OBJECT_REORDER, -1}, {EVENT_OBJECT_FOCUS, 2}}},
        {"the same elements in another order", with([](auto& e) { std::swap(e[4], e[5]); }), {{EVENT_OBJECT_REORDER, -1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AccessibleWinEvents(page, c.now), c.events);
    }
}

}  // namespace
}  // namespace zrv::msaa_test
