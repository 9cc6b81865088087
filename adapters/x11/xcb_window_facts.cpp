/*
 * Reads what an X window tells of its program over the caller's xcb connection, waiting for each
 * reply at once and freeing it. It also creates and recognises the message that wakes a thread
 * blocked in xcb_wait_for_event. InternAtom and WindowProperty return XCB_ATOM_NONE or empty bytes
 * on any failure, so callers test one value.
 */
#include "adapters/x11/xcb_window_facts.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "adapters/linux/process_name.h"

namespace zrv {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::char_traits<char>::length(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

std::string WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    // Offset 0 and length 1024 in 32-bit units: at most 4096 bytes are read, and a longer value is
    // cut.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, type, 0, 1024), nullptr);
    std::string bytes;
    // A property of another type, or a missing one, gives empty bytes.
    if (reply && reply->type == type) {
        const auto* data = static_cast<const char*>(xcb_get_property_value(reply));
        bytes.assign(data, static_cast<size_t>(xcb_get_property_value_length(reply)));
    }
    std::free(reply);
    return bytes;
}

ActiveProgram ProgramOfWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom) {
    ActiveProgram program;
    const std::string wmClass = WindowProperty(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    // WM_CLASS "a\0B\0" gives instance "a" and class "B"; with no NUL, the whole value is the
    // instance.
    const size_t split = wmClass.find('\0');
    program.instance = wmClass.substr(0, split);
    if (split != std::string::npos) {
        const std::string rest = wmClass.substr(split + 1);
        program.windowClass = rest.substr(0, rest.find('\0'));
    }
    // A pid of 0 is treated as no pid.
    if (const auto pid = WindowValue<uint32_t>(c, window, pidAtom, XCB_ATOM_CARDINAL); pid && *pid > 0) {
        program.executable = ExecutableNameOf(static_cast<int>(*pid));
        program.ours = static_cast<pid_t>(*pid) == getpid();
    }
    return program;
}

xcb_window_t CreateWakeWindow(xcb_connection_t* c, xcb_window_t root) {
    const xcb_window_t window = xcb_generate_id(c);
    // A 1×1 input-only window that is never mapped; it serves only as the address for the wake
    // message.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                      nullptr);
    return window;
}

void WakeWaiter(xcb_connection_t* c, xcb_window_t wakeWindow) {
    // With no event mask the message goes to the window's creator: ourselves.
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = wakeWindow;
    wake.type = XCB_ATOM_NONE;
    xcb_send_event(c, 0, wakeWindow, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&wake));
    xcb_flush(c);
}

bool IsWakeUp(const xcb_generic_event_t& event, xcb_window_t wakeWindow) {
    return (event.response_type & 0x7F) == XCB_CLIENT_MESSAGE &&
           reinterpret_cast<const xcb_client_message_event_t&>(event).window == wakeWindow;
}

}  // namespace zrv
