// Where the warning, the function list and a sub-list open on X11, relative to the main
// window (at the screen's corner): the places the Wayland test expects too.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include "x_client.h"

namespace zrv::e2e {
namespace {

// The program's shown window of this size.
std::optional<Box> WindowSized(XDesktopView& x, int width, int height) {
    for (Window w : x.ProgramWindows(false))
        if (const auto box = x.Geometry(w); box && box->width == width && box->height == height) return box;
    return std::nullopt;
}

TEST(PopupPlacesE2eTest, TheWarningAndTheListOpenAtTheBoxCornerAndASubListBesideItsRow) {
    if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    PrivateXServer server;
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    XDesktopView x(server.Display());
    ASSERT_TRUE(x.Open());
    auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", server.DisplayVariable()});
    ASSERT_TRUE(program->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    ASSERT_TRUE(server.WaitForWindow("Halvex Gaming Mouse"));

    const ElementBox box = ElementRect("INI_EN/skin_main_en.ini", 25);  // button 1's function box
    const int listX = box.x, listY = box.y + box.height;
    // The warning (440 x 150, button 1 holds the only left click), then OK.
    server.Click(ElementCentre("INI_EN/skin_main_en.ini", 25));
    std::optional<Box> warning;
    ASSERT_TRUE(WaitUntil([&] { return (warning = WindowSized(x, 440, 150)).has_value(); })) << "no warning";
    EXPECT_EQ(std::pair(warning->x, warning->y), std::pair(listX, listY));
    const ElementBox ok = ElementRect("INI_EN/LBWarning_en.ini", 0);
    server.Click({listX + ok.x + ok.width / 2, listY + ok.y + ok.height / 2});

    // The list's window (300 x 300), then row 7's sub-list (300 x 400) one 26-pixel row lower,
    // past the list's 280-pixel rows.
    std::optional<Box> list;
    ASSERT_TRUE(WaitUntil([&] { return (list = WindowSized(x, 300, 300)).has_value(); })) << "no list";
    EXPECT_EQ(std::pair(list->x, list->y), std::pair(listX, listY));
    server.Xdotool({"mousemove", "--sync", std::to_string(listX + 100), std::to_string(listY + 6 * 26 + 6), "mousemove", "--sync",
                    std::to_string(listX + 100), std::to_string(listY + 6 * 26 + 12)});
    std::optional<Box> subList;
    ASSERT_TRUE(WaitUntil([&] { return (subList = WindowSized(x, 300, 400)).has_value(); })) << "no sub-list";
    EXPECT_EQ(std::pair(subList->x, subList->y), std::pair(listX + 280, listY + 26));

    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
}

}  // namespace
}  // namespace zrv::e2e
