// The elements assistive technologies see on each page of the shipped skin, in both languages.
#include "skin/accessible_elements.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace mb = main_button;
namespace ab = advanced_button;

// Any message or exit request from loading becomes a test failure, so a skin that loads with
// complaints fails every test using it; the layout is returned even when loading fails, because
// the check is EXPECT, not ASSERT.
SkinLayout ShippedLayout(Language language) {
    SkinLayout layout;
    const SkinLoadActions actions{[](std::string_view message) { ADD_FAILURE() << message; }, [] { ADD_FAILURE() << "exit"; }};
    EXPECT_TRUE(LoadSkinLayout(test::SkinsDir(), language, layout, actions));
    return layout;
}

// Factory profile with profile 1 current; storedLanguage is set to match the language, 1 for
// English and 0 for Chinese. The macro name at index 1 is what a button set to kFirstUserMacroCode
// + 1 shows.
PaintInputs FactoryInputs(Page page, Language language) {
    PaintInputs in;
    in.currentPage = page;
    in.profile = FactoryProfile;
    in.currentProfile = 1;
    in.language = language;
    in.storedLanguage = language == Language::English ? 1 : 0;
    in.userMacroNames[1] = "Combo";
    return in;
}

// Linear search by table and index; a null result is how the tests show that an element is absent.
const AccessibleElement* Find(const std::vector<AccessibleElement>& elements, Page table, int index) {
    for (const AccessibleElement& e : elements)
        if (e.table == table && e.index == index) return &e;
    return nullptr;
}

constexpr Language kBoth[] = {Language::Chinese, Language::English};
constexpr Page kPages[] = {Page::Main, Page::Advanced, Page::Color};

// Every element a pointer can act on is there once, named, unambiguous and inside the window.
TEST(AccessibleElements, EveryPageOfBothLanguagesNamesEachElementOnce) {
    struct Case {
        Page page;
        size_t count;  // 19 on every page, then the page's own
    };
    // Totals: 83 on the main page, 50 on the advanced page and 23 on the lighting page.
    const Case cases[] = {{Page::Main, 19 + 6 + 4 * 14 + 2}, {Page::Advanced, 19 + 8 + 10 + 10 + 3}, {Page::Color, 19 + 4}};
    for (Language language : kBoth) {
        const SkinLayout layout = ShippedLayout(language);
        for (const Case& c : cases) {
            // The page and language print as numbers in the failure trace.
            SCOPED_TRACE(testing::Message() << "page " << static_cast<int>(c.page) << " language " << static_cast<int>(language));
            const auto elements = AccessibleElementsOf(FactoryInputs(c.page, language), layout);
            EXPECT_EQ(elements.size(), c.count);
            std::set<std::string> names;
            std::set<std::pair<Page, int>> ids;
            for (const AccessibleElement& e : elements) {
                EXPECT_FALSE(e.name.empty()) << e.index;
                // A name must be unique within one page, so two elements are never read out alike.
                EXPECT_TRUE(names.insert(e.name).second) << "twice: " << e.name;
                // The table and index pair is the element's identity and must not repeat.
                EXPECT_TRUE(ids.insert({e.table, e.index}).second) << e.index;
                EXPECT_GT(e.rect.width, 0) << e.name;
                EXPECT_GT(e.rect.height, 0) << e.name;
                // The element's rect must lie wholly inside an 800 by 600 window.
                EXPECT_TRUE(e.rect.x >= 0 && e.rect.y >= 0 && e.rect.x + e.rect.width <= 800 && e.rect.y + e.rect.height <= 600)
                    << e.name;
            }
        }
    }
}

