// The language elements clicked on a private X server: every page repaints exactly as a program
// started in the new language paints it, and the title, the stored choice, the tray menu and
// the next start follow.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "core/element_ids.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include <X11/Xatom.h>

#include "x_client.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kChineseTitle = "Norvane.电竞游戏鼠标";
const std::string kEnglishTitle = "Halvex Gaming Mouse";
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
// Below the bottom row of elements, inside the window's shape: the move there clears the hover.
// Outside the shape the window sees no move, and the element last under the pointer stays lit.
constexpr std::pair<int, int> kParked{412, 580};

// The factory profile with the lamp steady, so the lighting page stays still between two grabs.
std::string Config(int verSel) {
    std::string profile = test::kFactoryConfig1;
    const std::string blinking = "LED_STATUS=0";
    profile.replace(profile.find(blinking), blinking.size(), "LED_STATUS=2");
    return "[Init]\nCurConfig=1\nVER_SEL=" + std::to_string(verSel) + "\n" + profile;
}

std::optional<std::string> StoredLanguage(const ProgramFolder& folder) {
    const std::string text = ReadFile(folder.Config());
    const size_t at = text.find("\nVER_SEL=");
    if (at == std::string::npos) return std::nullopt;
    const size_t begin = at + 9;
    return text.substr(begin, text.find_first_of("\r\n", begin) - begin);
}

// Waits until `line` was printed `count` times in all.
bool WaitForCount(ChildProcess& program, const std::string& line, long count) {
    return WaitUntil(
        [&] {
            program.WaitForLine("\x01", 50ms);  // reads what arrived meanwhile
            const std::vector<std::string> lines = program.Lines();
            return std::count(lines.begin(), lines.end(), line) >= count;
        },
        kTimeout);
}

// The test's own connection to the private server: pixels, titles and the tray icon.
class Display : public XDesktopView {
public:
    explicit Display(const std::string& name) : XDesktopView(name) {}

    // The window's pixels (it opens at the screen's top-left corner), 0xRRGGBB row by row.
    std::vector<uint32_t> WindowPixels() {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), 0, 0, kWindowWidth, kWindowHeight, AllPlanes, ZPixmap);
        std::vector<uint32_t> pixels;
        if (!image) return pixels;
        pixels.reserve(kWindowWidth * kWindowHeight);
        for (int y = 0; y < kWindowHeight; ++y)
            for (int x = 0; x < kWindowWidth; ++x) pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF));
        XDestroyImage(image);
        return pixels;
    }
    // The same pixels twice in a row, 250 ms apart: the paint after the last input is done.
    std::vector<uint32_t> SettledPixels() {
        std::vector<uint32_t> last = WindowPixels();
        for (int tries = 0; tries < 40; ++tries) {
            std::this_thread::sleep_for(250ms);
            std::vector<uint32_t> now = WindowPixels();
            if (now == last) return now;
            last = std::move(now);
        }
        return {};
    }

    // The titles (_NET_WM_NAME, UTF-8) of the program's shown top-level windows.
    std::vector<std::string> ProgramTitles() {
        std::vector<std::string> titles;
        for (Window w : ProgramWindows(false)) titles.push_back(Utf8Name(w));
        return titles;
    }
    // The tray icon's centre, once it is embedded.
    std::optional<std::pair<int, int>> IconCentre() {
        const std::vector<Window> icons = ProgramWindows(true);
        if (icons.size() != 1) return std::nullopt;
        const std::optional<Box> box = Geometry(icons.front());
        if (!box) return std::nullopt;
        return std::pair{box->x + box->width / 2, box->y + box->height / 2};
    }

private:
    std::string Utf8Name(Window w) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string name;
        if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024, False,
                               XInternAtom(display_, "UTF8_STRING", False), &type, &format, &count, &after, &data) == Success &&
            data) {
            name.assign(reinterpret_cast<const char*>(data), count);
            XFree(data);
        }
        return name;
    }
};

