/*
 * Feeds pointer and keyboard input to a Wayland compositor through the wlr virtual-pointer and
 * virtual-keyboard protocols. The constructor connects, binds the seat and both managers during
 * one registry roundtrip, creates one device of each kind on the seat, and sends the keyboard an
 * XKB keymap through a memfd. error_ records the first failure, and every input method returns at
 * once unless Ready(). Each event carries a Now() timestamp, and Flush then waits for the
 * compositor and pauses. The destructor releases each object that exists, in reverse order of
 * creation.
 */
#include "virtual_input.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace zrv::e2e {
namespace {

// The US layout from the compositor's own keyboard data.
constexpr char kKeymap[] =
    "xkb_keymap {\n"
    "  xkb_keycodes { include \"evdev+aliases(qwerty)\" };\n"
    "  xkb_types { include \"complete\" };\n"
    "  xkb_compat { include \"complete\" };\n"
    "  xkb_symbols { include \"pc+us+inet(evdev)\" };\n"
    "};\n";

// Input travels on its own: a pause lets the compositor and the program act on it before the next.
void Settle() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }

}  // namespace

VirtualInput::VirtualInput(const std::string& socket, int width, int height) : width_(width), height_(height) {
    display_ = wl_display_connect(socket.c_str());
    if (!display_) {
        error_ = "cannot connect to " + socket;
        return;
    }
    registry_ = wl_display_get_registry(display_);
    static const wl_registry_listener listener = {&VirtualInput::Global, &VirtualInput::GlobalRemove};
    wl_registry_add_listener(registry_, &listener, this);
    wl_display_roundtrip(display_);
    // All three globals must be present before any device can be created, so missing ones are
    // reported together.
    if (!seat_ || !pointerManager_ || !keyboardManager_) {
        error_ = "the compositor offers no seat or no virtual pointer or keyboard";
        return;
    }
    pointer_ = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointerManager_, seat_);
    keyboard_ = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboardManager_, seat_);
    const int fd = memfd_create("zrv-keymap", MFD_CLOEXEC);
    // sizeof kKeymap counts the terminating NUL, and the same size is passed to the keymap request
    // below; a short write is treated as failure.
    if (fd < 0 || write(fd, kKeymap, sizeof kKeymap) != static_cast<ssize_t>(sizeof kKeymap)) {
        error_ = "cannot write the keymap";
        if (fd >= 0) close(fd);
        return;
    }
    zwp_virtual_keyboard_v1_keymap(keyboard_, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, sizeof kKeymap);
    close(fd);
    // This roundtrip makes the compositor process the device and keymap requests, and a protocol
    // error shows up as a negative result.
    if (wl_display_roundtrip(display_) < 0) error_ = "the compositor refused the virtual devices";
}

VirtualInput::~VirtualInput() {
    if (keyboard_) zwp_virtual_keyboard_v1_destroy(keyboard_);
    if (pointer_) zwlr_virtual_pointer_v1_destroy(pointer_);
    if (keyboardManager_) zwp_virtual_keyboard_manager_v1_destroy(keyboardManager_);
    if (pointerManager_) zwlr_virtual_pointer_manager_v1_destroy(pointerManager_);
    if (seat_) wl_seat_destroy(seat_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
}

void VirtualInput::Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned) {
    auto* self = static_cast<VirtualInput*>(data);
    // Only the first seat is bound; each global is bound at version 1.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
        self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        self->pointerManager_ = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0)
        self->keyboardManager_ = static_cast<zwp_virtual_keyboard_manager_v1*>(
            wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
}

unsigned VirtualInput::Now() const {
    using namespace std::chrono;
    // The steady-clock milliseconds are cut to unsigned, which keeps their low 32 bits for the
    // protocol's time argument.
    return static_cast<unsigned>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void VirtualInput::Flush() {
    // The roundtrip returns only after the compositor has handled everything sent; Settle then
    // gives it and the program time to react.
    wl_display_roundtrip(display_);
    Settle();
}

void VirtualInput::MoveTo(int x, int y) {
    // Does nothing when the devices were never made.
    if (!Ready()) return;
    // Absolute motion is x over width and y over height of the layout; for example, (640, 400)
    // with 1280x800 lands at the middle.
    zwlr_virtual_pointer_v1_motion_absolute(pointer_, Now(), static_cast<unsigned>(x), static_cast<unsigned>(y),
                                            static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    // The frame closes the event group so the compositor applies it as one.
    zwlr_virtual_pointer_v1_frame(pointer_);
    Flush();
}

// button is passed through unchanged as a Linux input code.
void VirtualInput::Button(unsigned button, bool down) {
    if (!Ready()) return;
    zwlr_virtual_pointer_v1_button(pointer_, Now(), button,
                                   down ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer_);
    Flush();
}

// Each of the three steps flushes, so a click takes at least three pauses of 150 ms.
void VirtualInput::Click(int x, int y, unsigned button) {
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
}

// Press and release are flushed separately, so the client sees two distinct key events.
void VirtualInput::Tap(unsigned key) {
    if (!Ready()) return;
    zwp_virtual_keyboard_v1_key(keyboard_, Now(), key, WL_KEYBOARD_KEY_STATE_PRESSED);
    Flush();
    zwp_virtual_keyboard_v1_key(keyboard_, Now(), key, WL_KEYBOARD_KEY_STATE_RELEASED);
    Flush();
}

}  // namespace zrv::e2e
