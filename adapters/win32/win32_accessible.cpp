/*
 * Answers WM_GETOBJECT for a window's client area with an IAccessible whose children are the
 * elements the window's source lists, and turns changes between two element lists into WinEvents.
 * Each object asks the source afresh on every call and maps child id n to element n - 1, so ids
 * are positions in the current list. A window property holds a connection token, set on the first
 * request. Objects compare it with their own and answer CO_E_OBJNOTCONNECTED once the window is
 * gone or holds another token. Presses are queued on a thread timer and run from the message loop,
 * where the element is looked up again by table and index.
 */
#include "adapters/win32/win32_accessible.h"

#include <oleacc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "adapters/win32/wide_text.h"
#include "skin/accessible_change.h"

namespace zrv {
namespace {

// The window's connection: its objects answer while the window holds the same value here. A
// destroyed window's handle, or the same handle given to a later window, holds none or another.
constexpr wchar_t kConnectionProperty[] = L"ZRV_Vantix.AccessibleConnection";
// The action's name as the Linux build gives it to AT-SPI, so both systems' readers say the same.
constexpr wchar_t kPressAction[] = L"Press";

// Tokens start at 1 and only grow, so none is null, which GetPropW returns for a window without
// the property.
HANDLE NewConnection() {
    static std::atomic<uintptr_t> next{1};
    return reinterpret_cast<HANDLE>(next.fetch_add(1));  // NOLINT: a token, never dereferenced
}

// COM is joined once per thread and left joined for the thread's life: the objects handed out
// live in this thread's apartment as long as any reader holds them.
void JoinCom() {
    // A failed join is not retried; the flag exists only to run the join once per thread.
    thread_local const bool joined = [] {
        const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        return SUCCEEDED(hr);
    }();
    static_cast<void>(joined);
}

// PushButton, and any value not listed, maps to a push button.
LONG RoleOf(AccessibleRole role) {
    switch (role) {
    case AccessibleRole::PageTab: return ROLE_SYSTEM_PAGETAB;
    case AccessibleRole::CheckBox: return ROLE_SYSTEM_CHECKBUTTON;
    case AccessibleRole::RadioButton: return ROLE_SYSTEM_RADIOBUTTON;
    case AccessibleRole::Slider: return ROLE_SYSTEM_SLIDER;
    case AccessibleRole::PushButton: break;
    }
    return ROLE_SYSTEM_PUSHBUTTON;
}

// The same states the Linux build tells: checked only on a choice, a page tab selected when
// its page is shown.
LONG StateOf(const AccessibleElement& element) {
    // Every element is focusable. A checked page tab that has focus gives FOCUSABLE | FOCUSED |
    // CHECKED | SELECTABLE | SELECTED.
    LONG state = STATE_SYSTEM_FOCUSABLE;
    if (element.focused) state |= STATE_SYSTEM_FOCUSED;
    if (element.disabled) state |= STATE_SYSTEM_UNAVAILABLE;
    if (element.pressed) state |= STATE_SYSTEM_PRESSED;
    const bool tab = element.role == AccessibleRole::PageTab;
    const bool choice = tab || element.role == AccessibleRole::CheckBox || element.role == AccessibleRole::RadioButton;
    if (choice && element.checked) state |= STATE_SYSTEM_CHECKED;
    if (tab) state |= STATE_SYSTEM_SELECTABLE;
    if (tab && element.checked) state |= STATE_SYSTEM_SELECTED;
    return state;
}

// Length-counted, so embedded nulls are kept.
BSTR BstrOf(const std::wstring& text) { return SysAllocStringLen(text.data(), static_cast<UINT>(text.size())); }

// Child ids, roles and states all go back as VT_I4.
void SetChild(VARIANT* out, LONG id) {
    out->vt = VT_I4;
    out->lVal = id;
}

// S_FALSE with VT_EMPTY tells the reader there is nothing, without an error.
HRESULT None(VARIANT* out) {
    out->vt = VT_EMPTY;
    return S_FALSE;
}

// Presses wait for the window's message loop: the reader's call returns at once, even when the
// press opens a modal dialog.
std::map<UINT_PTR, std::function<void()>>& PendingPresses() {
    // Per thread, because a thread timer fires only on the thread that set it.
    thread_local std::map<UINT_PTR, std::function<void()>> pending;
    return pending;
}

void CALLBACK RunPendingPress(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
    // Killed before the press runs, so a press that pumps messages, such as a modal dialog, does
    // not fire again.
    KillTimer(nullptr, id);
    auto& pending = PendingPresses();
    const auto it = pending.find(id);
    if (it == pending.end()) return;
    // Moved out and erased before it runs, so a press that queues another press does not disturb
    // this entry.
    const std::function<void()> press = std::move(it->second);
    pending.erase(it);
    press();
}

bool PressLater(std::function<void()> press) {
    // A zero elapse fires the timer at the message loop's next timer check; its id keys the press.
    const UINT_PTR id = SetTimer(nullptr, 0, 0, RunPendingPress);
    if (id == 0) return false;
    PendingPresses()[id] = std::move(press);
    return true;
}

// The client area of the window: the shown page's elements as simple children, 1 to n in
// the elements' order, asked of the source at each call.
class ClientAccessible final : public IAccessible {
public:
    // The source is copied into a shared object so that queued presses can keep it after this
    // object is freed.
    ClientAccessible(HWND window, HANDLE connection, const AccessibleWindowSource& source)
        : window_(window), connection_(connection), source_(std::make_shared<const AccessibleWindowSource>(source)) {}

