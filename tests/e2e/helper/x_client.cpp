// A plain X client for the active-window tests: one window with the given WM_CLASS and
// title and its own _NET_WM_PID, shown until the process is ended; READY once it is viewable.
// Usage: zrv_x_client INSTANCE CLASS TITLE
//        zrv_x_client --wait-for-window-manager   (ends once a window manager runs, or after 20 s)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// EWMH: a running window manager names its check window on the root.
bool WindowManagerRuns(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                          &count, &after, &data) == Success &&
                       count == 1;
    if (data) XFree(data);
    return found;
}

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--wait-for-window-manager") == 0) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) return 1;
        for (int i = 0; i < 200; ++i, usleep(100000))
            if (WindowManagerRuns(display)) return 0;
        return 1;
    }
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INSTANCE CLASS TITLE\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0xFFFFFF);
    XClassHint hint{argv[1], argv[2]};
    XSetClassHint(display, window, &hint);
    XStoreName(display, window, argv[3]);
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    // READY once the window is viewable, so a click or an activation meets it. A window
    // manager that is still starting may drop the request: it is repeated until the map comes.
    XSelectInput(display, window, StructureNotifyMask);
    for (bool mapped = false; !mapped;) {
        XMapWindow(display, window);
        XFlush(display);
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        while (!mapped && (XPending(display) > 0 || poll(&connection, 1, 200) > 0)) {
            XEvent event;
            XNextEvent(display, &event);
            mapped = event.type == MapNotify && event.xmap.window == window;
        }
    }
    std::printf("READY\n");
    std::fflush(stdout);
    for (XEvent event;;) XNextEvent(display, &event);
}
