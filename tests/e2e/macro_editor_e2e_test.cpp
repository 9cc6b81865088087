// The macro editor on a private X server through real pointer and key input: a macro made
// with the name box, the event list's skinned context menu and the delay editor, saved to
// the macro file, then played by a mouse button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "core/product.h"
#include "macro/macro_files.h"
#include "macro/macro_table.h"
#include "program_folder.h"
#include "skin/menu_painting.h"
#include "tests/support/factory_trace.h"
#include "tests/support/test_paths.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kMain = "INI_EN/skin_main_en.ini";
const std::string kAdvanced = "INI_EN/skin_advance_en.ini";
const std::string kMainTitle = "Halvex Gaming Mouse";

struct Box {
    std::string window;
    int x = 0, y = 0, width = 0, height = 0;
};

// The program's visible windows other than the main one: its open menus.
std::vector<Box> OpenMenus(const PrivateXServer& x) {
    std::vector<Box> menus;
    for (const std::string& window : x.Xdotool({"search", "--onlyvisible", "--class", ProgramWindowClass()})) {
        Box box{window};
        for (const std::string& line : x.Xdotool({"getwindowgeometry", "--shell", window})) {
            const size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            const std::string name = line.substr(0, eq);
            const int value = std::atoi(line.c_str() + eq + 1);
            if (name == "X") box.x = value;
            if (name == "Y") box.y = value;
            if (name == "WIDTH") box.width = value;
            if (name == "HEIGHT") box.height = value;
        }
        // The main window covers the screen's top-left corner and is far larger than a menu.
        if (box.width > 0 && box.width < 400) menus.push_back(box);
    }
    return menus;
}

// Waits for a menu that was not open before; its box.
std::optional<Box> WaitForNewMenu(const PrivateXServer& x, const std::vector<Box>& before) {
    std::optional<Box> found;
    WaitUntil([&] {
        for (const Box& menu : OpenMenus(x))
            if (std::none_of(before.begin(), before.end(), [&](const Box& b) { return b.window == menu.window; })) {
                found = menu;
                return true;
            }
        return false;
    });
    return found;
}

// Width and height of a baseline or progressive JPEG, from its frame header.
std::optional<std::pair<int, int>> JpegSize(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    for (size_t at = 2; at + 9 < b.size(); at += 2 + (size_t{b[at + 2]} << 8 | b[at + 3])) {
        if (b[at] != 0xFF) return std::nullopt;
        const unsigned char marker = b[at + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return std::pair(b[at + 7] << 8 | b[at + 8], b[at + 5] << 8 | b[at + 6]);
    }
    return std::nullopt;
}

// The centre of item `index` of an open menu: its rows are kMenuItemHeight high, without margins.
std::pair<int, int> ItemCentre(const Box& menu, int index) {
    return {menu.x + menu.width / 2, menu.y + index * kMenuItemHeight + kMenuItemHeight / 2};
}

class MacroEditorE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;
        ASSERT_TRUE(x_.Started()) << "Xvfb did not start";
    }

    std::unique_ptr<ChildProcess> Start(const ProgramFolder& folder) {
        auto program = folder.Start({}, {"QT_QPA_PLATFORM=xcb", x_.DisplayVariable()});
        EXPECT_TRUE(program->WaitForLine("TRAY ADD " + kMainTitle, kTimeout));
        EXPECT_TRUE(x_.WaitForWindow(kMainTitle)) << "the window did not appear";
        return program;
    }
    void Type(const std::string& text) { x_.Xdotool({"type", "--delay", "30", text}); }
    // Opens the event list's context menu at `at` with a right-click; its box.
    std::optional<Box> RightClick(std::pair<int, int> at) {
        const std::vector<Box> before = OpenMenus(x_);
        x_.Click(at, 3);
        return WaitForNewMenu(x_, before);
    }
    // Points at a submenu item of `menu`; the submenu it opens.
    std::optional<Box> OpenSubmenu(const Box& menu, int index) {
        const std::vector<Box> before = OpenMenus(x_);
        x_.Xdotool({"mousemove", "--sync", std::to_string(ItemCentre(menu, index).first),
                    std::to_string(ItemCentre(menu, index).second)});
        return WaitForNewMenu(x_, before);
    }
    // Chooses path[0] › path[1] › … in the menu, the last item with a click.
    void Choose(const Box& menu, const std::vector<int>& path) {
        Box at = menu;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const auto next = OpenSubmenu(at, path[i]);
            ASSERT_TRUE(next) << "no submenu from item " << path[i];
            at = *next;
        }
        x_.Click(ItemCentre(at, path.back()));
        ASSERT_TRUE(WaitUntil([&] { return OpenMenus(x_).empty(); })) << "the menu stayed open";
    }

    PrivateXServer x_;
};

