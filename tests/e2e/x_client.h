// Another X client for desktop tests: a window of its own with the keyboard focus that counts
// the key events it gets, and reads the screen's pixels. Include it after every other header:
// Xlib's macros (None, Status, ...) clash with them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <optional>
#include <string>
#include <vector>

#include "core/product.h"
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

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// The test's own connection to the private server: the program's windows, the tray, pixels.
class XDesktopView {
public:
    explicit XDesktopView(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        // The program destroys its window when it hides it, maybe while the tree is walked: a
        // request about a window that just went is no failure. Any other error still ends the test.
        static const XErrorHandler standard = XSetErrorHandler(
            [](::Display* d, XErrorEvent* error) { return error->error_code == BadWindow ? 0 : standard(d, error); });
    }
    ~XDesktopView() {
        if (display_) XCloseDisplay(display_);
    }
    XDesktopView(const XDesktopView&) = delete;
    XDesktopView& operator=(const XDesktopView&) = delete;
    bool Open() const { return display_ != nullptr; }

    // Windows of the program's class: top-level ones, and those embedded in another (the icon).
    std::vector<Window> ProgramWindows(bool embedded) {
        std::vector<Window> found;
        Walk(DefaultRootWindow(display_), 0, embedded, found);
        return found;
    }
    std::optional<Box> Geometry(Window w) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display_, w, &a)) return std::nullopt;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(display_, w, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return Box{x, y, a.width, a.height};
    }
    std::optional<Window> Named(const std::string& name) {
        for (Window w : ProgramWindows(false)) {
            char* title = nullptr;
            if (XFetchName(display_, w, &title) && title) {
                const bool match = name == title;
                XFree(title);
                if (match) return w;
            }
        }
        return std::nullopt;
    }
    // What a window manager sends on Alt+F4 or its close button.
    void SendDeleteWindow(Window w) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, w, False, NoEventMask, &event);
        XFlush(display_);
    }
    bool TrayOwned() { return XGetSelectionOwner(display_, XInternAtom(display_, "_NET_SYSTEM_TRAY_S0", False)) != None; }
    // The screen's pixels, row by row.
    std::vector<Pixel> Screen(int& width, int& height) {
        XWindowAttributes a;
        XGetWindowAttributes(display_, DefaultRootWindow(display_), &a);
        width = a.width;
        height = a.height;
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        std::vector<Pixel> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                pixels.push_back(
                    {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)});
            }
        XDestroyImage(image);
        return pixels;
    }

protected:
    void Walk(Window w, int depth, bool embedded, std::vector<Window>& found) {
        XClassHint hint{};
        if (depth > 0 && XGetClassHint(display_, w, &hint)) {
            const bool ours = hint.res_class && std::string(hint.res_class) == ProgramWindowClass(depth > 1);
            XFree(hint.res_name);
            XFree(hint.res_class);
            XWindowAttributes a;
            if (ours && (depth > 1) == embedded && XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable)
                found.push_back(w);
        }
        Window root, parent;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display_, w, &root, &parent, &children, &count)) return;
        for (unsigned i = 0; i < count; ++i) Walk(children[i], depth + 1, embedded, found);
        if (children) XFree(children);
    }

    ::Display* display_;
};

}  // namespace zrv::e2e