    ClientAccessible(const ClientAccessible&) = delete;
    ClientAccessible& operator=(const ClientAccessible&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_POINTER;
        // All three interfaces resolve to the same pointer, because IAccessible derives from
        // IDispatch, which derives from IUnknown.
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        // The destructor is private, so the last Release is the only way the object is freed.
        if (left == 0) delete this;
        return left;
    }

    // Readers use the interface's own methods; nothing goes by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!Connected()) return CO_E_OBJNOTCONNECTED;
        // The parent is the system's standard object for the window itself.
        return CreateStdAccessibleObject(window_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));  // NOLINT
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override {
        if (!count) return E_POINTER;
        if (!Connected()) return CO_E_OBJNOTCONNECTED;
        *count = static_cast<LONG>(source_->elements().size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
        if (!child) return E_POINTER;
        *child = nullptr;
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        // The elements have no objects of their own; a reader asks this one about them.
        return target.Element() ? S_FALSE : E_INVALIDARG;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
        if (!name) return E_POINTER;
        *name = nullptr;
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        if (target.Element()) {
            *name = BstrOf(WideFromUtf8(target.Element()->name));
            return S_OK;
        }
        // The client's own name is the window title. The buffer leaves room for the null that
        // GetWindowTextW writes and is then cut to the characters copied.
        std::wstring title(static_cast<size_t>(GetWindowTextLengthW(window_)) + 1, L'\0');
        title.resize(static_cast<size_t>(GetWindowTextW(window_, title.data(), static_cast<int>(title.size()))));
        *name = BstrOf(title);
        return S_OK;
    }

    // Value, description, help and shortcut are never given; DISP_E_MEMBERNOTFOUND tells the
    // reader the property is not supported.
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override { return NoText(value); }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR* description) override { return NoText(description); }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override { return NoText(help); }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override { return NoText(shortcut); }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, LONG* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return DISP_E_MEMBERNOTFOUND;
    }

    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
        if (!role) return E_POINTER;
        VariantInit(role);
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        // The client reports ROLE_SYSTEM_CLIENT; an element reports its mapped role.
        SetChild(role, target.Element() ? RoleOf(target.Element()->role) : ROLE_SYSTEM_CLIENT);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
        if (!state) return E_POINTER;
        VariantInit(state);
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        if (target.Element()) {
            SetChild(state, StateOf(*target.Element()));
            return S_OK;
        }
        // The client is focusable, focused when the window has the keyboard focus, and invisible
        // while the window is hidden.
        LONG own = STATE_SYSTEM_FOCUSABLE;
        if (GetFocus() == window_) own |= STATE_SYSTEM_FOCUSED;
        if (!IsWindowVisible(window_)) own |= STATE_SYSTEM_INVISIBLE;
        SetChild(state, own);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        VariantInit(focus);
        if (!Connected()) return CO_E_OBJNOTCONNECTED;
        const std::vector<AccessibleElement> elements = source_->elements();
        // The first focused element wins, as child id position + 1: the element at index 2 is
        // child 3.
        const auto it = std::find_if(elements.begin(), elements.end(), [](const auto& e) { return e.focused; });
        if (it != elements.end()) {
            SetChild(focus, static_cast<LONG>(it - elements.begin()) + 1);
            return S_OK;
        }
        // Neither an element nor the window has the focus, so nothing is reported.
        if (GetFocus() != window_) return None(focus);
        SetChild(focus, CHILDID_SELF);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        VariantInit(selection);
        // No selection is ever reported.
        return Connected() ? None(selection) : CO_E_OBJNOTCONNECTED;
    }

    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
        if (!action) return E_POINTER;
        *action = nullptr;
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        // As on Linux, a disabled element offers no press.
        if (!target.Element() || target.Element()->disabled) return S_FALSE;
        *action = SysAllocString(kPressAction);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accSelect(LONG, VARIANT) override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT id) override {
        if (!left || !top || !width || !height) return E_POINTER;
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        RECT r{};
        if (target.Element()) {
            r = ScreenRectOf(target.Element()->rect);
        } else {
            GetClientRect(window_, &r);
            // Converts both corners of the client rectangle to screen coordinates.
            MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&r), 2);  // NOLINT: a RECT is two POINTs
        }
        *left = r.left;
        *top = r.top;
        *width = r.right - r.left;
        *height = r.bottom - r.top;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        VariantInit(end);
        const Target target = TargetOf(start);
        if (target.error != S_OK) return target.error;
        const LONG count = static_cast<LONG>(target.elements.size());
        if (!target.Element()) {
            if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
                if (count == 0) return None(end);
                // With three elements, FIRSTCHILD gives 1 and LASTCHILD gives 3; with none,
                // nothing.
                SetChild(end, direction == NAVDIR_FIRSTCHILD ? 1 : count);
                return S_OK;
            }
            // The client's own neighbours are the window's: the system's client object knows them.
            IAccessible* standard = nullptr;
            if (FAILED(CreateStdAccessibleObject(window_, OBJID_CLIENT, IID_IAccessible,
                                                 reinterpret_cast<void**>(&standard))))  // NOLINT: the system's out pointer
                return None(end);
            // The standard client object is asked with the same start, CHILDID_SELF, and its
            // answer is passed on.
            const HRESULT hr = standard->accNavigate(direction, start, end);
            standard->Release();
            return hr;
        }
        // A valid child id here, since TargetOf has checked it.
        const LONG from = start.lVal;
        LONG to = 0;
        // NEXT from child 3 of 3 gives 4, which the range check below turns into nothing.
        if (direction == NAVDIR_NEXT) to = from + 1;
        else if (direction == NAVDIR_PREVIOUS) to = from - 1;
        else if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) return None(end);
        else return DISP_E_MEMBERNOTFOUND;
        if (to < 1 || to > count) return None(end);
        SetChild(end, to);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* hit) override {
        if (!hit) return E_POINTER;
        VariantInit(hit);
        if (!Connected()) return CO_E_OBJNOTCONNECTED;
        RECT client{};
        GetClientRect(window_, &client);
        MapWindowPoints(window_, nullptr, reinterpret_cast<POINT*>(&client), 2);  // NOLINT: a RECT is two POINTs
        const POINT p{x, y};
        // A point outside the client area is not this object's, so nothing is reported.
        if (!PtInRect(&client, p)) return None(hit);
        const std::vector<AccessibleElement> elements = source_->elements();
        // Elements are tried in list order, so where rectangles overlap the earlier element wins.
        for (size_t i = 0; i < elements.size(); ++i) {
            const RECT r = ScreenRectOf(elements[i].rect);
            if (PtInRect(&r, p)) {
                SetChild(hit, static_cast<LONG>(i) + 1);
                return S_OK;
            }
        }
        // Inside the client area but on no element: the client itself.
        SetChild(hit, CHILDID_SELF);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
        const Target target = TargetOf(id);
        if (target.error != S_OK) return target.error;
        // Only an enabled element can be pressed.
        if (!target.Element() || target.Element()->disabled) return DISP_E_MEMBERNOTFOUND;
        // The element is found again when the press runs: the page may have changed meanwhile.
        const Page table = target.Element()->table;
        const int index = target.Element()->index;
        // The lambda copies the window, token and shared source rather than this, so it stays
        // valid after the object is released.
        const bool queued = PressLater([window = window_, connection = connection_, source = source_, table, index] {
            // A closed window, or a later window reusing the handle, drops the press.
            if (!IsWindow(window) || GetPropW(window, kConnectionProperty) != connection) return;
            const std::vector<AccessibleElement> elements = source->elements();
            const auto it = std::find_if(elements.begin(), elements.end(),
                                         [&](const auto& e) { return e.table == table && e.index == index; });
            // An element that is gone or became disabled by then is not pressed.
            if (it != elements.end() && !it->disabled) source->press(*it);
        });
        // E_FAIL only when no timer could be set.
        return queued ? S_OK : E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    ~ClientAccessible() = default;

    // What a child id names: the client itself (element null) or one of the current elements.
    struct Target {
        HRESULT error = S_OK;
        // One snapshot of the list per call, so the element and the count agree within that call.
        std::vector<AccessibleElement> elements;
        int position = -1;  // in elements; -1 for the client

        // The pointer points into this Target's own copy and is valid while the Target lives.
        const AccessibleElement* Element() const { return position < 0 ? nullptr : &elements[static_cast<size_t>(position)]; }
    };

    Target TargetOf(const VARIANT& id) const {
        Target target;
        if (!Connected()) {
            target.error = CO_E_OBJNOTCONNECTED;
            return target;
        }
        // Any child id that is not VT_I4 gets E_INVALIDARG.
        if (id.vt != VT_I4) {
            target.error = E_INVALIDARG;
            return target;
        }
        target.elements = source_->elements();
        // CHILDID_SELF names the client.
        if (id.lVal == CHILDID_SELF) return target;
        // Ids 1 to n map to elements 0 to n - 1: with two elements, id 3 gives E_INVALIDARG.
        if (id.lVal < 1 || id.lVal > static_cast<LONG>(target.elements.size())) {
            target.error = E_INVALIDARG;
            return target;
        }
        target.position = static_cast<int>(id.lVal) - 1;
        return target;
    }

    // Connected only while the handle is still a window and that window holds this object's token.
    bool Connected() const { return IsWindow(window_) && GetPropW(window_, kConnectionProperty) == connection_; }

    HRESULT NoText(BSTR* text) const {
        if (!text) return E_POINTER;
        *text = nullptr;
        return Connected() ? DISP_E_MEMBERNOTFOUND : CO_E_OBJNOTCONNECTED;
    }

    // An element's rectangle in physical screen pixels: the client's origin plus the layout
    // rectangle at the window's density, its edges rounded as the page is painted.
    RECT ScreenRectOf(const Rect& r) const {
        POINT origin{0, 0};
        ClientToScreen(window_, &origin);
        // Without a density function, layout pixels count as physical pixels.
        const double density = source_->density ? source_->density() : 1.0;
        // Each edge is rounded on its own. At density 1.5, x = 1 and width 2 give left lround(1.5)
        // = 2 and right lround(4.5) = 5.
        const auto at = [density](int32_t v) { return static_cast<LONG>(std::lround(v * density)); };
        return {origin.x + at(r.x), origin.y + at(r.y), origin.x + at(r.x + r.width), origin.y + at(r.y + r.height)};
    }

    HWND window_;
    // The token the window held when this object was made.
    HANDLE connection_;
    std::shared_ptr<const AccessibleWindowSource> source_;
    // Starts at 1 for the reference that AnswerGetObject holds.
    std::atomic<ULONG> references_{1};
};

