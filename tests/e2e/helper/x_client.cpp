// A plain X client for the active-window tests: one window with the given WM_CLASS and
// title and its own _NET_WM_PID, shown until the process is ended.
// Usage: zrv_x_client INSTANCE CLASS TITLE
//        zrv_x_client --wait-for-window-manager   (ends once a window manager runs, or after 20 s)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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
    XMapWindow(display, window);
    XFlush(display);
    std::printf("READY\n");
    std::fflush(stdout);
    for (XEvent event;;) XNextEvent(display, &event);
}
