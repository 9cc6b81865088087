#include "adapters/x11/x11_active_window.h"

#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "adapters/linux/process_name.h"
#include "ports/log.h"

namespace zrv {

struct X11ActiveWindow::Connection {
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;
    xcb_atom_t activeAtom = 0;
    xcb_atom_t pidAtom = 0;
    xcb_window_t lastActive = 0;
    xcb_window_t wakeWindow = 0;  // unmapped, ours: Stop's message goes to it
    bool reported = false;

    ~Connection() {
        if (c) xcb_disconnect(c);
    }

    xcb_atom_t Atom(const char* name) const {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::char_traits<char>::length(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // The property's bytes; empty when the window or the property is gone.
    std::string Property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr);
        std::string bytes;
        if (reply && reply->type == type) {
            const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
            bytes.assign(data, static_cast<size_t>(xcb_get_property_value_length(reply)));
        }
        std::free(reply);
        return bytes;
    }

    template <class T>
    std::optional<T> Value(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
        const std::string bytes = Property(window, property, type);
        if (bytes.size() < sizeof(T)) return std::nullopt;
        T value;
        std::memcpy(&value, bytes.data(), sizeof(T));
        return value;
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
    x->activeAtom = x->Atom("_NET_ACTIVE_WINDOW");
    x->pidAtom = x->Atom("_NET_WM_PID");
    if (x->activeAtom == XCB_ATOM_NONE) return false;
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x->c, x->root, XCB_CW_EVENT_MASK, &mask);
    x->wakeWindow = xcb_generate_id(x->c);
    xcb_create_window(x->c, XCB_COPY_FROM_PARENT, x->wakeWindow, x->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(x->c);
    x_ = std::move(x);
    sink_ = std::move(sink);
    Report(true);
    thread_ = std::thread([this] { Run(); });
    return true;
}

void X11ActiveWindow::Stop() {
    if (!thread_.joinable()) return;
    // xcb serves several threads at once; with no event mask the message goes to the window's creator.
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = x_->wakeWindow;
    wake.type = XCB_ATOM_NONE;
    xcb_send_event(x_->c, 0, x_->wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_flush(x_->c);
    thread_.join();
    x_.reset();
    sink_ = nullptr;
}

void X11ActiveWindow::Run() {
    // Blocks in xcb until an event comes; Stop's client message to our own window ends it.
    // Replies read while a report waits leave their events queued for the next wait.
    while (xcb_generic_event_t* event = xcb_wait_for_event(x_->c)) {
        const uint8_t type = event->response_type & 0x7F;
        bool stop = false, changed = false;
        if (type == XCB_CLIENT_MESSAGE) {
            stop = reinterpret_cast<const xcb_client_message_event_t*>(event)->window == x_->wakeWindow;
        } else if (type == XCB_PROPERTY_NOTIFY) {
            const auto* property = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            changed = property->window == x_->root && property->atom == x_->activeAtom;
        }
        std::free(event);
        if (stop) return;
        if (changed) Report(false);
    }
    LogWarning(LogArea::App, "the X connection ended: the window in front is no longer followed");
}

void X11ActiveWindow::Report(bool always) {
    Connection& x = *x_;
    const xcb_window_t active = x.Value<xcb_window_t>(x.root, x.activeAtom, XCB_ATOM_WINDOW).value_or(0);
    // The property is rewritten on every focus change, also to the same window.
    if (!always && x.reported && active == x.lastActive) return;
    x.lastActive = active;
    x.reported = true;
    ActiveProgram program;
    if (active != 0) {
        const std::string wmClass = x.Property(active, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        const size_t split = wmClass.find('\0');
        program.instance = wmClass.substr(0, split);
        if (split != std::string::npos) {
            const std::string rest = wmClass.substr(split + 1);
            program.windowClass = rest.substr(0, rest.find('\0'));
        }
        if (const auto pid = x.Value<uint32_t>(active, x.pidAtom, XCB_ATOM_CARDINAL); pid && *pid > 0) {
            program.executable = ExecutableNameOf(static_cast<int>(*pid));
            program.ours = static_cast<pid_t>(*pid) == getpid();
        }
    }
    if (sink_) sink_(program);
}

}  // namespace zrv