int PositionOf(const std::vector<AccessibleElement>& elements, Page table, int index) {
    const auto it =
        std::find_if(elements.begin(), elements.end(), [&](const auto& e) { return e.table == table && e.index == index; });
    // Gives elements.size() when nothing matches.
    return static_cast<int>(it - elements.begin());
}

}  // namespace

// Only the client object of a window whose source lists elements is answered here; every other
// request goes to the system's default handling.
LRESULT AnswerGetObject(HWND window, WPARAM wParam, LPARAM lParam, const AccessibleWindowSource& source) {
    // The object id travels in the low 32 bits.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT) || !source.elements)
        return DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
    // Joined before LresultFromObject, which needs COM on this thread.
    JoinCom();
    HANDLE connection = GetPropW(window, kConnectionProperty);
    // The token is made on the first request and kept on the window, so every object handed out
    // for this window shares it.
    if (!connection) {
        connection = NewConnection();
        // Without the property no object could ever count as connected, so the default answer is
        // given instead.
        if (!SetPropW(window, kConnectionProperty, connection)) return DefWindowProcW(window, WM_GETOBJECT, wParam, lParam);
    }
    auto* object = new ClientAccessible(window, connection, source);
    const LRESULT result = LresultFromObject(IID_IAccessible, wParam, object);
    // LresultFromObject takes its own reference, so dropping the creation reference leaves the
    // reader's as the only one.
    object->Release();
    return result;
}

