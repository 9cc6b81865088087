// The tray on a private X server with a real XEmbed tray (trayer): the icon, the program's
// own tray menu opened and chosen with real pointer input, and a window manager's close.
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "child_process.h"
#include "factory_trace.h"
#include "program_folder.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kTimeout = 20s;

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// The test's own connection to the private server.
class XServer {
public:
    explicit XServer(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
    ~XServer() {
        if (display_) XCloseDisplay(display_);
    }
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

private:
    void Walk(Window w, int depth, bool embedded, std::vector<Window>& found) {
        XClassHint hint{};
        if (depth > 0 && XGetClassHint(display_, w, &hint)) {
            const bool ours = hint.res_class && std::string(hint.res_class) == "ZRV_Vantix-sim";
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

    Display* display_;
};

template <class F>
bool WaitUntil(F done) {
    for (auto end = std::chrono::steady_clock::now() + kTimeout; std::chrono::steady_clock::now() < end;
         std::this_thread::sleep_for(100ms))
        if (done()) return true;
    return false;
}

void Xdotool(const std::vector<std::string>& args, const std::string& display) {
    ChildProcess child("/usr/bin/xdotool", args, EnvironmentWith({display}), "/");
    child.WaitForExit(10s);
}

// The smallest box around every pixel of this colour.
std::optional<Box> BoxOf(const std::vector<Pixel>& pixels, int width, Pixel colour) {
    int left = width, top = 1 << 30, right = -1, bottom = -1;
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (!(pixels[i] == colour)) continue;
        const int x = static_cast<int>(i) % width, y = static_cast<int>(i) / width;
        left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    if (right < 0) return std::nullopt;
    return Box{left, top, right - left + 1, bottom - top + 1};
}

TEST(TrayE2eTest, RightClickOpensTheSkinnedMenuAndExitDriverEndsTheProgram) {
    for (const char* tool : {"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/trayer"})
        if (!fs::exists(tool)) GTEST_SKIP() << tool << " missing: install it (scripts/deps.sh) to run this test";

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(kEnglishFactoryConfig);
    ChildProcess xvfb("/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "800x600x24"}, EnvironmentWith({}),
                      "/");
    const auto number = xvfb.WaitForFirstLine(kTimeout);
    ASSERT_TRUE(number) << "Xvfb did not start";
    const std::string display = "DISPLAY=:" + *number;
    XServer x(":" + *number);
    ASSERT_TRUE(x.Open());

    // A panel at the top right holding an XEmbed tray; no StatusNotifier host is reachable.
    ChildProcess trayer("/usr/bin/trayer",
                        {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100", "--heighttype", "pixel",
                         "--height", "24"},
                        EnvironmentWith({display}), "/");
    ASSERT_TRUE(WaitUntil([&] { return x.TrayOwned(); })) << "trayer did not take the tray";

    auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", display, "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    ASSERT_TRUE(WaitUntil([&] { return x.ProgramWindows(true).size() == 1; })) << "no icon in the tray";
    std::optional<Window> main;
    ASSERT_TRUE(WaitUntil([&] { return (main = x.Named("Halvex Gaming Mouse")).has_value(); }));

    // The window manager closes the window: it goes to the tray, and the tray keeps one icon.
    x.SendDeleteWindow(*main);
    ASSERT_TRUE(program->WaitForLine("HIDE", kTimeout));
    ASSERT_TRUE(WaitUntil([&] { return !x.Named("Halvex Gaming Mouse"); }));
    EXPECT_EQ(x.ProgramWindows(true).size(), 1u);

    // A right-click on the icon opens the program's own menu at the pointer.
    const auto icon = x.Geometry(x.ProgramWindows(true).front());
    ASSERT_TRUE(icon);
    Xdotool({"mousemove", "--sync", std::to_string(icon->x + icon->width / 2), std::to_string(icon->y + icon->height / 2),
             "click", "3"},
            display);
    ASSERT_TRUE(program->WaitForLine(R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", kTimeout));

    // Its rows in the skin's colours: 88 x 40 (11 characters, two items), no frame around them.
    int width = 0, height = 0;
    std::optional<Box> menu;
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Pixel> screen = x.Screen(width, height);
        menu = BoxOf(screen, width, {0, 120, 153});
        return menu && menu->width == 88 && menu->height == 40;
    })) << "no menu of 88 x 40 in the background colour";

    // Pointing at "Exit Driver" selects it: the frame and the gradient's first and last rows.
    Xdotool({"mousemove", "--sync", std::to_string(menu->x + 44), std::to_string(menu->y + 30)}, display);
    std::vector<Pixel> shown;
    const auto at = [&](int px, int py) { return shown[static_cast<size_t>(py * width + px)]; };
    ASSERT_TRUE(WaitUntil([&] {
        shown = x.Screen(width, height);
        return at(menu->x + 5, menu->y + 21) == Pixel{0, 0, 255};
    })) << "the pointed item shows no gradient";
    EXPECT_EQ(at(menu->x + 5, menu->y + 38), (Pixel{0, 238, 255}));
    EXPECT_EQ(at(menu->x + 5, menu->y + 20), (Pixel{0, 0, 0}));
    EXPECT_EQ(at(menu->x + 5, menu->y + 39), (Pixel{0, 0, 0}));
    EXPECT_EQ(at(menu->x + 5, menu->y + 10), (Pixel{0, 120, 153}));

    Xdotool({"click", "1"}, display);
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = kFactoryApply;
    for (const char* line : {"TRAY ADD Halvex Gaming Mouse", "HIDE"}) expected.push_back(line);
    for (const char* line : {R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", "TRAY DELETE",
                             "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
        expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

}  // namespace
}  // namespace zrv::e2e