// The reading order starts with the tabs, as the eye does.
TEST(AccessibleElements, ReadingOrderStartsWithTheTabs) {
    // Checked in English only, but on all three pages.
    for (Page page : kPages) {
        const auto elements = AccessibleElementsOf(FactoryInputs(page, Language::English), ShippedLayout(Language::English));
        // Stops this test before indexing if a page has fewer than three elements.
        ASSERT_GE(elements.size(), 3u);
        EXPECT_EQ(elements[0].index, mb::kMainTab);
        EXPECT_EQ(elements[1].index, mb::kAdvancedTab);
        EXPECT_EQ(elements[2].index, mb::kColorTab);
    }
}

TEST(AccessibleElements, RolesNamesAndCheckedStatesOfTheFactoryProfile) {
    struct Case {
        Language language;
        Page page;
        Page table;
        int index;
        AccessibleRole role;
        std::string name;
        bool checked;
    };
    using R = AccessibleRole;
    using T = Page;
    const Language en = Language::English;
    const Language cn = Language::Chinese;
    // DPI cells come in blocks of 12 per level, so kFirstDpiCell + 12 + 6 is level 2 at step 6,
    // 1600 DPI. That is level 2's factory value, so it is checked, while + 12 + 7 (2000 DPI) is
    // not.
    const Case cases[] = {
        {en, Page::Main, T::Main, mb::kApply, R::PushButton, "Apply", false},
        {cn, Page::Main, T::Main, mb::kApply, R::PushButton, "应用", false},
        {en, Page::Main, T::Main, mb::kMainTab, R::PageTab, "MAIN", true},
        {en, Page::Main, T::Main, mb::kColorTab, R::PageTab, "LIGHTING", false},
        {en, Page::Color, T::Main, mb::kColorTab, R::PageTab, "LIGHTING", true},
        {en, Page::Main, T::Main, mb::kFirstProfile, R::RadioButton, "Profile 1", true},
        {en, Page::Main, T::Main, mb::kFirstProfile + 1, R::RadioButton, "Profile 2", false},
        {en, Page::Main, T::Main, mb::kEnglish, R::RadioButton, "EN", true},
        {cn, Page::Main, T::Main, mb::kChinese, R::RadioButton, "中文", true},
        {cn, Page::Main, T::Main, mb::kEnglish, R::RadioButton, "EN", false},
        // Elements that paint no label are named from the language's texts.
        {en, Page::Main, T::Main, mb::kMinimize, R::PushButton, "Minimize", false},
        {cn, Page::Advanced, T::Main, mb::kMinimize, R::PushButton, "最小化", false},
        {en, Page::Color, T::Main, mb::kHide, R::PushButton, "Hide to tray", false},
        {en, Page::Main, T::Main, mb::kWebSite, R::PushButton, "Maker's web site", false},
        // A function element says which mouse button it is and what it does.
        {en, Page::Main, T::Main, mb::kFirstFunction, R::PushButton, "1 Left: Left Click", false},
        {cn, Page::Main, T::Main, mb::kFirstFunction, R::PushButton, "1 左键: 左键", false},
        // DPI: factory levels are steps 4, 6, 8 and 10 (1000, 1600, 2400 and 3200 DPI), level 1 current.
        {en, Page::Main, T::Main, mb::kFirstLevelSelect, R::RadioButton, "Level 1", true},
        {en, Page::Main, T::Main, mb::kFirstLevelSelect + 3, R::RadioButton, "Level 4", false},
        {en, Page::Main, T::Main, mb::kFirstLevelToggle + 1, R::CheckBox, "Level 2 on", true},
        {cn, Page::Main, T::Main, mb::kFirstLevelToggle, R::CheckBox, "启用档位 1", true},
        {en, Page::Main, T::Main, mb::kFirstDpiCell + 12 + 6, R::RadioButton, "Level 2: 1600 DPI", true},
        {en, Page::Main, T::Main, mb::kFirstDpiCell + 12 + 7, R::RadioButton, "Level 2: 2000 DPI", false},
        {en, Page::Main, T::Main, mb::kFirstDpiCell, R::RadioButton, "Level 1: 200 DPI", false},
        {cn, Page::Main, T::Main, mb::kLastDpiCell, R::RadioButton, "档位 4: 4800 DPI", false},
        {en, Page::Main, T::Main, mb::kWheelOff, R::RadioButton, "Mode A", true},
        {cn, Page::Main, T::Main, mb::kWheelOn, R::RadioButton, "模式 B", false},
        {en, Page::Advanced, T::Main, mb::kAdvancedTab, R::PageTab, "ADVANCED", true},
        {en, Page::Advanced, T::Advanced, ab::kRecord, R::PushButton, "Record", false},
        {cn, Page::Advanced, T::Advanced, ab::kRecord, R::PushButton, "录制", false},
        {en, Page::Advanced, T::Advanced, ab::kStoreRepeatCount, R::PushButton, "Save macro", false},
        {en, Page::Advanced, T::Advanced, ab::kMacroMode, R::CheckBox, "Hold to repeat", false},
        {en, Page::Advanced, T::Advanced, ab::kFirstPointerSpeed, R::RadioButton, "Pointer speed 1", false},
        {en, Page::Advanced, T::Advanced, ab::kFirstPointerSpeed + 4, R::RadioButton, "Pointer speed 5", true},
        {cn, Page::Advanced, T::Advanced, ab::kLastWheelSpeed, R::RadioButton, "滚动行数 10", false},
        {en, Page::Advanced, T::Advanced, ab::kFirstWheelSpeed + 2, R::RadioButton, "Scroll lines 3", true},
        {en, Page::Advanced, T::Advanced, ab::kFireSlider, R::Slider, "Auto-fire interval: 50ms", false},
        {en, Page::Advanced, T::Advanced, ab::kFireUp, R::PushButton, "Longer auto-fire interval", false},
        {cn, Page::Advanced, T::Advanced, ab::kFireDown, R::PushButton, "减少连发间隔", false},
        {en, Page::Color, T::Color, 0, R::RadioButton, "Slow cycle", true},
        {cn, Page::Color, T::Color, 3, R::RadioButton, "关闭", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The layout is reloaded for each case's language, so each name comes from that language's
        // shipped skin.
        const auto elements = AccessibleElementsOf(FactoryInputs(c.page, c.language), ShippedLayout(c.language));
        const AccessibleElement* e = Find(elements, c.table, c.index);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->role, c.role);
        EXPECT_EQ(e->name, c.name);
        EXPECT_EQ(e->checked, c.checked);
        // None of the listed elements is disabled or pressed under the factory inputs.
        EXPECT_FALSE(e->disabled);
        EXPECT_FALSE(e->pressed);
    }
}