void NotifyAccessibleEvent(HWND window, DWORD event, int index) {
    // Index 2 is announced as child 3; a negative index names the client.
    NotifyWinEvent(event, window, OBJID_CLIENT, index < 0 ? CHILDID_SELF : index + 1);
}

std::vector<AccessibleWinEvent> AccessibleWinEvents(const std::vector<AccessibleElement>& before,
                                                    const std::vector<AccessibleElement>& now) {
    std::vector<AccessibleWinEvent> events;
    const std::vector<AccessibleChange> changes = AccessibleChanges(before, now);
    // Child ids are positions: a reader learns the new list before events that name places in it.
    if (std::any_of(changes.begin(), changes.end(), [](const auto& c) { return c.kind == AccessibleChange::Reordered; }))
        events.push_back({EVENT_OBJECT_REORDER, -1});
    for (const AccessibleChange& change : changes) {
        // Destroyed elements have no position in `now` to name, and a reorder was already sent
        // once for the whole list.
        if (change.kind == AccessibleChange::Destroyed || change.kind == AccessibleChange::Reordered) continue;
        // Events name the element's position in the new list.
        const int position = PositionOf(now, change.table, change.index);
        const AccessibleElement& element = now[static_cast<size_t>(position)];
        const int was = PositionOf(before, change.table, change.index);
        // An element absent from `before` (was equals before.size()) counts as not focused, so one
        // that arrives focused raises a focus event.
        const bool wasFocused = was < static_cast<int>(before.size()) && before[static_cast<size_t>(was)].focused;
        // A reader follows the keyboard focus, onto an element new or old.
        if (change.kind != AccessibleChange::Renamed && element.focused && !wasFocused)
            events.push_back({EVENT_OBJECT_FOCUS, position});
        if (change.kind == AccessibleChange::Renamed) events.push_back({EVENT_OBJECT_NAMECHANGE, position});
        // A check box that becomes focused and checked in one StateChanged change raises FOCUS and
        // then STATECHANGE at its position.
        if (change.kind == AccessibleChange::StateChanged) events.push_back({EVENT_OBJECT_STATECHANGE, position});
    }
    return events;
}

}  // namespace zrv
