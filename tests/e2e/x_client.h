// Another X client for desktop tests: a window of its own with the keyboard focus that counts
// the key events it gets, and reads the screen's pixels. Include it after every other header:
// Xlib's macros (None, Status, ...) clash with them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "x_session.h"

namespace zrv::e2e {

// Another program: a small window beside the program's with the keyboard focus, counting the
// key events it gets; also reads the screen's pixels.
class OtherClient {
public:
    // The window at (x, y), out of the way of the program's.
    explicit OtherClient(const std::string& display, int x = 900, int y = 650) : display_(XOpenDisplay(display.c_str())) {
        if (!display_) return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y, 60, 60, 0, 0, 0);
        XSelectInput(display_, window_, KeyPressMask | KeyReleaseMask);
        XMapWindow(display_, window_);
        XSync(display_, False);
        Focus();
    }
    ~OtherClient() {
        if (display_) XCloseDisplay(display_);
    }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;
    bool Open() const { return display_ != nullptr; }
    ::Display* Connection() const { return display_; }

    // A click on the program may have taken the focus; without a grab the keys follow it.
    void Focus() {
        XSetInputFocus(display_, window_, RevertToParent, CurrentTime);
        XSync(display_, False);
    }
    int TakeKeyEvents() {
        XSync(display_, False);
        int count = 0;
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == KeyPress || event.type == KeyRelease) ++count;
        }
        return count;
    }
    // The pixels of a rectangle of the screen, row by row.
    std::vector<unsigned long> Pixels(const ElementBox& r) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), r.x, r.y, static_cast<unsigned>(r.width),
                                  static_cast<unsigned>(r.height), AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (!image) return pixels;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    }

private:
    ::Display* display_;
    Window window_ = 0;
};

}  // namespace zrv::e2e
