// What an X window tells of its program, read over an xcb connection, and the wake-up that
// ends a thread waiting for events on one: shared by the window-in-front source and the picker.
#pragma once

#include <xcb/xcb.h>

#include <cstring>
#include <optional>
#include <string>

#include "core/active_program.h"

namespace zrv {

xcb_atom_t InternAtom(xcb_connection_t* c, const char* name);

// The property's bytes; empty when the window or the property is gone.
std::string WindowProperty(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

template <class T>
std::optional<T> WindowValue(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
    const std::string bytes = WindowProperty(c, window, property, type);
    if (bytes.size() < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

// The program of a client window: both parts of WM_CLASS and the executable of _NET_WM_PID.
ActiveProgram ProgramOfWindow(xcb_connection_t* c, xcb_window_t window, xcb_atom_t pidAtom);

// An unmapped window of ours; WakeWaiter's message to it ends a wait in xcb_wait_for_event
// on another thread (xcb serves several threads at once).
xcb_window_t CreateWakeWindow(xcb_connection_t* c, xcb_window_t root);
void WakeWaiter(xcb_connection_t* c, xcb_window_t wakeWindow);
bool IsWakeUp(const xcb_generic_event_t& event, xcb_window_t wakeWindow);

}  // namespace zrv
