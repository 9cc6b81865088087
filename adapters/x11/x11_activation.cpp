/*
 * Hands a launch's activation token to the window system so the window may take the foreground. On
 * Wayland the token goes into the environment for Qt to use. On X11 the window gets the token as
 * its startup id, the window manager is asked to activate it using the time parsed from that id,
 * and the startup protocol's remove message ends the launch feedback. Small helpers intern atoms,
 * build client messages and free xcb replies.
 */
#include "adapters/x11/x11_activation.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zrv {
namespace {

// xcb hands each reply over as malloc'd memory that the caller frees, hence std::free rather than
// delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

// A blocking round trip to the server; a failed request yields XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

xcb_client_message_event_t ClientMessage(xcb_window_t window, xcb_atom_t type, uint8_t format) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = format;
    event.window = window;
    event.type = type;
    return event;
}

// The startup notification protocol's message to every client watching the root window:
// 20 bytes a message, the first of type BEGIN, the text's NUL included.
void BroadcastStartupMessage(xcb_connection_t* c, xcb_window_t root, xcb_window_t window, const std::string& text) {
    const xcb_atom_t begin = Atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = Atom(c, "_NET_STARTUP_INFO");
    const size_t size = text.size() + 1;
    // For a 45-byte text the size is 46, so messages start at 0, 20 and 40, and the last copies 6
    // bytes; the rest of its data stays zero from ClientMessage's value-initialised event.
    for (size_t at = 0; at < size; at += 20) {
        xcb_client_message_event_t event = ClientMessage(window, at == 0 ? begin : more, 8);
        std::memcpy(event.data.data8, text.c_str() + at, std::min<size_t>(20, size - at));
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char*>(&event));
    }
}

void PresentOnX11(xcb_connection_t* c, xcb_window_t window, const std::string& startupId) {
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    if (!geometry) return;
    const xcb_window_t root = geometry->root;
    // The window manager ties the window to the launch by this property.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, Atom(c, "_NET_STARTUP_ID"), Atom(c, "UTF8_STRING"), 8,
                        static_cast<uint32_t>(startupId.size()), startupId.data());
    // The activation request goes out only when the id carries a launch time; the property and the
    // remove message are sent either way.
    if (const std::optional<uint32_t> time = LaunchTimeOf(startupId)) {
        xcb_client_message_event_t event = ClientMessage(window, Atom(c, "_NET_ACTIVE_WINDOW"), 32);
        event.data.data32[0] = 1;  // from an application
        event.data.data32[1] = *time;
        xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&event));
    }
    BroadcastStartupMessage(c, root, window, StartupRemoveMessage(startupId));
    xcb_flush(c);
}

}  // namespace

void PresentActivationToken(QWidget& window, const std::string& token) {
    // An empty token changes nothing, on either platform.
    if (token.empty()) return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's xdg-shell activation takes the token from here, and removes it once used.
        qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(token));
        return;
    }
    // With neither Wayland nor an X11 connection, nothing is presented.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) PresentOnX11(x11->connection(), static_cast<xcb_window_t>(window.winId()), token);
}

std::optional<uint32_t> LaunchTimeOf(std::string_view startupId) {
    // For "abc_TIME1234" the last "_TIME" is found, 5 skips it, and 1234 is parsed. Trailing text
    // after the digits is ignored, while no digits or a value beyond uint32 gives nullopt.
    const size_t at = startupId.rfind("_TIME");
    if (at == std::string_view::npos) return std::nullopt;
    const char* first = startupId.data() + at + 5;
    const char* last = startupId.data() + startupId.size();
    uint32_t time = 0;
    const auto [end, error] = std::from_chars(first, last, time);
    if (error != std::errc() || end == first) return std::nullopt;
    return time;
}

std::string StartupRemoveMessage(std::string_view startupId) {
    // Quoting starts at a space, quote or backslash, and then quotes and backslashes are escaped:
    // a "b becomes remove: ID="a \"b".
    const bool quoted = startupId.find_first_of(" \"\\") != std::string_view::npos;
    std::string id;
    for (const char c : startupId) {
        if (quoted && (c == '"' || c == '\\')) id += '\\';
        id += c;
    }
    return "remove: ID=" + (quoted ? '"' + id + '"' : id);
}

}  // namespace zrv
