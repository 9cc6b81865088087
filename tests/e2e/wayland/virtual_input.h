// Pointer and keyboard input for a headless Wayland compositor, which has no input device of
// its own: a client of the wlr virtual-pointer and virtual-keyboard protocols. The keyboard
// stays on the seat while the object lives, so focus does not come and go between keys.
#pragma once

#include <string>

struct wl_display;
struct wl_registry;
struct wl_seat;
struct zwlr_virtual_pointer_manager_v1;
struct zwlr_virtual_pointer_v1;
struct zwp_virtual_keyboard_manager_v1;
struct zwp_virtual_keyboard_v1;

namespace zrv::e2e {

class VirtualInput {
public:
    // socket: the compositor's socket path; extent: the output layout's size in logical pixels.
    VirtualInput(const std::string& socket, int width, int height);
    ~VirtualInput();
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    // Both devices were made; else why not.
    bool Ready() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

    void MoveTo(int x, int y);
    // Linux input button codes (BTN_LEFT 0x110, BTN_RIGHT 0x111).
    void Button(unsigned button, bool down);
    void Click(int x, int y, unsigned button = kLeft);
    // Linux input key codes (KEY_ESC 1, KEY_ENTER 28), pressed and released.
    void Tap(unsigned key);

    static constexpr unsigned kLeft = 0x110;
    static constexpr unsigned kRight = 0x111;

private:
    void Flush();
    unsigned Now() const;

    static void Global(void* data, wl_registry* registry, unsigned name, const char* interface, unsigned version);
    static void GlobalRemove(void*, wl_registry*, unsigned) {}

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    zwlr_virtual_pointer_manager_v1* pointerManager_ = nullptr;
    zwp_virtual_keyboard_manager_v1* keyboardManager_ = nullptr;
    zwlr_virtual_pointer_v1* pointer_ = nullptr;
    zwp_virtual_keyboard_v1* keyboard_ = nullptr;
    int width_;
    int height_;
    std::string error_;
};

}  // namespace zrv::e2e
