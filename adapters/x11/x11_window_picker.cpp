/*
 * Lets the user click a window and reports that window's program. Pick opens its own xcb
 * connection, grabs the pointer on the root window with a crosshair cursor and, where it can, the
 * keyboard, then hands the connection to a thread running Run. Run waits until button 1 is
 * released, a key or another button is pressed, or Cancel's wake message arrives. On a pick it
 * walks down from the clicked top-level window to the client window and reads its program. Cancel
 * wakes and joins that thread before dropping the connection, so only one pick runs at a time.
 */
#include "adapters/x11/x11_window_picker.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <optional>
#include <utility>

#include "adapters/x11/xcb_window_facts.h"
#include "ports/log.h"

namespace zrv {
namespace {

constexpr uint16_t kCrosshairGlyph = 34;  // XC_crosshair of the cursor font
// Any other button pressed during a pick cancels it.
constexpr xcb_button_t kPickButton = 1;

// Frees an xcb reply when it leaves scope; a null reply is harmless, because free ignores null.
template <class Reply>
struct Freed {
    Reply* reply;
    ~Freed() { std::free(reply); }
};

// The window manager puts WM_STATE on the client windows it manages, inside its frames;
// without a window manager the top-level window is the client.
xcb_window_t ClientWindowOf(xcb_connection_t* c, xcb_window_t topLevel, xcb_atom_t wmState) {
    // The server has no WM_STATE atom, so the top-level window is taken as the client.
    if (wmState == XCB_ATOM_NONE) return topLevel;
    // Breadth-first, so the shallowest window under the top-level window that has WM_STATE wins.
    std::deque<xcb_window_t> waiting{topLevel};
    while (!waiting.empty()) {
        const xcb_window_t window = waiting.front();
        waiting.pop_front();
        if (!WindowProperty(c, window, wmState, wmState).empty()) return window;
        const Freed<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr)};
        // A window that has gone since the click gives no tree, and its subtree is skipped.
        if (!tree.reply) continue;
        const xcb_window_t* children = xcb_query_tree_children(tree.reply);
        waiting.insert(waiting.end(), children, children + xcb_query_tree_children_length(tree.reply));
    }
    return topLevel;
}

}  // namespace

struct X11WindowPicker::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_window_t wakeWindow = 0;  // Cancel's message goes to it

    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

X11WindowPicker::X11WindowPicker(std::string display) : display_(std::move(display)) {}

X11WindowPicker::~X11WindowPicker() { Cancel(); }

bool X11WindowPicker::Pick(Done done) {
    Cancel();
    auto x = std::make_unique<Connection>();
    // A null display name makes xcb use the process's $DISPLAY.
    x->c = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
    // On this and the later early returns, x's destructor disconnects.
    if (xcb_connection_has_error(x->c)) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x->c)).data;
    if (!screen) return false;
    x->root = screen->root;

    const xcb_font_t font = xcb_generate_id(x->c);
    // 6 is the length of "cursor".
    xcb_open_font(x->c, font, 6, "cursor");
    const xcb_cursor_t crosshair = xcb_generate_id(x->c);
    // The mask is the font's next glyph; the foreground is black and the background white.
    xcb_create_glyph_cursor(x->c, crosshair, font, font, kCrosshairGlyph, kCrosshairGlyph + 1, 0, 0, 0, 0xFFFF, 0xFFFF, 0xFFFF);
    xcb_close_font(x->c, font);
    const Freed<xcb_grab_pointer_reply_t> pointer{
        xcb_grab_pointer_reply(x->c,
                               xcb_grab_pointer(x->c, 0, x->root, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, crosshair, XCB_CURRENT_TIME),
                               nullptr)};
    // The grab holds the cursor itself, so the id can be freed at once.
    xcb_free_cursor(x->c, crosshair);
    if (!pointer.reply || pointer.reply->status != XCB_GRAB_STATUS_SUCCESS) {
        LogWarning(LogArea::App, "another program holds the pointer: no window can be picked");
        return false;
    }
    // The keyboard too, so that a key cancels rather than reaching another program; a pick
    // still works without it.
    const Freed<xcb_grab_keyboard_reply_t> keyboard{xcb_grab_keyboard_reply(
        x->c, xcb_grab_keyboard(x->c, 0, x->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr)};
    if (!keyboard.reply || keyboard.reply->status != XCB_GRAB_STATUS_SUCCESS)
        LogDebug(LogArea::App, "the keyboard is held elsewhere: only another button cancels a pick");
    // Made before the thread starts, so that Cancel always has a window to wake it through.
    x->wakeWindow = CreateWakeWindow(x->c, x->root);
    xcb_flush(x->c);
    x_ = std::move(x);
    // done moves into the thread, and Run calls it there, not on the caller's thread.
    thread_ = std::thread([this, done = std::move(done)] { Run(done); });
    return true;
}

void X11WindowPicker::Cancel() {
    // No pick is running, including after a Pick that failed, so there is nothing to stop.
    if (!thread_.joinable()) return;
    // Must come before join; otherwise Run stays blocked in xcb_wait_for_event and join never
    // returns.
    WakeWaiter(x_->c, x_->wakeWindow);
    thread_.join();
    x_.reset();  // the connection's end gives back both grabs
}

void X11WindowPicker::Run(const Done& done) {
    xcb_connection_t* c = x_->c;
    // The click counts on its release, so the window under it never sees half of it.
    xcb_window_t pressedOn = XCB_NONE;
    std::optional<ActiveProgram> picked;
    bool cancelled = false;
    // xcb_wait_for_event returns null when the connection fails, which ends the loop the way a
    // release does.
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        const Freed<xcb_generic_event_t> held{event};
        if (IsWakeUp(*event, x_->wakeWindow)) return;  // Cancel: done is not told
        // The top bit marks events sent with SendEvent; masking it lets sent and real events match
        // the same types.
        const uint8_t type = event->response_type & 0x7F;
        if (type == XCB_KEY_PRESS) {
            cancelled = true;
            break;
        }
        if (type == XCB_BUTTON_PRESS) {
            const auto& press = reinterpret_cast<const xcb_button_press_event_t&>(*event);
            if (press.detail != kPickButton) {
                cancelled = true;
                break;
            }
            // child is the top-level window under the pointer, or XCB_NONE over the bare root,
            // which picks nothing.
            pressedOn = press.child;
        } else if (type == XCB_BUTTON_RELEASE &&
                   reinterpret_cast<const xcb_button_release_event_t&>(*event).detail == kPickButton) {
            break;
        }
    }
    // The grabs are released before the property lookups, so the desktop gets its input back while
    // the window is read.
    xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(c, XCB_CURRENT_TIME);
    xcb_flush(c);
    if (!cancelled && pressedOn != XCB_NONE) {
        const xcb_window_t client = ClientWindowOf(c, pressedOn, InternAtom(c, "WM_STATE"));
        picked = ProgramOfWindow(c, client, InternAtom(c, "_NET_WM_PID"));
    }
    // Called with nullopt after a key, another button, or a click over no window.
    done(picked);
}

}  // namespace zrv
