// The simulated-mouse program on a private headless sway, driven by virtual pointer and
// keyboard input: its shape, its app id, and its popups where they open on X11.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "child_process.h"
#include "core/product.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "tests/support/test_paths.h"
#include "wayland/sway_test.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

// evdev key codes
constexpr unsigned kKeyEscape = 1;
constexpr unsigned kKeyTab = 15;
constexpr unsigned kKeyEnter = 28;
constexpr unsigned kKeyRight = 106;
constexpr const char* kMainLayout = "INI_EN/skin_main_en.ini";
constexpr int kFirstFunctionBox = 25;  // button 1's function box
constexpr int kSkinRowHeight = 26;     // the lists' masks: 261 / 10 and 313 / 12
constexpr int kListWidth = 280;

QImage SkinImage(const std::string& name) {
    return QImage(QString::fromStdString((std::filesystem::path(test::SourceDir()) / "data/skins" / name).string()))
        .convertToFormat(QImage::Format_RGB32);
}

// The share of the image's pixels in (0, 0, width, height) that the screen shows with the
// image's corner at (x, y); only where the mask is dark (its white is the background), when
// there is a mask.
double ShownShare(const Screen& screen, const QImage& image, int x, int y, int width, int height, const QImage& mask = {}) {
    int counted = 0, equal = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            if (!mask.isNull() && qGray(mask.pixel(column, row)) >= 128) continue;
            ++counted;
            if (screen.At(x + column, y + row) == (image.pixel(column, row) & 0xFFFFFF)) ++equal;
        }
    return counted ? static_cast<double>(equal) / counted : 0;
}

// Both screens show the same in the box.
bool SameBox(const Screen& a, const Screen& b, const ElementBox& box) {
    for (int y = box.y; y < box.y + box.height; ++y)
        for (int x = box.x; x < box.x + box.width; ++x)
            if (a.At(x, y) != b.At(x, y)) return false;
    return true;
}

