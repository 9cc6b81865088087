// The tray on a private X server with a real XEmbed tray (trayer): the icon, the program's
// own tray menu opened and chosen with real pointer input, and a window manager's close.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include "x_client.h"

namespace zrv::e2e {
namespace {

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

// A panel at the top right holding an XEmbed tray.
std::unique_ptr<ChildProcess> StartTrayer(const std::string& display) {
    return std::make_unique<ChildProcess>("/usr/bin/trayer",
                                          std::vector<std::string>{"--edge", "top", "--align", "right", "--widthtype", "pixel",
                                                                   "--width", "100", "--heighttype", "pixel", "--height", "24"},
                                          EnvironmentWith({display}), "/");
}

TEST(TrayE2eTest, RightClickOpensTheSkinnedMenuAndExitDriverEndsTheProgram) {
    if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/trayer"}))
        GTEST_SKIP() << *missing;

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    PrivateXServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    const std::string display = server.DisplayVariable();
    XDesktopView x(server.Display());
    ASSERT_TRUE(x.Open());

    // A panel at the top right holding an XEmbed tray; no StatusNotifier host is reachable.
    const auto trayer = StartTrayer(display);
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
    server.Xdotool({"mousemove", "--sync", std::to_string(icon->x + icon->width / 2), std::to_string(icon->y + icon->height / 2),
                    "click", "3"});
    ASSERT_TRUE(program->WaitForLine(R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", kTimeout));

    // Its rows in the skin's colours: 88 x 40 (11 characters, two items), no frame around them.
    // Windows puts its own frame around a menu (under Wine a grey line, then 2 pixels in the
    // menu's colour) and widens an owner-drawn menu by two of its font's average characters.
    const bool windows = !WindowsBin().empty();
    const int frame = windows ? 2 : 0;
    const int widened = windows ? 14 : 0;
    int width = 0, height = 0;
    std::optional<Box> menu;
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Pixel> screen = x.Screen(width, height);
        menu = BoxOf(screen, width, {0, 120, 153});
        return menu && menu->width == 88 + widened + 2 * frame && menu->height == 40 + 2 * frame;
    })) << "no menu of 88 x 40 in the background colour";
    menu->x += frame;
    menu->y += frame;

    // Pointing at "Exit Driver" selects it: the frame and the gradient's first and last rows.
    server.Xdotool({"mousemove", "--sync", std::to_string(menu->x + 44), std::to_string(menu->y + 30)});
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

    server.Xdotool({"click", "1"});
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = test::kFactoryApply;
    for (const char* line : {"TRAY ADD Halvex Gaming Mouse", "HIDE"}) expected.push_back(line);
    for (const char* line : {R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", "TRAY DELETE",
                             "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
        expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

// No tray at start-up (an autostart that beat the panel): the icon embeds as soon as a tray
// comes, and again in the tray that replaces it when the panel restarts.
TEST(TrayE2eTest, TheIconComesWithATrayThatStartsLaterAndComesBackAfterARestart) {
    if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb", "/usr/bin/trayer"})) GTEST_SKIP() << *missing;

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    PrivateXServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    const std::string display = server.DisplayVariable();
    XDesktopView x(server.Display());
    ASSERT_TRUE(x.Open());

    auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", display, "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"});
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    ASSERT_TRUE(WaitUntil([&] { return x.Named("Halvex Gaming Mouse").has_value(); }));
    EXPECT_FALSE(x.TrayOwned());
    EXPECT_TRUE(x.ProgramWindows(true).empty());

    auto trayer = StartTrayer(display);
    ASSERT_TRUE(WaitUntil([&] { return x.TrayOwned(); })) << "trayer did not take the tray";
    EXPECT_TRUE(WaitUntil([&] { return x.ProgramWindows(true).size() == 1; })) << "no icon in the tray that came later";

    trayer.reset();
    ASSERT_TRUE(WaitUntil([&] { return !x.TrayOwned(); }));
    trayer = StartTrayer(display);
    ASSERT_TRUE(WaitUntil([&] { return x.TrayOwned(); }));
    EXPECT_TRUE(WaitUntil([&] { return x.ProgramWindows(true).size() == 1; })) << "no icon after the tray's restart";

    // The icon was added once; the rest is the program's usual end.
    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = test::kFactoryApply;
    for (const char* line :
         {"TRAY ADD Halvex Gaming Mouse", "TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "EXIT"})
        expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

// A desktop with neither an XEmbed tray nor a StatusNotifier host (GNOME as its makers ship
// it): a start for the tray shows the window, the first close says once how to get it back,
// and a tray that comes later takes the icon as usual.
TEST(TrayE2eTest, WithoutATrayAStartForTheTrayShowsTheWindowAndTheFirstCloseSaysHowToComeBack) {
    if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb", "/usr/bin/trayer"})) GTEST_SKIP() << *missing;

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    PrivateXServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    const std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb", server.DisplayVariable(),
                                          "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    XDesktopView x(server.Display());
    ASSERT_TRUE(x.Open());
    const auto closeWindow = [&] {
        std::optional<Window> main;
        ASSERT_TRUE(WaitUntil([&] { return (main = x.Named("Halvex Gaming Mouse")).has_value(); })) << "the window is not shown";
        x.SendDeleteWindow(*main);
        ASSERT_TRUE(WaitUntil([&] { return !x.Named("Halvex Gaming Mouse"); })) << "the window stays";
    };
    const auto secondStart = [&](const std::string& option) {
        auto later = folder.Start({option}, env);
        EXPECT_EQ(later->WaitForExit(kTimeout), 0);
    };
    const std::string notice =
        "NOTICE The mouse settings are still running | This desktop has no tray for their icon. Start ZRV_Vantix-sim again to "
        "bring the window back.";

    auto program = folder.Start({"--hide"}, env);
    ASSERT_TRUE(program->WaitForLine("SHOW", kTimeout));
    closeWindow();
    ASSERT_TRUE(program->WaitForLine(notice, kTimeout));
    secondStart("--show");
    closeWindow();

    const auto trayer = StartTrayer(server.DisplayVariable());
    ASSERT_TRUE(WaitUntil([&] { return x.TrayOwned(); })) << "trayer did not take the tray";
    ASSERT_TRUE(WaitUntil([&] { return x.ProgramWindows(true).size() == 1; })) << "no icon in the tray that came later";
    secondStart("--show");
    closeWindow();

    program->CloseInput();
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    std::vector<std::string> expected = test::kFactoryApply;
    for (const std::string& line :
         {std::string("TRAY ADD Halvex Gaming Mouse"), std::string("SHOW"), std::string("HIDE"), notice, std::string("SHOW"),
          std::string("HIDE"), std::string("SHOW"), std::string("HIDE"), std::string("TRAY DELETE"),
          std::string("FEATURE 07 20 00 00 00 00 00 00"), std::string("POINTER 10"), std::string("EXIT")})
        expected.push_back(line);
    EXPECT_EQ(program->Lines(), expected);
}

}  // namespace
}  // namespace zrv::e2e
