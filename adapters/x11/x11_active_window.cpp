#include "adapters/x11/x11_active_window.h"

#include <sys/socket.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

#include "adapters/x11/xcb_window_facts.h"
#include "ports/log.h"

namespace zrv {

struct X11ActiveWindow::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeAtom = 0;
    xcb_atom_t pidAtom = 0;
    xcb_window_t lastActive = 0;
    bool reported = false;

    ~Connection() {
        if (c) xcb_disconnect(c);
    }
};

X11ActiveWindow::X11ActiveWindow(std::string display) : display_(std::move(display)) {}

X11ActiveWindow::~X11ActiveWindow() { Stop(); }

bool X11ActiveWindow::Start(Sink sink) {
    if (x_) return true;
    auto x = std::make_unique<Connection>();
    x->c = xcb_connect(display_.empty() ? nullptr : display_.c_str(), nullptr);
    if (xcb_connection_has_error(x->c)) {
        LogDebug(LogArea::App, "no X server: the window in front is not followed");
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x->c)).data;
    if (!screen) return false;
    x->root = screen->root;
    x->activeAtom = InternAtom(x->c, "_NET_ACTIVE_WINDOW");
    x->pidAtom = InternAtom(x->c, "_NET_WM_PID");
    if (x->activeAtom == XCB_ATOM_NONE) return false;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x->c, x->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x->c);
    x_ = std::move(x);
    sink_ = std::move(sink);
    Report(true);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void X11ActiveWindow::Stop() {
    if (!thread_.joinable()) return;
    // Shut down, not asked over X: a server that stalls must not hold the exit. Every wait
    // and round trip of the reader ends at once with the connection's error.
    stopping_ = true;
    shutdown(xcb_get_file_descriptor(x_->c), SHUT_RDWR);
    thread_.join();
    stopping_ = false;
    x_.reset();
    sink_ = nullptr;
}

void X11ActiveWindow::Run() {
    // Blocks in xcb until an event comes; Stop's shutdown of the socket ends it.
    // Replies read while a report waits leave their events queued for the next wait.
    while (xcb_generic_event_t* event = xcb_wait_for_event(x_->c)) {
        bool changed = false;
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            changed = property->window == x_->root && property->atom == x_->activeAtom;
        }
        std::free(event);
        if (changed && !stopping_) Report(false);
    }
    if (!stopping_) LogWarning(LogArea::App, "the X connection ended: the window in front is no longer followed");
}

void X11ActiveWindow::Report(bool always) {
    Connection& x = *x_;
    const xcb_window_t active = WindowValue<xcb_window_t>(x.c, x.root, x.activeAtom, XCB_ATOM_WINDOW).value_or(0);
    // The property is rewritten on every focus change, also to the same window.
    if (!always && x.reported && active == x.lastActive) return;
    x.lastActive = active;
    x.reported = true;
    const ActiveProgram program = active != 0 ? ProgramOfWindow(x.c, active, x.pidAtom) : ActiveProgram{};
    if (sink_) sink_(program);
}

}  // namespace zrv
