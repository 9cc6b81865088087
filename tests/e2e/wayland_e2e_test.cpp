// The simulated-mouse program on a private headless sway, driven by virtual pointer and
// keyboard input: its shape, its app id, and its popups where they open on X11.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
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
constexpr const char* kEnglishMainLayout = "INI_EN/skin_main_en.ini";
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

// The surface-local points of the wl_pointer enter and motion events in a protocol log
// (WAYLAND_DEBUG), whole lines only.
std::set<std::pair<int, int>> PointerPoints(const std::string& log) {
    static const std::regex event(R"(wl_pointer@\d+\.(?:enter\(\d+, wl_surface@\d+|motion\(\d+), (-?[\d.]+), (-?[\d.]+)\))");
    std::set<std::pair<int, int>> points;
    std::istringstream lines(log.substr(0, log.rfind('\n') + 1));
    std::smatch match;
    for (std::string line; std::getline(lines, line);)
        if (std::regex_search(line, match, event))
            points.emplace(static_cast<int>(std::stod(match[1])), static_cast<int>(std::stod(match[2])));
    return points;
}

std::string ReadFrom(const std::filesystem::path& file, std::streamoff from) {
    std::ifstream in(file, std::ios::binary);
    in.seekg(from);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class WaylandE2eTest : public SwayTest {
protected:
    // Another program's window over the whole output (sway tiles it), then the program, which
    // floats over it at the output's centre (a fixed-size window floats). With a log, the
    // program writes its Wayland requests and events there.
    void StartBoth(const std::filesystem::path& protocolLog = {}) {
        target_ = std::make_unique<ChildProcess>(test::BinDir() + "/zrv_click_target", std::vector<std::string>{},
                                                 EnvironmentWith(Environment()), "/");
        ASSERT_TRUE(target_->WaitForLine("SHOWN", kTimeout)) << "the click target did not start";
        ASSERT_TRUE(WaitUntil([&] { return sway_->View("zrv_click_target").has_value(); }));
        folder_.WriteConfig(test::kEnglishFactoryConfig);
        program_ = protocolLog.empty() ? folder_.Start({}, Environment())
                                       : folder_.StartWithErrorsTo(protocolLog, {}, EnvironmentWith({"WAYLAND_DEBUG=client"}));
        ASSERT_TRUE(program_->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
        ASSERT_TRUE(WaitUntil([&] { return (window_ = sway_->View(kAppId)).has_value(); })) << "no window of the program";
        // The first paint reaches the screen (in the output's buffer pixels).
        ASSERT_TRUE(WaitUntil(
            [&] { return Grab().At(Scale() * (window_->x + 400), Scale() * (window_->y + 300)) != kClickTargetColour; }));
    }

    std::vector<std::string> Environment() const { return sway_->ClientEnvironment(); }
    std::vector<std::string> EnvironmentWith(const std::vector<std::string>& more) const {
        std::vector<std::string> env = Environment();
        env.insert(env.end(), more.begin(), more.end());
        return env;
    }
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
    const ElementBox box = ElementRect(kEnglishMainLayout, kFirstFunctionBox);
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
    ClickElement(ElementRect(kEnglishMainLayout, 3));  // Apply
    EXPECT_TRUE(program_->WaitForLine("FEATURE 07 10 01 0B 00 00 00 00", kTimeout));
    EXPECT_TRUE(program_->WaitForLine("FEATURE 07 10 02 01 00 00 00 00", kTimeout));

    // The list again (no warning now), and row 7's sub-list.
    ClickElement(box);
    input_->MoveTo(listX + 100, listY + 6 * kSkinRowHeight + 6);
    input_->MoveTo(listX + 100, listY + 6 * kSkinRowHeight + 10);
    ASSERT_TRUE(WaitUntil([&] { return ShownShare(Grab(), subList, subX, subY, kListWidth, 6 * kSkinRowHeight + 1) > 0.8; }));
    // Below its rows, past the main window, the sub-list's surface shows and takes nothing: a
    // click there reaches the window below. (A popup's surface sway hit-tests alone; for the
    // main window's corners see WaylandInputRegionTest.)
    const int belowX = subX + kListWidth - 20, belowY = subY + 6 * kSkinRowHeight + 60;
    ASSERT_GT(belowX, window_->x + window_->width);
    EXPECT_EQ(Grab().At(belowX, belowY), kClickTargetColour);
    input_->Click(belowX, belowY);
    EXPECT_TRUE(target_->WaitForLine("PRESS " + std::to_string(belowX) + " " + std::to_string(belowY), kTimeout))
        << "the click below the sub-list did not reach the window below";
    program_->WriteLine("UNPLUG");
    EXPECT_EQ(program_->WaitForExit(kTimeout), 0);
}

// Each shaped surface of the program takes the pointer only inside its mask, as the X shape
// does: a point outside it is the window's below. (sway takes a press on a floating window's
// box where its surface takes none as one on its title bar and moves the window, so a press
// there reaches no other program; where the pointer lands is what shows the input region.)
class WaylandInputRegionTest : public WaylandE2eTest, public ::testing::WithParamInterface<int> {
protected:
    int Scale() const override { return GetParam(); }

    // The surface-local points at which the program's surfaces saw the pointer on its way over
    // the window below, to the screen point (x, y), then to a point of the main window's skin.
    std::set<std::pair<int, int>> PointsSeenOver(int x, int y) {
        const std::pair<int, int> skin{400, 300};
        input_->MoveTo(2, 2);  // the window below: the program's surfaces lose the pointer
        const auto from = static_cast<std::streamoff>(std::filesystem::file_size(log_));
        input_->MoveTo(x, y);
        const auto [skinX, skinY] = At(skin.first, skin.second);
        input_->MoveTo(skinX, skinY);
        std::set<std::pair<int, int>> seen;
        EXPECT_TRUE(WaitUntil([&] { return (seen = PointerPoints(ReadFrom(log_, from))).contains(skin); }))
            << "the main window never saw the pointer at its skin";
        seen.erase(skin);
        return seen;
    }

    // Every test point of the main window: the skin's takes the pointer, a cut corner's does not.
    void ExpectTheMainWindowsShape(const std::string& when) {
        struct Case {
            int x, y;
            bool outside;
        };
        for (const Case& c : {Case{1, 1, true}, Case{4, 4, true}, Case{798, 1, true}, Case{1, 598, true}, Case{798, 598, true},
                              Case{400, 2, true}, Case{30, 30, false}, Case{770, 570, false}}) {
            const auto [x, y] = At(c.x, c.y);
            const std::set<std::pair<int, int>> seen = PointsSeenOver(x, y);
            const std::set<std::pair<int, int>> expected =
                c.outside ? std::set<std::pair<int, int>>{} : std::set<std::pair<int, int>>{{c.x, c.y}};
            EXPECT_EQ(seen, expected) << when << ": at (" << c.x << ", " << c.y << ") of the window";
        }
    }

    // A second start's request, and the window's state after it.
    void Request(const std::string& option, bool shown) {
        EXPECT_EQ(folder_.Start({option}, Environment())->WaitForExit(kTimeout), 0) << option;
        ASSERT_TRUE(WaitUntil([&] { return (window_ = sway_->View(kAppId)).has_value() == shown; })) << option;
    }

    std::filesystem::path log_ = folder_.Root() / "wayland.log";
};

TEST_P(WaylandInputRegionTest, ThePointerOverACutCornerReachesNoSurfaceOfTheProgram) {
    StartBoth(log_);
    ExpectTheMainWindowsShape("first shown");

    // Hidden and shown again: a new surface, the same shape.
    Request("--hide", false);
    Request("--show", true);
    ExpectTheMainWindowsShape("shown again");

    // The warning's cut corners: over the main window the main window takes the pointer, past
    // it the window below.
    const ElementBox box = ElementRect(kEnglishMainLayout, kFirstFunctionBox);
    const int left = box.x, top = box.y + box.height;  // its corner in the main window
    ClickElement(box);
    const std::pair<int, int> middle{220, 75};
    ASSERT_TRUE(WaitUntil([&] {
        const auto [x, y] = At(left + middle.first, top + middle.second);
        return PointsSeenOver(x, y).contains(middle);
    })) << "no warning at the function box's corner";
    const auto [cornerX, cornerY] = At(left + 1, top + 1);
    EXPECT_EQ(PointsSeenOver(cornerX, cornerY), (std::set<std::pair<int, int>>{{left + 1, top + 1}}));
    const auto [farX, farY] = At(left + 438, top + 148);
    ASSERT_GT(farX, window_->x + window_->width);
    EXPECT_TRUE(PointsSeenOver(farX, farY).empty());
    input_->Tap(kKeyEscape);

    program_->WriteLine("UNPLUG");
    EXPECT_EQ(program_->WaitForExit(kTimeout), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, WaylandInputRegionTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& scale) { return "Scale" + std::to_string(scale.param); });

#endif

}  // namespace
}  // namespace zrv::e2e