// How two grabs of the window differ: how many pixels, and the box around them.
std::string Difference(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& expected) {
    if (shown.size() != expected.size()) return "a grab failed";
    int count = 0, left = kWindowWidth, top = kWindowHeight, right = -1, bottom = -1;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == expected[i]) continue;
        const int x = static_cast<int>(i) % kWindowWidth, y = static_cast<int>(i) / kWindowWidth;
        ++count, left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
    if (count == 0) return "none";
    return std::to_string(count) + " pixels differ within x " + std::to_string(left) + ".." + std::to_string(right) + ", y " +
           std::to_string(top) + ".." + std::to_string(bottom);
}

const std::string kMainLayout = "INI_EN/skin_main_en.ini";

// A click on a main element (the tabs and the language elements sit alike in both layouts),
// then the pointer parked.
void ClickMain(const PrivateXServer& x, int element) {
    x.Click(ElementCentre(kMainLayout, element));
    x.Xdotool({"mousemove", "--sync", std::to_string(kParked.first), std::to_string(kParked.second)});
}

constexpr std::array<int, 3> kTabs{main_button::kMainTab, main_button::kAdvancedTab, main_button::kColorTab};
constexpr std::array<const char*, 3> kPageNames{"main", "advanced", "color"};

// Starts the program and waits for its icon and its window, both under this title; null (and
// the test failed) when either never came.
std::unique_ptr<ChildProcess> StartShown(const ProgramFolder& folder, const std::vector<std::string>& env, Display& display,
                                         const std::string& title) {
    auto program = folder.Start({}, env);
    if (!program->WaitForLine("TRAY ADD " + title, kTimeout)) {
        ADD_FAILURE() << "no icon added under " << title;
        return nullptr;
    }
    if (!WaitUntil([&] { return display.ProgramTitles() == std::vector{title}; })) {
        ADD_FAILURE() << "no window titled " << title;
        return nullptr;
    }
    return program;
}

TEST(LanguageE2eTest, SwitchOnEveryPageRepaintsAsAStartInTheNewLanguage) {
    if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;
    PrivateXServer x;
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    Display display(x.Display());
    ASSERT_TRUE(display.Open());
    const std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", x.DisplayVariable()};

    // Each page of a program started in Chinese on the same profile.
    std::array<std::vector<uint32_t>, 3> chinese;
    {
        ProgramFolder folder("ZRV_Vantix-sim", true);
        folder.WriteConfig(Config(0));
        auto program = StartShown(folder, env, display, kChineseTitle);
        ASSERT_TRUE(program);
        for (size_t page = 0; page < kTabs.size(); ++page) {
            ClickMain(x, kTabs[page]);
            chinese[page] = display.SettledPixels();
            ASSERT_FALSE(chinese[page].empty()) << kPageNames[page] << " page never settled";
        }
        program->WriteLine("UNPLUG");
        ASSERT_EQ(program->WaitForExit(kTimeout), 0);
    }

    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(Config(1));
    auto program = StartShown(folder, env, display, kEnglishTitle);
    ASSERT_TRUE(program);
    for (size_t page = 0; page < kTabs.size(); ++page) {
        SCOPED_TRACE(std::string(kPageNames[page]) + " page");
        ClickMain(x, kTabs[page]);
        const std::vector<uint32_t> english = display.SettledPixels();
        ASSERT_FALSE(english.empty());

        ClickMain(x, main_button::kChinese);
        ASSERT_TRUE(WaitForCount(*program, "TITLE " + kChineseTitle, static_cast<long>(page) + 1));
        std::vector<uint32_t> shown;
        EXPECT_TRUE(WaitUntil([&] { return (shown = display.WindowPixels()) == chinese[page]; }, 5s))
            << "after the switch to Chinese: " << Difference(shown, chinese[page]);
        EXPECT_EQ(display.ProgramTitles(), std::vector{kChineseTitle});
        EXPECT_EQ(StoredLanguage(folder), "0");

        ClickMain(x, main_button::kEnglish);
        ASSERT_TRUE(WaitForCount(*program, "TITLE " + kEnglishTitle, static_cast<long>(page) + 1));
        EXPECT_TRUE(WaitUntil([&] { return (shown = display.WindowPixels()) == english; }, 5s))
            << "back in English: " << Difference(shown, english);
        EXPECT_EQ(display.ProgramTitles(), std::vector{kEnglishTitle});
        EXPECT_EQ(StoredLanguage(folder), "1");
    }
    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    // Nothing was edited, so no switch asked or complained.
    for (const std::string& line : program->Lines())
        EXPECT_TRUE(line.rfind("ASK", 0) != 0 && line.rfind("MESSAGE", 0) != 0) << line;
}