class WaylandE2eTest : public SwayTest {
protected:
    // Another program's window over the whole output (sway tiles it), then the program, which
    // floats over it at the output's centre (a fixed-size window floats).
    void StartBoth() {
        target_ = std::make_unique<ChildProcess>(test::BinDir() + "/zrv_click_target", std::vector<std::string>{},
                                                 EnvironmentWith(Environment()), "/");
        ASSERT_TRUE(target_->WaitForLine("SHOWN", kTimeout)) << "the click target did not start";
        ASSERT_TRUE(WaitUntil([&] { return sway_->View("zrv_click_target").has_value(); }));
        folder_.WriteConfig(test::kEnglishFactoryConfig);
        program_ = folder_.Start({}, Environment());
        ASSERT_TRUE(program_->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
        ASSERT_TRUE(WaitUntil([&] { return (window_ = sway_->View(kAppId)).has_value(); })) << "no window of the program";
        // The first paint reaches the screen.
        ASSERT_TRUE(WaitUntil([&] { return Grab().At(window_->x + 400, window_->y + 300) != kClickTargetColour; }));
    }

    std::vector<std::string> Environment() const { return sway_->ClientEnvironment(); }
    Screen Grab() const {
        std::optional<Screen> screen = sway_->Grab();
        return screen ? *screen : Screen{};
    }
    // A point of the main window's client area on the screen.
    std::pair<int, int> At(int x, int y) const { return {window_->x + x, window_->y + y}; }
    void ClickAt(int x, int y) {
        const auto [sx, sy] = At(x, y);
        input_->Click(sx, sy);
    }
    void ClickElement(const ElementBox& box) { ClickAt(box.x + box.width / 2, box.y + box.height / 2); }

    ProgramFolder folder_{"ZRV_Vantix-sim", true};
    std::unique_ptr<ChildProcess> target_;
    std::unique_ptr<ChildProcess> program_;
    std::optional<SwayView> window_;
};

#ifdef ZRV_HAVE_VIRTUAL_INPUT

TEST_F(WaylandE2eTest, TheWindowIsNamedByTheDesktopEntryAndItsCutCornersShowTheWindowBelow) {
    StartBoth();
    EXPECT_EQ(window_->width, 800);
    EXPECT_EQ(window_->height, 600);

    // The skin's cut corners and its top notch let the window below show; the skin itself does not.
    const Screen screen = Grab();
    struct Case {
        int x, y;
        bool outside;
    };
    for (const Case& c : {Case{1, 1, true}, Case{798, 1, true}, Case{1, 598, true}, Case{798, 598, true}, Case{400, 2, true},
                          Case{30, 30, false}, Case{400, 300, false}, Case{770, 570, false}}) {
        const auto [x, y] = At(c.x, c.y);
        EXPECT_EQ(screen.At(x, y) == kClickTargetColour, c.outside) << "at (" << c.x << ", " << c.y << ") of the window";
    }

    program_->WriteLine("UNPLUG");
    EXPECT_EQ(program_->WaitForExit(kTimeout), 0);
}

// On X11 the warning and the list open at the function box's bottom-left corner, a sub-list
// beside its row: (box.x, box.y + box.height) and (list.x + 280, list.y + row offset).
TEST_F(WaylandE2eTest, TheWarningTheListAndItsSubListOpenWhereTheyDoOnX11) {
    StartBoth();
    const ElementBox box = ElementRect(kMainLayout, kFirstFunctionBox);
    const auto [listX, listY] = At(box.x, box.y + box.height);
    const Screen before = Grab();

    // Button 1 holds the only left click: the warning comes first.
    ClickElement(box);
    const QImage warning = SkinImage("warning_normal.jpg");
    const QImage warningMask = SkinImage("warning_mask.jpg");
    Screen shown;
    EXPECT_TRUE(WaitUntil([&] {
        shown = Grab();
        return ShownShare(shown, warning, listX, listY, warning.width(), warning.height(), warningMask) > 0.9;
    })) << "no warning at the function box's corner";
    // Outside its mask the main window shows through.
    EXPECT_EQ(shown.At(listX + 1, listY + 1), before.At(listX + 1, listY + 1));
    EXPECT_EQ(shown.At(listX + 438, listY + 148), before.At(listX + 438, listY + 148));

    // Escape answers Cancel: the warning goes and no list opens. So do Tab (OK lit), Right
    // (Cancel lit) and Enter: the popup has the keyboard.
    const auto warningGone = [&] {
        // (Its top rows hold the pointer's image.)
        return WaitUntil([&] { return SameBox(Grab(), before, {listX, listY + 30, warning.width(), warning.height() - 30}); });
    };
    input_->Tap(kKeyEscape);
    EXPECT_TRUE(warningGone()) << "the warning stayed after Escape";
    ClickElement(box);
    ASSERT_TRUE(WaitUntil(
        [&] { return ShownShare(Grab(), warning, listX, listY, warning.width(), warning.height(), warningMask) > 0.9; }));
    for (const unsigned key : {kKeyTab, kKeyRight, kKeyEnter}) input_->Tap(key);
    EXPECT_TRUE(warningGone()) << "the warning stayed after Tab, Right, Enter";

    // Again, and OK: the list opens in the warning's place.
    ClickElement(box);
    ASSERT_TRUE(WaitUntil(
        [&] { return ShownShare(Grab(), warning, listX, listY, warning.width(), warning.height(), warningMask) > 0.9; }));
    const ElementBox ok = ElementRect("INI_EN/LBWarning_en.ini", 0);
    ClickAt(box.x + ok.x + ok.width / 2, box.y + box.height + ok.y + ok.height / 2);
    const QImage list = SkinImage("menu_normal.jpg");
    EXPECT_TRUE(WaitUntil([&] { return ShownShare(Grab(), list, listX, listY, kListWidth, 10 * kSkinRowHeight + 1) > 0.8; }))
        << "no list at the function box's corner";

    // Row 7 (mouse functions) opens its six rows one row lower, beside the list. (Entering a
    // surface is no motion in it: the pointer moves on once inside, as a hand's does.)
    input_->MoveTo(listX + 100, listY + 6 * kSkinRowHeight + 6);
    input_->MoveTo(listX + 100, listY + 6 * kSkinRowHeight + 10);
    const QImage subList = SkinImage("advanced menu_normal.jpg");
    const int subX = listX + kListWidth, subY = listY + kSkinRowHeight;
    EXPECT_TRUE(WaitUntil([&] { return ShownShare(Grab(), subList, subX, subY, kListWidth, 6 * kSkinRowHeight + 1) > 0.8; }))
        << "no sub-list beside row 7";

    // Its fifth row, DPI Up, goes to button 1; the left click moves to button 2.
    input_->Click(subX + 100, subY + 4 * kSkinRowHeight + 10);
    EXPECT_TRUE(WaitUntil([&] { return Grab().At(subX + 100, subY + 10) == before.At(subX + 100, subY + 10); }))
        << "the lists stayed after the choice";
    ClickElement(ElementRect(kMainLayout, 3));  // Apply
    EXPECT_TRUE(program_->WaitForLine("FEATURE 07 10 01 0B 00 00 00 00", kTimeout));
    EXPECT_TRUE(program_->WaitForLine("FEATURE 07 10 02 01 00 00 00 00", kTimeout));

    // The list again (no warning now), and row 7's sub-list.
    ClickElement(box);
    input_->MoveTo(listX + 100, listY + 6 * kSkinRowHeight + 6);
    input_->MoveTo(listX + 100, listY + 6 * kSkinRowHeight + 10);
    ASSERT_TRUE(WaitUntil([&] { return ShownShare(Grab(), subList, subX, subY, kListWidth, 6 * kSkinRowHeight + 1) > 0.8; }));
    // Below its rows, past the main window, the sub-list's surface shows and takes nothing: a
    // click there reaches the window below. (sway takes a press where a window's own surface
    // takes none as one on its title bar and moves the window, so the main window's corners
    // cannot show this; a popup's surface it hit-tests alone.)
    const int belowX = subX + kListWidth - 20, belowY = subY + 6 * kSkinRowHeight + 60;
    ASSERT_GT(belowX, window_->x + window_->width);
    EXPECT_EQ(Grab().At(belowX, belowY), kClickTargetColour);
    input_->Click(belowX, belowY);
    EXPECT_TRUE(target_->WaitForLine("PRESS " + std::to_string(belowX) + " " + std::to_string(belowY), kTimeout))
        << "the click below the sub-list did not reach the window below";
    program_->WriteLine("UNPLUG");
    EXPECT_EQ(program_->WaitForExit(kTimeout), 0);
}

#endif

}  // namespace
}  // namespace zrv::e2e
