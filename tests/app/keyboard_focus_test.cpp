/*
 * Tests the keyboard focus model: FocusOrder lists a page's Tab stops, MoveFocus applies one Tab,
 * Shift+Tab or arrow move, and FocusRect and FocusableAt map elements to and from screen points.
 * Each test loads the shipped skin layout. The order and key tests run once on the Chinese layout
 * and once on the English one, so both files must yield the same focus order. Expected orders are
 * built by joining ranges of FocusIds and compared as readable names, so a failure shows which
 * element is out of place.
 */
#include "app/keyboard_focus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/paint_inputs.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace mb = main_button;
namespace ab = advanced_button;

// Shorthands for a FocusId on the main, color or advanced button table; the bottom buttons shared
// by every page are main-table entries, so the advanced and color orders use M for them too.
constexpr FocusId M(int i) { return {Page::Main, i}; }
constexpr FocusId C(int i) { return {Page::Color, i}; }
constexpr FocusId A(int i) { return {Page::Advanced, i}; }
// A macro control is not a table entry; MacroControlFocus marks it so that Name prints it as a
// control.
constexpr FocusId Box(int i) { return MacroControlFocus(i); }

SkinLayout Layout(Language language) {
    SkinLayout layout;
    // Any load error message or exit request from the loader becomes a test failure instead of
    // ending the run.
    const SkinLoadActions fail{[](std::string_view m) { ADD_FAILURE() << m; }, [] { ADD_FAILURE() << "exit"; }};
    EXPECT_TRUE(LoadSkinLayout(test::SkinsDir(), language, layout, fail));
    return layout;
}

// Both ends are included: Range(M, 3, 5) gives M(3), M(4), M(5).
std::vector<FocusId> Range(FocusId (*make)(int), int first, int last) {
    std::vector<FocusId> ids;
    for (int i = first; i <= last; ++i) ids.push_back(make(i));
    return ids;
}