TEST(LanguageE2eTest, TrayMenuAndTheNextStartFollowTheSwitch) {
    if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb", "/usr/bin/xdotool", "/usr/bin/trayer"}))
        GTEST_SKIP() << *missing;
    // Wide enough that the panel at the top right stays clear of the window.
    PrivateXServer x("1024x768x24");
    ASSERT_TRUE(x.Started()) << "Xvfb did not start";
    Display display(x.Display());
    ASSERT_TRUE(display.Open());
    ChildProcess trayer("/usr/bin/trayer",
                        {"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "100", "--heighttype", "pixel",
                         "--height", "24"},
                        EnvironmentWith({x.DisplayVariable()}), "/");
    ASSERT_TRUE(WaitUntil([&] { return display.TrayOwned(); })) << "trayer did not take the tray";
    const std::vector<std::string> env{"QT_QPA_PLATFORM=xcb", x.DisplayVariable(),
                                       "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent"};
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);

    const std::string chineseMenu = R"(TRAY MENU 32837 "显示窗口   " 32838 "关闭驱动")";
    const std::string englishMenu = R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")";
    // A right-click on the icon opens the menu; its exit item ends the program.
    const auto openMenuAndExit = [&](ChildProcess& program, const std::string& menu, const std::string& exitId) {
        std::optional<std::pair<int, int>> icon;
        ASSERT_TRUE(WaitUntil([&] { return (icon = display.IconCentre()).has_value(); })) << "no icon in the tray";
        x.Click(*icon, 3);
        ASSERT_TRUE(program.WaitForLine(menu, kTimeout));
        program.WriteLine("TRAY CLICK " + exitId);
        EXPECT_EQ(program.WaitForExit(kTimeout), 0);
    };

    {
        auto program = StartShown(folder, env, display, kEnglishTitle);
        ASSERT_TRUE(program);
        ClickMain(x, main_button::kChinese);
        ASSERT_TRUE(program->WaitForLine("TITLE " + kChineseTitle, kTimeout));
        EXPECT_EQ(StoredLanguage(folder), "0");
        openMenuAndExit(*program, chineseMenu, "32838");
        // The icon's tip stays as it was added; the profile was neither saved nor applied again.
        std::vector<std::string> expected = test::kFactoryApply;
        for (const std::string& line :
             {"TRAY ADD " + kEnglishTitle, "TITLE " + kChineseTitle, chineseMenu, std::string("TRAY DELETE"),
              std::string("FEATURE 07 20 00 00 00 00 00 00"), std::string("POINTER 10"), std::string("EXIT")})
            expected.push_back(line);
        EXPECT_EQ(program->Lines(), expected);
    }
    {
        auto program = StartShown(folder, env, display, kChineseTitle);
        ASSERT_TRUE(program) << "the next start is not in Chinese";
        ClickMain(x, main_button::kEnglish);
        ASSERT_TRUE(program->WaitForLine("TITLE " + kEnglishTitle, kTimeout));
        EXPECT_TRUE(WaitUntil([&] { return display.ProgramTitles() == std::vector{kEnglishTitle}; }));
        EXPECT_EQ(StoredLanguage(folder), "1");
        openMenuAndExit(*program, englishMenu, "32800");
    }
}

}  // namespace
}  // namespace zrv::e2e
