// A later start's startup notification id on a private X server: the running program's window
// takes it up and ends the launch's feedback, as a launcher watching the root window sees it.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace zrv::e2e {
namespace {

// A launcher's view: the startup notification messages on the root window.
class StartupListener {
public:
    // Opens its own connection to the test's X server; startup notification messages are sent to
    // the root window with PropertyChangeMask, so selecting that mask there delivers them as
    // ClientMessage events.
    explicit StartupListener(const std::string& display) : display_(XOpenDisplay(display.c_str())) {
        if (!display_) return;
        XSelectInput(display_, DefaultRootWindow(display_), PropertyChangeMask);
        begin_ = XInternAtom(display_, "_NET_STARTUP_INFO_BEGIN", False);
        more_ = XInternAtom(display_, "_NET_STARTUP_INFO", False);
        // Pushes the selection to the server before any later start can send a message.
        XSync(display_, False);
    }
    ~StartupListener() {
        if (display_) XCloseDisplay(display_);
    }
    // The object owns the connection and closes it once in the destructor, so copying is disabled.
    StartupListener(const StartupListener&) = delete;
    StartupListener& operator=(const StartupListener&) = delete;
    bool Open() const { return display_ != nullptr; }

    // The next whole message and the window it came from, waiting for it.
    std::optional<std::pair<std::string, ::Window>> Next() {
        std::string text;
        const auto end = std::chrono::steady_clock::now() + kTimeout;
        // Polls instead of blocking in XNextEvent so the wait can end at kTimeout; nullopt if no
        // whole message arrives by then.
        while (std::chrono::steady_clock::now() < end) {
            if (!XPending(display_)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            XEvent event;
            XNextEvent(display_, &event);
            // Only 8-bit client messages count: a BEGIN message starts a new text, a continuation
            // appends to it, and other types are skipped.
            if (event.type != ClientMessage || event.xclient.format != 8) continue;
            if (event.xclient.message_type == begin_) text.clear();
            else if (event.xclient.message_type != more_) continue;
            // Each event carries 20 bytes; a NUL ends the message, which is returned with the
            // window the event names.
            for (const char c : event.xclient.data.b) {
                if (c == '\0') return std::make_pair(text, event.xclient.window);
                text += c;
            }
        }
        return std::nullopt;
    }
    std::string StartupIdOf(::Window window) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string id;
        // Reads up to 1024 32-bit units; for an 8-bit property count is the byte count, and a
        // missing property or failed read leaves the id empty.
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_STARTUP_ID", False), 0, 1024, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            id.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return id;
    }

private:
    ::Display* display_;
    ::Atom begin_ = 0;
    ::Atom more_ = 0;
};

TEST(ActivationE2eTest, ALaterStartsStartupIdEndsItsLaunchFeedbackOnTheShownWindow) {
    if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb"})) GTEST_SKIP() << *missing;
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    PrivateXServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    // The session bus address points at no socket and the activation token is empty; only the
    // later start adds DESKTOP_STARTUP_ID.
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", server.DisplayVariable(),
                                          "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent", "XDG_ACTIVATION_TOKEN="};
    auto first = folder.Start({}, env);
    ASSERT_TRUE(first->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    // Connected only after the first start is in the tray, so the next message it sees follows the
    // later start.
    StartupListener launcher(server.Display());
    ASSERT_TRUE(launcher.Open());

    std::vector<std::string> laterEnv = env;
    laterEnv.push_back("DESKTOP_STARTUP_ID=menu-launch 7_TIME4242");
    auto later = folder.Start({"--show"}, laterEnv);
    EXPECT_EQ(later->WaitForExit(kTimeout), 0);
    ASSERT_TRUE(first->WaitForLine("SHOW", kTimeout));
    // The first message must remove the later start's id, from a window whose _NET_STARTUP_ID
    // property holds that same id.
    const auto message = launcher.Next();
    ASSERT_TRUE(message) << "no startup notification message";
    EXPECT_EQ(message->first, R"(remove: ID="menu-launch 7_TIME4242")");
    EXPECT_EQ(launcher.StartupIdOf(message->second), "menu-launch 7_TIME4242");

    // UNPLUG ends the program; its trace records the activation id before SHOW, then the exit
    // steps, including the 07 20 feature report.
    first->WriteLine("UNPLUG");
    EXPECT_EQ(first->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = test::kFactoryApply;
    for (const char* line : {"TRAY ADD Halvex Gaming Mouse", "ACTIVATION menu-launch 7_TIME4242", "SHOW", "TRAY DELETE",
                             "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
        expected.push_back(line);
    EXPECT_EQ(first->Lines(), expected);
}

}  // namespace
}  // namespace zrv::e2e