std::vector<FocusId> Join(std::initializer_list<std::vector<FocusId>> parts) {
    std::vector<FocusId> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// T Tab, S Shift+Tab, L R U D the arrows.
FocusId Walk(const SkinLayout& layout, Page page, FocusId from, const std::string& keys) {
    // Any character other than T, S, L, R and U reads as Down, and each key moves on from the
    // focus the previous key left.
    for (char k : keys) {
        const FocusMove move = k == 'T'   ? FocusMove::Next
                               : k == 'S' ? FocusMove::Previous
                               : k == 'L' ? FocusMove::Left
                               : k == 'R' ? FocusMove::Right
                               : k == 'U' ? FocusMove::Up
                                          : FocusMove::Down;
        from = MoveFocus(layout, page, from, move);
    }
    return from;
}

std::string Name(FocusId id) {
    // Indexed by the numeric value of id.table, so this order has to match the table enum.
    static const char* tables[] = {"main", "advanced", "color"};
    return std::string(id.macroControl ? "control" : tables[static_cast<int>(id.table)]) + " " + std::to_string(id.index);
}

// The row every page starts with: the seven header buttons, each profile in layout order, then the
// web site button.
const std::vector<FocusId> kHeader = Join(
    {{M(mb::kMainTab), M(mb::kAdvancedTab), M(mb::kColorTab), M(mb::kChinese), M(mb::kEnglish), M(mb::kMinimize), M(mb::kHide)},
     Range(M, mb::kFirstProfile, mb::kLastProfile),
     {M(mb::kWebSite)}});

class FocusOrderTest : public testing::TestWithParam<Language> {};

TEST_P(FocusOrderTest, EachPageReadsHeaderThenRowsTopToBottomLeftToRight) {
    const SkinLayout layout = Layout(GetParam());
    const std::vector<FocusId> main =
        Join({kHeader,
              Range(M, mb::kFirstFunction, mb::kLastFunction),
              {M(54), M(46)},
              Range(M, mb::kFirstDpiCell, mb::kLastDpiCell),
              {M(55), M(47), M(56), M(48), M(57), M(49), M(mb::kWheelOff), M(mb::kWheelOn)},
              {M(mb::kImport), M(mb::kExport), M(mb::kReset), M(mb::kSave), M(mb::kHideReverting), M(mb::kApply)}});
    const std::vector<FocusId> advanced =
        Join({kHeader,
              {Box(macro_control::kNameBox), A(ab::kAddMacro), A(ab::kDeleteMacro)},
              Range(A, ab::kFirstPointerSpeed, ab::kLastPointerSpeed),
              {Box(macro_control::kNameList), Box(macro_control::kEventList)},
              Range(A, ab::kFirstWheelSpeed, ab::kLastWheelSpeed),
              {A(ab::kFireDown), A(ab::kFireSlider), A(ab::kFireUp), A(ab::kRecord), A(ab::kStoreRepeatCount), A(ab::kRepeatMode),
               Box(macro_control::kRepeatBox), A(ab::kMacroMode), A(ab::kImportMacros), A(ab::kExportMacros), M(mb::kReset),
               M(mb::kHideReverting), M(mb::kApply)}});
    // Save, Import and Export do nothing off the main page, so they take no focus there.
    const std::vector<FocusId> color = Join({kHeader,
                                             Range(C, color_button::kFirstLedMode, color_button::kLastLedMode),
                                             {M(mb::kReset), M(mb::kHideReverting), M(mb::kApply)}});
    const std::pair<Page, const std::vector<FocusId>*> pages[] = {
        {Page::Main, &main}, {Page::Advanced, &advanced}, {Page::Color, &color}};
    // Orders are compared as lists of names rather than FocusIds so that the failure output is
    // readable.
    for (const auto& [page, expected] : pages) {
        std::vector<std::string> got, want;
        for (FocusId id : FocusOrder(layout, page)) got.push_back(Name(id));
        for (FocusId id : *expected) want.push_back(Name(id));
        EXPECT_EQ(got, want) << "page " << static_cast<int>(page);
    }
}

struct KeyCase {
    Page page;
    FocusId from;
    const char* keys;
    FocusId expected;
};

TEST_P(FocusOrderTest, KeySequencesMoveTheFocus) {
    const SkinLayout layout = Layout(GetParam());
    // Worked counts: on the color page the header is nine Tab stops (seven buttons, the profile
    // row as one stop, and the web site), so the tenth Tab lands on the first lighting mode. In
    // the DPI grid each Down adds 12, so DDR from the first cell gives 12 + 12 + 1 = 25, and DDDDD
    // stops at +36 because that row is the last. In the profile row Down steps forward like Right:
    // DD reaches +2 and L backs up to +1.
    const KeyCase cases[] = {
        // The first Tab reaches the first tab element, Shift+Tab from nothing the last stop.
        {Page::Main, kNoFocus, "T", M(mb::kMainTab)},
        {Page::Main, kNoFocus, "S", M(mb::kApply)},
        {Page::Color, kNoFocus, "TTTTTTTTTT", C(color_button::kFirstLedMode)},
        // Around the ends both ways.
        {Page::Main, M(mb::kApply), "T", M(mb::kMainTab)},
        {Page::Main, M(mb::kMainTab), "S", M(mb::kApply)},
        {Page::Main, M(mb::kMainTab), "TS", M(mb::kMainTab)},
        // The profiles are one stop: Tab leaves the row from any of its elements.
        {Page::Main, M(mb::kMinimize), "TT", M(mb::kFirstProfile)},
        {Page::Main, M(mb::kFirstProfile), "RRT", M(mb::kWebSite)},
        {Page::Main, M(mb::kFirstProfile), "RRRRRRR", M(mb::kLastProfile)},
        {Page::Main, M(mb::kFirstProfile), "DDL", M(mb::kFirstProfile + 1)},
        {Page::Main, M(mb::kFirstProfile), "L", M(mb::kFirstProfile)},
        // The DPI grid: 12 steps a row, Up and Down change level, no wrapping at the edges.
        {Page::Main, M(54), "TT", M(mb::kFirstDpiCell)},
        {Page::Main, M(mb::kFirstDpiCell), "DDR", M(mb::kFirstDpiCell + 25)},
        {Page::Main, M(mb::kFirstDpiCell), "DDDDD", M(mb::kFirstDpiCell + 36)},
        {Page::Main, M(mb::kFirstDpiCell), "U", M(mb::kFirstDpiCell)},
        {Page::Main, M(mb::kFirstDpiCell + 11), "R", M(mb::kFirstDpiCell + 11)},
        {Page::Main, M(mb::kFirstDpiCell + 12), "L", M(mb::kFirstDpiCell + 12)},
        {Page::Main, M(mb::kFirstDpiCell + 30), "T", M(55)},
        // Single elements ignore the arrows.
        {Page::Main, M(mb::kApply), "LRUD", M(mb::kApply)},
        {Page::Main, M(mb::kFirstFunction), "D", M(mb::kFirstFunction)},
        // The speed and scroll rows and the lighting modes.
        {Page::Advanced, A(ab::kFirstPointerSpeed), "RRRRRRRRRRRR", A(ab::kLastPointerSpeed)},
        {Page::Advanced, A(ab::kFirstPointerSpeed + 3), "T", Box(macro_control::kNameList)},
        {Page::Advanced, A(ab::kFirstWheelSpeed + 5), "UU", A(ab::kFirstWheelSpeed + 3)},
        {Page::Color, C(color_button::kFirstLedMode), "DDD", C(color_button::kLastLedMode)},
        {Page::Color, C(color_button::kLastLedMode), "T", M(mb::kReset)},
        // A focus the page lacks (the main page's Save on the lighting page) starts over.
        {Page::Color, M(mb::kSave), "T", M(mb::kMainTab)},
        {Page::Color, M(mb::kSave), "R", M(mb::kSave)},
    };
    // Each case starts from its own focus, so one failing case does not shift the cases after it.
    for (const KeyCase& c : cases)
        EXPECT_EQ(Name(Walk(layout, c.page, c.from, c.keys)), Name(c.expected))
            << "page " << static_cast<int>(c.page) << " from " << Name(c.from) << " keys " << c.keys;
}

// Runs every FocusOrderTest case once per shipped language layout.
INSTANTIATE_TEST_SUITE_P(BothLayouts, FocusOrderTest, testing::Values(Language::Chinese, Language::English));

// Edits the loaded layout in memory to show that FocusOrder sorts by position and size rather than
// by table index.
TEST(FocusOrderLayoutTest, TheOrderFollowsTheLayoutNotTheTable) {
    SkinLayout layout = Layout(Language::English);
    // Apply moved above the button functions, to their left.
    layout.MainButtons[mb::kApply].x = 10;
    layout.MainButtons[mb::kApply].y = 142;
    // An element without a size takes no focus.
    layout.MainButtons[mb::kWheelOn].width = 0;
    const std::vector<FocusId> order = FocusOrder(layout, Page::Main);
    // Gives order.size() for an element that is absent, because std::find then returns end.
    const auto at = [&](FocusId id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
    EXPECT_EQ(at(M(mb::kApply)) + 1, at(M(mb::kFirstFunction)));
    // The zero-width wheel-on button must be absent, so Tab from wheel-off skips it and goes to
    // Import.
    EXPECT_EQ(at(M(mb::kWheelOn)), static_cast<long>(order.size()));
    EXPECT_EQ(MoveFocus(layout, Page::Main, M(mb::kWheelOff), FocusMove::Next), M(mb::kImport));
}

TEST(FocusOrderLayoutTest, ClicksFindOnlyFocusableElements) {
    const SkinLayout layout = Layout(Language::English);
    // Integer halving picks a point inside the element's rectangle whenever its width and height
    // are at least one.
    const auto center = [&](FocusId id) {
        const Rect r = FocusRect(layout, id);
        return Point{r.x + r.width / 2, r.y + r.height / 2};
    };
    EXPECT_EQ(FocusableAt(layout, Page::Main, center(M(mb::kApply))), M(mb::kApply));
    EXPECT_EQ(FocusableAt(layout, Page::Main, center(M(mb::kFirstDpiCell + 7))), M(mb::kFirstDpiCell + 7));
    EXPECT_EQ(FocusableAt(layout, Page::Color, center(C(2))), C(2));
    EXPECT_EQ(FocusableAt(layout, Page::Advanced, center(A(ab::kRecord))), A(ab::kRecord));
    // Save is painted on the lighting page but acts only on the main page.
    EXPECT_EQ(FocusableAt(layout, Page::Color, center(M(mb::kSave))), kNoFocus);
    // A title is no element a click acts on.
    EXPECT_EQ(FocusableAt(layout, Page::Main, center(M(20))), kNoFocus);
}

}  // namespace
}  // namespace zrv