// Each page shows only its own elements: a page's controls never leak into another's tree.
TEST(AccessibleElements, APageHoldsNoElementOfAnother) {
    // One layout serves all three pages; only the inputs choose the page.
    const SkinLayout layout = ShippedLayout(Language::English);
    const auto main = AccessibleElementsOf(FactoryInputs(Page::Main, Language::English), layout);
    const auto advanced = AccessibleElementsOf(FactoryInputs(Page::Advanced, Language::English), layout);
    const auto color = AccessibleElementsOf(FactoryInputs(Page::Color, Language::English), layout);
    // This positive check keeps the null checks below from passing merely because Find found
    // nothing.
    EXPECT_NE(Find(main, Page::Main, mb::kFirstDpiCell), nullptr);
    EXPECT_EQ(Find(advanced, Page::Main, mb::kFirstDpiCell), nullptr);
    EXPECT_EQ(Find(color, Page::Main, mb::kFirstFunction), nullptr);
    EXPECT_EQ(Find(main, Page::Advanced, ab::kRecord), nullptr);
    EXPECT_EQ(Find(main, Page::Color, 0), nullptr);
    EXPECT_EQ(Find(color, Page::Advanced, ab::kRecord), nullptr);
}

TEST(AccessibleElements, StatesFollowTheProfileAndThePointer) {
    const SkinLayout layout = ShippedLayout(Language::English);
    PaintInputs in = FactoryInputs(Page::Main, Language::English);
    // Index 2 is level 3, which this switches off.
    in.profile.DPI_SET_EN[2] = 0;
    // DPI_LEVEL counts from zero, so 1 makes level 2 current, as the checks on kFirstLevelSelect +
    // 1 and + 0 show.
    in.profile.DPI_LEVEL = 1;
    // K[1] is the second mouse button, shown as "2 Right"; kFirstUserMacroCode + 1 takes its name
    // from userMacroNames[1], "Combo".
    in.profile.K[1] = kFirstUserMacroCode + 1;
    // Profiles count from 1 while elements count from kFirstProfile, so profile 3 checks
    // kFirstProfile + 2.
    in.currentProfile = 3;
    // The element under the pointer is pressed only while buttonPressed is set.
    in.mainHover = mb::kApply;
    in.buttonPressed = true;
    auto elements = AccessibleElementsOf(in, layout);
    // A disabled level cannot be chosen, and its switch shows it off.
    EXPECT_TRUE(Find(elements, Page::Main, mb::kFirstLevelSelect + 2)->disabled);
    EXPECT_FALSE(Find(elements, Page::Main, mb::kFirstLevelToggle + 2)->checked);
    EXPECT_TRUE(Find(elements, Page::Main, mb::kFirstLevelSelect + 1)->checked);
    EXPECT_FALSE(Find(elements, Page::Main, mb::kFirstLevelSelect)->checked);
    // A user macro on a button is named by the macro's own name.
    EXPECT_EQ(Find(elements, Page::Main, mb::kFirstFunction + 1)->name, "2 Right: Combo");
    EXPECT_TRUE(Find(elements, Page::Main, mb::kFirstProfile + 2)->checked);
    EXPECT_FALSE(Find(elements, Page::Main, mb::kFirstProfile)->checked);
    // Only the element under a held button is pressed.
    EXPECT_TRUE(Find(elements, Page::Main, mb::kApply)->pressed);
    EXPECT_FALSE(Find(elements, Page::Main, mb::kSave)->pressed);
    in.buttonPressed = false;
    elements = AccessibleElementsOf(in, layout);
    EXPECT_FALSE(Find(elements, Page::Main, mb::kApply)->pressed);

    // A recording shows its button held down and named for what it does now.
    PaintInputs advanced = FactoryInputs(Page::Advanced, Language::English);
    // While recording, Record is named "Stop" and shown pressed; currentMacroRepeatShown checks
    // the repeat mode, and FIRE_TIME appears in the slider's name in milliseconds.
    advanced.recordingActive = true;
    advanced.currentMacroRepeatShown = true;
    advanced.profile.FIRE_TIME = 120;
    elements = AccessibleElementsOf(advanced, layout);
    const AccessibleElement* record = Find(elements, Page::Advanced, ab::kRecord);
    EXPECT_EQ(record->name, "Stop");
    EXPECT_TRUE(record->pressed);
    EXPECT_TRUE(Find(elements, Page::Advanced, ab::kRepeatMode)->checked);
    EXPECT_EQ(Find(elements, Page::Advanced, ab::kFireSlider)->name, "Auto-fire interval: 120ms");
}

// A DPI step past the grid, as only a hand-edited file holds, reads as the last step, as it paints.
TEST(AccessibleElements, ADpiStepPastTheGridReadsAsTheLast) {
    PaintInputs in = FactoryInputs(Page::Main, Language::English);
    // 200 lies beyond the last step, 11, so level 1 reads as cell 11, 4800 DPI.
    in.profile.DPI_SET[0] = 200;
    const auto elements = AccessibleElementsOf(in, ShippedLayout(Language::English));
    EXPECT_TRUE(Find(elements, Page::Main, mb::kFirstDpiCell + 11)->checked);
    EXPECT_EQ(Find(elements, Page::Main, mb::kFirstDpiCell + 11)->name, "Level 1: 4800 DPI");
}

}  // namespace
}  // namespace zrv