// The centre of event list row `row` (rows of the control font, 17 pixels in the English skin).
std::pair<int, int> EventRow(int row, int rowHeight) {
    const auto list = ElementCentre(kAdvanced, 2, "[MACRODISPLAY]");
    const int top = 178 + 1;  // the list's rectangle, inside its frame
    return {list.first, top + row * rowHeight + rowHeight / 2};
}

TEST_F(MacroEditorE2eTest, MacroMadeWithTheEditorIsSavedAndPlayed) {
    ProgramFolder folder("ZRV_Vantix-sim", true);
    folder.WriteConfig(test::kEnglishFactoryConfig);
    const auto shipped = ReadUserMacros((fs::path(zrv::test::SourceDir()) / "data" / "Macro_EN.dat").string());
    ASSERT_TRUE(shipped);
    ASSERT_EQ(shipped->macros.size(), 3u);

    auto program = Start(folder);
    x_.Click(ElementCentre(kMain, 10));

    // A new name, added as the fourth macro: an empty event list.
    x_.Click(ElementCentre(kAdvanced, 4, "[EDIT]"));
    x_.Xdotool({"key", "ctrl+a"});
    Type("Click Test");
    x_.Click(ElementCentre(kAdvanced, 2));

    // Empty list: Add Forward › Left Button › Down makes event 0.
    const auto list = ElementCentre(kAdvanced, 2, "[MACRODISPLAY]");
    auto menu = RightClick(list);
    ASSERT_TRUE(menu) << "no context menu on the empty event list";
    EXPECT_EQ(std::pair(menu->x, menu->y), list) << "the menu opens at the pointer";
    // Windows puts its own frame around a menu, in the menu's colour (3 pixels under Wine).
    EXPECT_EQ(menu->height, 4 * kMenuItemHeight + (WindowsBin().empty() ? 0 : 6));
    Choose(*menu, {0, 0, 0});

    // Row 0: Add Backward › Left Button › Up puts the release after it.
    const int listRowHeight = 17;
    menu = RightClick(EventRow(0, listRowHeight));
    ASSERT_TRUE(menu) << "no context menu on row 0";
    Choose(*menu, {1, 0, 1});

    // Row 1 shows event 0's delay: Modify Delay, 120, Enter.
    menu = RightClick(EventRow(1, listRowHeight));
    ASSERT_TRUE(menu) << "no context menu on the delay row";
    Choose(*menu, {2});
    Type("120");
    x_.Xdotool({"key", "Return"});

    // Repeat on, three passes, saved.
    x_.Click(ElementCentre(kAdvanced, 6));
    x_.Click(ElementCentre(kAdvanced, 3, "[EDIT]"));
    x_.Xdotool({"key", "ctrl+a"});
    Type("3");
    x_.Click(ElementCentre(kAdvanced, 5));

    const fs::path file = folder.Bin() / "Macro_EN.dat";
    std::optional<UserMacros> saved;
    ASSERT_TRUE(WaitUntil([&] {
        auto read = ReadUserMacros(file.string());
        if (read && read->macros.size() == 4) saved = *read;
        return saved.has_value();
    })) << "the macro file holds no fourth macro:\n"
        << ReadFile(file);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(saved->macros[i], shipped->macros[i]) << "shipped macro " << i;
    const Macro& made = saved->macros[3];
    EXPECT_EQ(MacroName(made), "Click Test");
    EXPECT_EQ(made.repeatMode, 1);
    EXPECT_EQ(uint16_t{made.repeatCount}, 3);
    ASSERT_EQ(made.eventCount, 2);
    EXPECT_EQ(GetEvent(made, 0), (MacroEvent{0xF0, 1, 120}));
    EXPECT_EQ(GetEvent(made, 1), (MacroEvent{0xF0, 2, 30}));

    // The new macro given to UI button 3 (the mouse's button 5): its function field opens the
    // function list under it, whose User Macros row (9) opens the macros' list beside it with
    // the last macro level with row 9.
    x_.Click(ElementCentre(kMain, 9));
    const auto mask = JpegSize(fs::path(zrv::test::SourceDir()) / "data/skins/menu_mask.jpg");
    ASSERT_TRUE(mask) << "menu_mask.jpg has no frame header";
    const int itemWidth = mask->first, rowHeight = mask->second / 10;
    const ElementBox field = ElementRect(kMain, 28);
    const int menuX = field.x, menuY = field.y + field.height;  // the window sits at the screen's origin
    const std::vector<Box> before = OpenMenus(x_);
    x_.Click(ElementCentre(kMain, 28));
    ASSERT_TRUE(WaitForNewMenu(x_, before)) << "no function list";
    const int row9 = menuY + 8 * rowHeight + rowHeight / 2;
    const std::vector<Box> withList = OpenMenus(x_);
    x_.Xdotool({"mousemove", "--sync", std::to_string(menuX + itemWidth / 2), std::to_string(row9)});
    const auto macros = WaitForNewMenu(x_, withList);
    ASSERT_TRUE(macros) << "no list of macros";
    EXPECT_EQ(std::pair(macros->x, macros->y), std::pair(menuX + itemWidth, menuY + 5 * rowHeight));
    x_.Click({menuX + itemWidth + itemWidth / 2, row9});
    ASSERT_TRUE(WaitUntil([&] { return OpenMenus(x_).empty(); })) << "the lists stayed open";

    // Applied: the profile keeps the macro's code, 44, and the button plays it three times.
    const auto count = [&](const std::string& line) {
        program->WaitForLine("", 100ms);  // reads what arrived
        const std::vector<std::string> lines = program->Lines();
        return std::count(lines.begin(), lines.end(), line);
    };
    const std::string lastOfApply = test::kFactoryApply.back();
    const auto appliedBefore = count(lastOfApply);
    x_.Click(ElementCentre(kMain, 3));
    ASSERT_TRUE(WaitUntil([&] { return count(lastOfApply) > appliedBefore; })) << "no apply";
    EXPECT_NE(ReadFile(folder.Bin() / "config.ini").find("\nK3=44\n"), std::string::npos) << "not applied";

    const size_t started = program->Lines().size();
    program->WriteLine("INPUT 06 F5 01 00 00 00 00 00");
    const std::vector<std::string> pass = {"FEATURE 07 16 00 FE 00 00 00 00", "FEATURE 07 16 00 FF 00 00 00 00",
                                           "FEATURE 07 16 00 FF 00 00 00 00", "FEATURE 07 15 00 00 00 00 00 00"};
    ASSERT_TRUE(WaitUntil([&] {
        program->WaitForLine("", 100ms);
        return program->Lines().size() >= started + 3 * pass.size();
    })) << "the macro did not play three passes";
    program->WriteLine("UNPLUG");
    EXPECT_EQ(program->WaitForExit(kTimeout), 0);
    const std::vector<std::string> lines = program->Lines();
    const std::vector<std::string> played(lines.begin() + static_cast<std::ptrdiff_t>(started),
                                          lines.begin() + static_cast<std::ptrdiff_t>(started + 3 * pass.size()));
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    EXPECT_EQ(played, expected);
    EXPECT_EQ(lines.at(started + 3 * pass.size()), "TRAY DELETE") << "more than three passes";
}

}  // namespace
}  // namespace zrv::e2e
