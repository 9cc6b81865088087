/*
 * Drives Dispatcher, the window's mouse and key handler, through a fixture that wires it to real
 * state objects, the skins folder's layout, a temporary config folder and a recording desktop.
 * Tests feed OnMouseMove, OnButtonDown, OnButtonUp and FilterKey, then compare the recorded effect
 * lines, the live profile, the ini files written and the regions marked for repaint. The tables
 * cover hit testing, press and release actions per page, hover and focus repaints, the function
 * popup with its primary-click rule, profile export and import with their failure messages, and
 * keyboard actions matched against clicks.
 */
#include "app/dispatch.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/device_state.h"
#include "app/system_menu.h"
#include "config/ini.h"
#include "config/settings.h"
#include "core/product.h"
#include "tests/support/files.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

// What the dispatch asks of the desktop, without the traffic the tests here do not look at:
// repaint requests from other threads, the title, shape and font of the window.
class FakeHost : public test::RecordingDesktop {
public:
    // The window origin offsets popup anchors: tests expect 1000 plus the element's x and 2000
    // plus its bottom edge.
    FakeHost() { windowOrigin = {1000, 2000}; }
    // Tests call it before an action to discard earlier traffic, which relies on Take emptying the
    // recording; the lines filtered out here never reach any comparison.
    std::vector<std::string> Take() {
        std::vector<std::string> lines = RecordingDesktop::Take();
        std::erase_if(lines, [](const std::string& line) {
            return line == "REPAINT" || line.starts_with("TITLE ") || line.starts_with("SHAPE ") || line.starts_with("FONT ");
        });
        return lines;
    }
    // Without the repaints, which most tests do not look at.
    std::vector<std::string> Effects() {
        std::vector<std::string> lines = Take();
        // IsPainting decides which lines count as painting; what remains are the actions such as
        // APPLY, DRAG or MESSAGE that the tables compare.
        std::erase_if(lines, [](const std::string& line) { return IsPainting(line); });
        return lines;
    }
};

// Integer centre of an element: width 5 at x 10 gives 12, inside the half-open range 10..14.
Point Center(const SkinButton& b) { return {b.x + b.width / 2, b.y + b.height / 2}; }

class DispatchTest : public testing::Test {
protected:
    void SetUp() override {
        // Slot 1 is current unless a test sets another.
        device_.curConfig = 1;
        SetStoredLanguage(ui_, 1);
        // A load error or an exit request from the skin loader fails the test instead of ending
        // the process.
        const SkinLoadActions fail{[](std::string_view m) { FAIL() << m; }, [] { FAIL() << "exit"; }};
        ASSERT_TRUE(LoadSkinLayout(test::SkinsDir(), Language::English, skin_.layout, fail));
        // The repaint region starts as the whole 800 by 600 window; one test cuts a piece out of
        // it.
        skin_.repaintRegion = Region::FromRect({0, 0, 800, 600});
        profile_.Set(FactoryProfile);
        // Profiles on disk for the loads of the release table.
        for (int n = 1; n <= 6; ++n) {
            // Slot n holds FIRE_TIME 100 + n, so the live FIRE_TIME tells which slot was loaded:
            // 101 is slot 1, 106 slot 6, while the factory value 50 means nothing was loaded.
            ProfileSettings p = FactoryProfile;
            p.FIRE_TIME = 100 + n;
            ASSERT_TRUE(SaveProfile(paths_.configPath, n, p));
        }
    }
    // Stops the preview thread, should a test have started it, before the fixture goes.
    void TearDown() override { preview_.Stop(); }

    // Each table is indexed by the constants of its namespace: main_button, advanced_button or
    // color_button.
    const SkinButton& Main(int i) const { return skin_.layout.MainButtons[static_cast<size_t>(i)]; }
    const SkinButton& Advanced(int i) const { return skin_.layout.AdvancedButtons[static_cast<size_t>(i)]; }
    const SkinButton& Color(int i) const { return skin_.layout.ColorButtons[static_cast<size_t>(i)]; }

    // A full click at one point; the move first sets the hover, as a real pointer would before
    // pressing.
    void Click(Point p) {
        dispatch_.OnMouseMove(p);
        dispatch_.OnButtonDown(p);
        dispatch_.OnButtonUp(p);
    }
    // Press and release at different points, to show that the release acts on what lies under the
    // pointer when it ends.
    void Press(Point down, Point up) {
        dispatch_.OnMouseMove(down);
        dispatch_.OnButtonDown(down);
        dispatch_.OnMouseMove(up);
        dispatch_.OnButtonUp(up);
    }
    ProfileSettings Profile() const { return profile_.Get(); }
    // A point of the window that no element of any table covers.
    Point EmptySkin() const {
        for (int y = 0; y < 600; y += 3)
            for (int x = 0; x < 800; x += 3) {
                const HoverIndices h = HitTestAll(skin_.layout, Page::Main, {x, y});
                if (h == HoverIndices{}) return {x, y};
            }
        ADD_FAILURE() << "no empty skin";
        return {};
    }

    // Each test gets its own folder, and paths_ puts the config and user files in it.
    test::TempFolder folder_{"zrv_dispatch"};
    ProgramPaths paths_ = PathsOf(folder_.Path().string());
    DeviceState device_;
    InterfaceState ui_;
    WindowSkin skin_;
    LiveProfile profile_;
    WorkingMacros macros_;
    FakeHost host_;
    // The live profile as the last apply found it.
    ProfileSettings applied_;
    // Its wait function returns false at once, so no test here sits through a real animation
    // pause.
    LedPreview preview_{ui_.currentPage, profile_, device_.applied, host_, [](std::chrono::milliseconds) { return false; }};
    SteadyClock clock_;
    // The lambda reads recorder_, which is constructed after editor_, so it must only be called
    // once the fixture is built.
    MacroEditor editor_{"", ui_, macros_, host_.AsDesktop(), {{}, {}, [this] { return recorder_.RecordingActive(); }}};
    MacroRecorder recorder_{"", ui_, macros_, editor_, host_.AsDesktop(), clock_};
    MacroExchange exchange_{paths_, ui_, macros_, editor_, recorder_, host_, host_};
    FunctionMenu functionMenu_{ui_, skin_, profile_, macros_.table, host_, host_};
    // Its apply callback logs APPLY and copies the live profile into applied_, so tests see both
    // that an apply ran and what it applied; reset logs RESET MACROS, and the recorder check lets
    // the commands tell when a recording runs.
    ProfileCommands profiles_{paths_,
                              device_.curConfig,
                              ui_,
                              profile_,
                              host_,
                              host_,
                              {[this] {
                                   host_.Add("APPLY");
                                   applied_ = profile_.Get();
                                   return Status();
                               },
                               [this] { host_.Add("RESET MACROS"); }, [this] { return recorder_.RecordingActive(); }}};
    // Its last callback stands for hiding to the tray and logs HIDE TO TRAY.
    Dispatcher dispatch_{
        ui_, skin_, profile_, host_.AsDesktop(), {preview_, editor_, recorder_, exchange_, functionMenu_, profiles_}, {[this] {
            host_.Add("HIDE TO TRAY");
        }}};
};

// HitTest takes the last index inclusive and each rectangle half open: entry 0 at x 10, width 5,
// covers 10..14, so (15, 15) falls to entry 1 and (30, 30) to nothing; with last 2 the entry at
// index 3 is not searched.
TEST(HitTestTest, InclusiveLastIndexAndHalfOpenRectangles) {
    std::array<SkinButton, 4> table{};
    table[0] = {10, 10, 5, 5, ""};
    table[1] = {10, 10, 20, 20, ""};  // under entry 0: the first one wins
    table[3] = {100, 100, 1, 1, ""};
    struct Case {
        Point p;
        int last;
        int expected;
    };
    const Case cases[] = {
        {{10, 10}, 3, 0},
        {{14, 14}, 3, 0},
        {{15, 15}, 3, 1},
        {{29, 29}, 3, 1},
        {{30, 30}, 3, kNoElement},
        {{9, 10}, 3, kNoElement},
        {{100, 100}, 3, 3},
        {{100, 100}, 2, kNoElement},
        {{101, 100}, 3, kNoElement},
        {{0, 0}, 3, kNoElement},  // the empty entry 2 at (0, 0) is never hit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
        EXPECT_EQ(HitTest(table, c.last, c.p), c.expected);
    }
}

// Every main element with a width is hit at its centre on the main page; from kCommonCount on,
// main elements give nothing on the advanced page.
TEST_F(DispatchTest, ShippedLayoutElementsAreHitAtTheirCentres) {
    for (int i = 0; i <= main_button::kLastHitOnMainPage; ++i) {
        if (Main(i).width > 0) {
            EXPECT_EQ(HitTestAll(skin_.layout, Page::Main, Center(Main(i))).main, i) << i;
        }
    }
    // Only the common elements answer on the other pages.
    for (int i = main_button::kCommonCount; i <= main_button::kLastHitOnMainPage; ++i) {
        if (Main(i).width > 0) {
            EXPECT_EQ(HitTestAll(skin_.layout, Page::Advanced, Center(Main(i))).main, kNoElement) << i;
        }
    }
}

// The press table acts on OnButtonDown alone: the profile changes before any release. Moving to
// empty skin before the release keeps the release from acting, so only the press's own effect is
// measured and no effect line appears.
TEST_F(DispatchTest, MainPagePressTable) {
    struct Case {
        int entry;
        ProfileSettings before;
        ProfileSettings after;
    };
    auto with = [](auto change) {
        ProfileSettings p = FactoryProfile;
        change(p);
        return p;
    };
    // DPI cells form four rows of 12: cell kFirstDpiCell + 12 × level + step sets DPI_SET[level]
    // to step, so +23 sets level 1 to 11 and the last cell sets level 3 to 11.
    const Case cases[] = {
        {main_button::kWheelOff, with([](auto& p) { p.WHEEL_STATUS = 1; }), FactoryProfile},
        {main_button::kWheelOn, FactoryProfile, with([](auto& p) { p.WHEEL_STATUS = 1; })},
        {main_button::kFirstLevelSelect + 2, FactoryProfile, with([](auto& p) { p.DPI_LEVEL = 2; })},
        // A disabled level cannot be selected.
        {main_button::kLastLevelSelect, with([](auto& p) { p.DPI_SET_EN[3] = 0; }), with([](auto& p) { p.DPI_SET_EN[3] = 0; })},
        {main_button::kFirstDpiCell, FactoryProfile, with([](auto& p) { p.DPI_SET[0] = 0; })},
        {main_button::kFirstDpiCell + 12 + 11, FactoryProfile, with([](auto& p) { p.DPI_SET[1] = 11; })},
        {main_button::kLastDpiCell, FactoryProfile, with([](auto& p) { p.DPI_SET[3] = 11; })},
        {main_button::kFirstLevelToggle + 1, FactoryProfile, with([](auto& p) { p.DPI_SET_EN[1] = 0; })},
        // Entries without a press action change nothing.
        {main_button::kApply, FactoryProfile, FactoryProfile},
        {main_button::kCommonCount, FactoryProfile, FactoryProfile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        profile_.Set(c.before);
        const Point p = Center(Main(c.entry));
        dispatch_.OnMouseMove(p);
        dispatch_.OnButtonDown(p);
        EXPECT_EQ(Profile(), c.after);
        EXPECT_TRUE(ui_.buttonPressed);
        dispatch_.OnMouseMove(EmptySkin());
        dispatch_.OnButtonUp(EmptySkin());
        EXPECT_FALSE(ui_.buttonPressed);
        EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
    }
}

// Disabling the current level moves DPI_LEVEL up to the next enabled level, wrapping past 3 to 0.
// Example: enabled {0,1,0,1} at level 1; level 2 is off, so level 3 becomes current.
TEST_F(DispatchTest, DpiLevelEnableToggle) {
    struct Case {
        std::array<uint8_t, 4> enabled;
        int level;  // current DPI_LEVEL
        int toggled;
        std::array<uint8_t, 4> enabledAfter;
        int levelAfter;
    };
    const Case cases[] = {
        {{0, 1, 1, 1}, 1, 0, {1, 1, 1, 1}, 1},  // enabling
        {{1, 1, 1, 1}, 0, 2, {1, 1, 0, 1}, 0},  // another level than the current
        {{1, 1, 1, 1}, 1, 1, {1, 0, 1, 1}, 2},  // the current one: the next enabled level upwards
        {{1, 0, 0, 1}, 3, 3, {1, 0, 0, 0}, 0},  // wrapping from 3 to 0
        {{0, 1, 0, 1}, 1, 1, {0, 0, 0, 1}, 3}, {{0, 0, 1, 0}, 2, 2, {0, 0, 1, 0}, 2},  // the last enabled level stays enabled
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toggled);
        profile_.Update([&](ProfileSettings& p) {
            p.DPI_SET_EN = c.enabled;
            p.DPI_LEVEL = c.level;
        });
        Click(Center(Main(main_button::kFirstLevelToggle + c.toggled)));
        EXPECT_EQ(Profile().DPI_SET_EN, c.enabledAfter);
        EXPECT_EQ(Profile().DPI_LEVEL, c.levelAfter);
    }
}

// Only Config3 is rewritten; Config6 still holds 106 from SetUp, which shows that the other slots
// were left alone.
TEST_F(DispatchTest, SaveStoresTheLiveProfileInTheCurrentSlotOnly) {
    device_.curConfig = 3;
    profile_.Update([](ProfileSettings& p) { p.FIRE_TIME = 222; });
    Click(Center(Main(main_button::kSave)));
    EXPECT_EQ(ReadIniString(paths_.configPath, "Config3", "FIRE_TIME", 5), "222");
    EXPECT_EQ(ReadIniString(paths_.configPath, "Config6", "FIRE_TIME", 5), "106");
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
}

// Saves the user asked for say when they fail; the automatic ones only log.
TEST_F(DispatchTest, AFailedSaveIsSaidInTheInterfaceLanguage) {
    paths_.programName = "ZRV_Vantix";
    // The folder named missing is never created, so every write to this path fails.
    const std::string unwritable = (folder_.Path() / "missing" / "config.ini").string();
    paths_.configPath = unwritable;
    const std::string said = "MESSAGE ZRV_Vantix | The settings file " + unwritable + " could not be written.";
    Click(Center(Main(main_button::kSave)));
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{said});
    Click(Center(Main(main_button::kReset)));  // reset: one message for all its writes
    EXPECT_EQ(host_.Effects(), (std::vector<std::string>{"RESET MACROS", "APPLY", said}));
    Click(Center(Main(main_button::kHideReverting)));  // hiding stores the DPI level by itself
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{"HIDE TO TRAY"});

    // An export target beside that path fails too and gets its own message after the save dialog.
    host_.chosenFile = unwritable + ".export";
    Click(Center(Main(main_button::kExport)));
    EXPECT_EQ(host_.Effects(),
              (std::vector<std::string>{"SAVE DIALOG All Files(*.ini) ini",
                                        "MESSAGE ZRV_Vantix | The profile could not be saved to " + unwritable + ".export."}));
}

// The profile entries load a slot from disk: the first loads slot 1, FIRE_TIME 101, and the last
// loads slot 5 and makes it current. Apply, reset, the web site and the language entries keep the
// factory 50.
TEST_F(DispatchTest, ReleaseTable) {
    struct Case {
        int entry;
        std::vector<std::string> effects;
        int32_t curConfig;
        int32_t fireTime;  // of the live profile afterwards
    };
    const Case cases[] = {
        {main_button::kApply, {"APPLY"}, 1, 50},
        {main_button::kFirstProfile, {}, 1, 101},
        {main_button::kLastProfile, {}, 5, 105},
        {main_button::kMinimize, {"MINIMIZE"}, 1, 50},
        {main_button::kHide, {"HIDE TO TRAY"}, 1, 50},
        // Back to the last applied settings (slot 6), then to the tray.
        {main_button::kHideReverting, {"HIDE TO TRAY"}, 1, 106},
        {main_button::kReset, {"RESET MACROS", "APPLY"}, 1, 50},
        {main_button::kWebSite, {std::string("URL ") + kMakerWebSite}, 1, 50},
        {main_button::kChinese, {}, 1, 50},
        {main_button::kEnglish, {}, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // Each case starts from slot 1 and the factory profile, so a loaded slot shows in
        // FIRE_TIME.
        device_.curConfig = 1;
        profile_.Set(FactoryProfile);
        Click(Center(Main(c.entry)));
        EXPECT_EQ(host_.Effects(), c.effects);
        EXPECT_EQ(device_.curConfig, c.curConfig);
        EXPECT_EQ(Profile().FIRE_TIME, c.fireTime);
    }
}

// The reverting hide writes the live DPI level into Config6 and reloads that slot, so level 3
// survives while WHEEL_STATUS returns to the stored 0; the hover is cleared as the window goes.
TEST_F(DispatchTest, HidingThroughEntryTwoKeepsOnlyTheDpiLevel) {
    profile_.Update([](ProfileSettings& p) {
        p.DPI_LEVEL = 3;
        p.WHEEL_STATUS = 1;
    });
    Click(Center(Main(main_button::kHideReverting)));
    EXPECT_EQ(ReadIniString(paths_.configPath, "Config6", "DPI_LEVEL", 5), "3");
    EXPECT_EQ(Profile().DPI_LEVEL, 3);
    EXPECT_EQ(Profile().WHEEL_STATUS, 0);
    EXPECT_EQ(ui_.hover.main, kNoElement);
}

// Reset rewrites the slots with factory values and applies, yet MACRO_MODE2 keeps the live 1, so
// the applied profile is the factory one with that field carried over.
TEST_F(DispatchTest, ResetWritesTheFactoryProfilesAndAppliesTheResetProfile) {
    profile_.Update([](ProfileSettings& p) {
        p.FIRE_TIME = 7;
        p.MACRO_MODE2 = 1;
    });
    Click(Center(Main(main_button::kReset)));
    EXPECT_EQ(ReadIniString(paths_.configPath, "Config1", "FIRE_TIME", 5), "50");
    EXPECT_EQ(applied_.FIRE_TIME, 50);
    EXPECT_EQ(applied_.MACRO_MODE2, 1);  // not a factory value
    EXPECT_EQ(Profile(), applied_);
}

TEST_F(DispatchTest, ResetIsRefusedWhileARecordingRuns) {
    // One named user macro is needed so that Record on the advanced page starts a recording.
    EditMacro(macros_.table, 0, [](Macro& m) { SetMacroName(m, "recorded"); });
    macros_.table.userCount = 1;
    Click(Center(Main(main_button::kAdvancedTab)));
    ASSERT_EQ(ui_.currentPage, Page::Advanced);
    Click(Center(Advanced(advanced_button::kRecord)));
    ASSERT_TRUE(recorder_.RecordingActive());
    const std::string before = ReadIniString(paths_.configPath, "Config1", "FIRE_TIME", 5);
    host_.Take();
    Click(Center(Main(main_button::kReset)));
    EXPECT_EQ(ReadIniString(paths_.configPath, "Config1", "FIRE_TIME", 5), before);
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
    // Stopping the recording here lets the recorder finish before the fixture is torn down.
    recorder_.StopRecording();
}

TEST_F(DispatchTest, TheReleaseActsOnTheElementUnderThePointer) {
    // Pressed on a DPI cell, released over apply: the new DPI step is set and applied.
    Press(Center(Main(main_button::kFirstDpiCell + 2)), Center(Main(main_button::kApply)));
    // The press on cell +2 set DPI_SET[0] already; the release over apply then applies it.
    EXPECT_EQ(Profile().DPI_SET[0], 2);
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{"APPLY"});
    // Pressed on apply, released on empty skin: nothing.
    Press(Center(Main(main_button::kApply)), EmptySkin());
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
}

// A press on empty skin starts a window drag at that point and leaves buttonPressed false; apply,
// which acts on release, takes the press without dragging.
TEST_F(DispatchTest, EmptySkinDragsTheWindowButAnElementWithoutActionDoesNot) {
    const Point empty = EmptySkin();
    dispatch_.OnMouseMove(empty);
    dispatch_.OnButtonDown(empty);
    EXPECT_EQ(host_.Effects(), (std::vector<std::string>{"DRAG " + std::to_string(empty.x) + "," + std::to_string(empty.y)}));
    EXPECT_FALSE(ui_.buttonPressed);

    dispatch_.OnMouseMove(Center(Main(main_button::kApply)));
    dispatch_.OnButtonDown(Center(Main(main_button::kApply)));
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
    EXPECT_TRUE(ui_.buttonPressed);

    // On the other pages a main-page element is skin like any other: it drags.
    for (Page page : {Page::Advanced, Page::Color}) {
        ui_.currentPage = page;
        const Point p = Center(Main(main_button::kFirstDpiCell));
        // The point must be empty for that page's hit test, or the drag check would prove nothing.
        ASSERT_EQ(HitTestAll(skin_.layout, page, p), HoverIndices{});
        dispatch_.OnMouseMove(p);
        dispatch_.OnButtonDown(p);
        EXPECT_EQ(host_.Effects(), (std::vector<std::string>{"DRAG " + std::to_string(p.x) + "," + std::to_string(p.y)}));
        EXPECT_EQ(Profile().DPI_SET[0], FactoryProfile.DPI_SET[0]);
    }
}

// Only the advanced page has the macro controls: entering it creates them, leaving it for either
// other page destroys them, and moves between main and color do neither. Last, the controls were
// placed at the layout's repeat box, name box, macro list and event list rectangles.
TEST_F(DispatchTest, PageSwitchingCreatesAndDestroysTheMacroControls) {
    struct Case {
        int tab;
        Page page;
        std::vector<std::string> effects;
    };
    const Case cases[] = {
        {main_button::kAdvancedTab, Page::Advanced, {"CREATE CONTROLS"}},
        {main_button::kMainTab, Page::Main, {"DESTROY CONTROLS"}},
        {main_button::kColorTab, Page::Color, {}},
        {main_button::kAdvancedTab, Page::Advanced, {"CREATE CONTROLS"}},
        {main_button::kColorTab, Page::Color, {"DESTROY CONTROLS"}},
        {main_button::kMainTab, Page::Main, {}},
        {main_button::kAdvancedTab, Page::Advanced, {"CREATE CONTROLS"}},  // coming back creates them again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Click(Center(Main(c.tab)));
        EXPECT_EQ(ui_.currentPage, c.page);
        EXPECT_EQ(host_.Effects(), c.effects);
    }
    const SkinLayout& l = skin_.layout;
    const MacroControlRects expected{l.RepeatBoxRect, l.NameBoxRect, l.MacroListRect, l.EventListRect};
    EXPECT_EQ(host_.controlRects, expected);
}

TEST_F(DispatchTest, EnteringTheAdvancedPageRepaintsOnlyTheRepaintRegion) {
    // Hovering first and then discarding the log leaves only what the press itself causes.
    dispatch_.OnMouseMove(Center(Main(main_button::kAdvancedTab)));
    host_.Take();
    host_.invalidatedRegions.clear();
    dispatch_.OnButtonDown(Center(Main(main_button::kAdvancedTab)));
    const auto log = host_.Take();
    ASSERT_GE(log.size(), 3u);
    // The press marks the pressed tab first; the page switch then the region and the controls.
    EXPECT_EQ(log[0], "INVALIDATE REGION");
    EXPECT_EQ(log[1], "INVALIDATE REGION");
    ASSERT_EQ(host_.invalidatedRegions.size(), 2u);
    const SkinButton& tab = Main(main_button::kAdvancedTab);
    EXPECT_EQ(host_.invalidatedRegions[0], Region::FromRect(Rect{tab.x, tab.y, tab.width, tab.height}));
    EXPECT_EQ(host_.invalidatedRegions[1], skin_.repaintRegion);
    EXPECT_EQ(log[2], "CREATE CONTROLS");
}

// Region of an element's full rectangle, to compare with the regions the dispatcher marks.
Region RectOf(const SkinButton& b) { return Region::FromRect({b.x, b.y, b.width, b.height}); }

// Each hover change marks the changed element and updates at once; a move that keeps the hover,
// such as the second move over apply, marks nothing.
TEST_F(DispatchTest, HoverChangesRepaintAtOnce) {
    const Point empty = EmptySkin();
    dispatch_.OnMouseMove(empty);
    EXPECT_EQ(host_.Take(), std::vector<std::string>{});  // nothing changed from "none"
    dispatch_.OnMouseMove(Center(Main(main_button::kApply)));
    EXPECT_EQ(host_.Take(), (std::vector<std::string>{"INVALIDATE REGION", "UPDATE"}));
    EXPECT_EQ(ui_.hover.main, main_button::kApply);
    dispatch_.OnMouseMove(Center(Main(main_button::kApply)));
    EXPECT_EQ(host_.Take(), std::vector<std::string>{});

    // The page is switched by hand, so the main hover still names apply; the next move clears it
    // and sets the advanced one.
    ui_.currentPage = Page::Advanced;
    dispatch_.OnMouseMove(Center(Advanced(advanced_button::kFirstPointerSpeed)));
    // Main left apply and advanced entered the pointer speed: one repaint for each table that changed.
    EXPECT_EQ(host_.Take(), (std::vector<std::string>{"INVALIDATE REGION", "UPDATE", "INVALIDATE REGION", "UPDATE"}));
    EXPECT_EQ(ui_.hover.advanced, advanced_button::kFirstPointerSpeed);
}

// A hover or press change marks only what looks different: the element left and the element
// entered (a function element with its note in the mouse drawing), never the whole window.
TEST_F(DispatchTest, AHoverOrPressChangeRepaintsExactlyTheElementsThatChange) {
    // The name box's corner reaches into the first pointer speed element: the advanced page keeps off it.
    const SkinButton& speed = Advanced(advanced_button::kFirstPointerSpeed);
    // Cutting the left half of the speed element out of the repaint region leaves only its right
    // half drawable on the advanced page; speedShown, built the same way from its rectangle, is
    // that right half and what a hover on it must mark.
    skin_.repaintRegion.XorRect({speed.x, speed.y, speed.width / 2, speed.height});
    Region speedShown = RectOf(speed);
    speedShown.XorRect({speed.x, speed.y, speed.width / 2, speed.height});

    struct Case {
        const char* what;
        Page page;
        std::function<void()> act;
        std::vector<Region> marked;
    };
    const Point empty = EmptySkin();
    // Cases run in order and share the hover: move over leaves apply for hide, and leave clears
    // the function element together with its note.
    const Case cases[] = {
        {"enter",
         Page::Main,
         [&] { dispatch_.OnMouseMove(Center(Main(main_button::kApply))); },
         {RectOf(Main(main_button::kApply))}},
        {"move over",
         Page::Main,
         [&] { dispatch_.OnMouseMove(Center(Main(main_button::kHide))); },
         {RectOf(Main(main_button::kApply)), RectOf(Main(main_button::kHide))}},
        {"press",
         Page::Main,
         [&] { dispatch_.OnButtonDown(Center(Main(main_button::kHide))); },
         {RectOf(Main(main_button::kHide))}},
        {"release",
         Page::Main,
         [&] { dispatch_.OnButtonUp(Center(Main(main_button::kHide))); },
         {RectOf(Main(main_button::kHide))}},
        {"function",
         Page::Main,
         [&] { dispatch_.OnMouseMove(Center(Main(main_button::kFirstFunction))); },
         {RectOf(Main(main_button::kHide)), RectOf(Main(main_button::kFirstFunction)),
          RectOf(Main(main_button::NoteOf(main_button::kFirstFunction)))}},
        {"leave",
         Page::Main,
         [&] { dispatch_.OnMouseMove(empty); },
         {RectOf(Main(main_button::kFirstFunction)), RectOf(Main(main_button::NoteOf(main_button::kFirstFunction)))}},
        {"advanced",
         Page::Advanced,
         [&] { dispatch_.OnMouseMove(Center(Advanced(advanced_button::kFirstPointerSpeed))); },
         {speedShown}},
        {"advanced leave", Page::Advanced, [&] { dispatch_.OnMouseMove(empty); }, {speedShown}},
        {"color",
         Page::Color,
         [&] { dispatch_.OnMouseMove(Center(Color(color_button::kFirstLedMode + 2))); },
         {RectOf(Color(color_button::kFirstLedMode + 2))}},
        {"color leave", Page::Color, [&] { dispatch_.OnMouseMove(empty); }, {RectOf(Color(color_button::kFirstLedMode + 2))}},
        // A color element's place on the main page shows nothing of it.
        {"color table elsewhere", Page::Main, [&] { dispatch_.OnMouseMove(Center(Color(color_button::kFirstLedMode + 2))); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui_.currentPage = c.page;
        host_.invalidatedRegions.clear();
        c.act();
        // A bare INVALIDATE line would mark the whole window; every mark must be a region.
        for (const std::string& line : host_.Take()) EXPECT_NE(line, "INVALIDATE");
        EXPECT_EQ(host_.invalidatedRegions, c.marked);
    }
}

TEST_F(DispatchTest, AdvancedPagePressTable) {
    ui_.currentPage = Page::Advanced;
    struct Case {
        int entry;
        int32_t ProfileSettings::*field32;
        uint8_t ProfileSettings::*field8;
        int32_t before;
        int32_t after;
    };
    // Macro mode turns 0 into 1 and any other value into 0; speed elements set the pressed step
    // 0..9; fire time moves by 1 and stays within 0..300.
    const Case cases[] = {
        {advanced_button::kMacroMode, &ProfileSettings::MACRO_MODE2, nullptr, 0, 1},
        {advanced_button::kMacroMode, &ProfileSettings::MACRO_MODE2, nullptr, 5, 0},
        {advanced_button::kFirstPointerSpeed, nullptr, &ProfileSettings::DPI_SPEED, 4, 0},
        {advanced_button::kLastPointerSpeed, nullptr, &ProfileSettings::DPI_SPEED, 4, 9},
        {advanced_button::kFirstWheelSpeed, nullptr, &ProfileSettings::WHEEL_SPEED, 2, 0},
        {advanced_button::kLastWheelSpeed, nullptr, &ProfileSettings::WHEEL_SPEED, 2, 9},
        {advanced_button::kFireUp, &ProfileSettings::FIRE_TIME, nullptr, 299, 300},
        {advanced_button::kFireUp, &ProfileSettings::FIRE_TIME, nullptr, 300, 300},
        {advanced_button::kFireDown, &ProfileSettings::FIRE_TIME, nullptr, 1, 0},
        {advanced_button::kFireDown, &ProfileSettings::FIRE_TIME, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        profile_.Update([&](ProfileSettings& p) {
            if (c.field32) p.*c.field32 = c.before;
            if (c.field8) p.*c.field8 = static_cast<uint8_t>(c.before);
        });
        Click(Center(Advanced(c.entry)));
        const ProfileSettings p = Profile();
        // Reads whichever field the case names; a uint8_t field is widened to int for the
        // comparison.
        EXPECT_EQ(c.field32 ? p.*c.field32 : p.*c.field8, c.after);
        EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
    }
}

TEST_F(DispatchTest, FireTimeSliderFollowsTheClickAndStaysBelow300) {
    ui_.currentPage = Page::Advanced;
    const SkinButton& s = Advanced(advanced_button::kFireSlider);
    // With 180 pixels for 300 ms the interval is offset × 300 / 180, truncated: 60 gives 100, 179
    // gives 298, so a click never reaches 300.
    ASSERT_EQ(s.width, 180);  // the shipped slider: 300 ms over 180 pixels, truncated
    struct Case {
        int32_t offset;
        int32_t fireTime;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {60, 100}, {90, 150}, {179, 298}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // Clicks at mid-height, so only the horizontal offset varies.
        Click({s.x + c.offset, s.y + s.height / 2});
        EXPECT_EQ(Profile().FIRE_TIME, c.fireTime);
    }
    EXPECT_LT(Profile().FIRE_TIME, 300);
    // The right edge is outside the slider.
    EXPECT_NE(HitTestAll(skin_.layout, Page::Advanced, {s.x + s.width, s.y}).advanced, advanced_button::kFireSlider);
}

TEST_F(DispatchTest, ColorPagePressTable) {
    ui_.currentPage = Page::Color;
    // Each led mode element sets LED_STATUS to its index, in whatever order they are pressed.
    for (int mode : {3, 0, 2, 1}) {
        Click(Center(Color(color_button::kFirstLedMode + mode)));
        EXPECT_EQ(Profile().LED_STATUS, mode);
    }
    // Elements past the fourth are not hit-tested: the press on them drags.
    const Point title = Center(Color(color_button::kLastHit + 1));
    Click(title);
    EXPECT_EQ(Profile().LED_STATUS, 1);
    EXPECT_EQ(host_.Effects(), (std::vector<std::string>{"DRAG " + std::to_string(title.x) + "," + std::to_string(title.y)}));
    // The second call finds the log empty, so the drag was the only effect.
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
}

TEST_F(DispatchTest, FunctionPopupOpensUnderItsElementAndStoresTheChoice) {
    // The popup opens below its element at the window origin plus the element's left and bottom
    // edges, with the layout's function names; choosing 21 sets K[2], the button of element +2.
    const SkinButton& e = Main(main_button::kFirstFunction + 2);
    Click(Center(e));
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{"OPEN MENU"});
    EXPECT_TRUE(functionMenu_.IsOpen());
    EXPECT_EQ(functionMenu_.EditedElement(), main_button::kFirstFunction + 2);
    EXPECT_EQ(host_.menu.anchor, (Point{1000 + e.x, 2000 + e.y + e.height}));
    EXPECT_EQ(host_.menu.texts.functionNames, skin_.layout.FunctionNames);
    host_.menu.choose(21);
    EXPECT_EQ(Profile().K[2], 21);
    // The next press on the main page closes it.
    Click(Center(Main(main_button::kApply)));
    EXPECT_EQ(host_.Effects(), (std::vector<std::string>{"CLOSE MENU", "APPLY"}));
    EXPECT_FALSE(functionMenu_.IsOpen());
}

// A hand-edited layout may put an element at the 32-bit limits; the popup's anchor then
// stays at the limit instead of wrapping to the other side of the screen.
TEST_F(DispatchTest, FunctionPopupAnchorOfAnElementAtTheLimits) {
    SkinButton& e = skin_.layout.MainButtons[main_button::kFirstFunction + 2];
    // The centre is taken before the height grows, so the press still lands on the element.
    const Point press = Center(e);
    e.height = INT32_MAX;
    Click(press);
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{"OPEN MENU"});
    EXPECT_EQ(host_.menu.anchor, (Point{1000 + e.x, INT32_MAX}));
}

TEST_F(DispatchTest, WarningBeforeEditingTheOnlyPrimaryClick) {
    struct Case {
        WarningButton answer;
        std::vector<std::string> effects;
    };
    // Cancel leaves the menu closed, Confirm opens it; either way the warning sits where the menu
    // would and the profile stays factory until a choice is made.
    const Case cases[] = {
        {WarningButton::Cancel, {"WARNING"}},
        {WarningButton::Confirm, {"WARNING", "OPEN MENU"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        // Each round starts with the menu closed and the log empty, so the effects belong to this
        // click alone.
        functionMenu_.CloseIfOpen();
        host_.Effects();
        host_.warningAnswer = c.answer;
        Click(Center(Main(main_button::kFirstFunction)));  // K0 is the only primary click
        EXPECT_EQ(host_.Effects(), c.effects);
        EXPECT_EQ(functionMenu_.IsOpen(), c.answer == WarningButton::Confirm);
        const SkinButton& k0 = Main(main_button::kFirstFunction);
        EXPECT_EQ(host_.warning.anchor, (Point{1000 + k0.x, 2000 + k0.y + k0.height}));
        EXPECT_EQ(Profile(), FactoryProfile);
    }
    // The choice moves the primary click to the next button.
    host_.menu.choose(3);
    // Code 3 replaces K0, and K1 takes 1, which by the next test's cases is the primary click.
    EXPECT_EQ(Profile().K[0], 3);
    EXPECT_EQ(Profile().K[1], 1);
}

// Code 1 is the primary click. Replacing the only button holding it moves 1 to the next button,
// overwriting that button's function; if another button still has 1 nothing moves; K5, with no
// next button, keeps 1 and the choice is dropped.
TEST_F(DispatchTest, ChoicesKeepAPrimaryClick) {
    struct Case {
        const char* name;
        std::array<int32_t, 6> before;
        int entry;
        int32_t code;
        std::array<int32_t, 6> after;
    };
    const Case cases[] = {
        {"another button keeps it", {1, 1, 3, 5, 4, 6}, main_button::kFirstFunction, 7, {7, 1, 3, 5, 4, 6}},
        {"the next button gets it", {2, 1, 3, 5, 4, 6}, main_button::kFirstFunction + 1, 42, {2, 42, 1, 5, 4, 6}},
        // Button 5 is the last one: its new function is overwritten with the primary click.
        {"button 5 keeps it itself", {2, 3, 3, 5, 4, 1}, main_button::kLastFunction, 21, {2, 3, 3, 5, 4, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        functionMenu_.CloseIfOpen();
        profile_.Update([&](ProfileSettings& p) { p.K = c.before; });
        Click(Center(Main(c.entry)));
        host_.menu.choose(c.code);
        EXPECT_EQ(Profile().K, c.after);
    }
}

TEST_F(DispatchTest, ProfileExportAndImportThroughTheFileDialog) {
    const std::string file = (folder_.Path() / "exchange.ini").string();
    host_.chosenFile = file;
    profile_.Update([](ProfileSettings& p) { p.FIRE_TIME = 77; });
    // Export writes the live profile to section Config7 of the chosen file; the save dialog
    // defaults to the ini extension.
    Click(Center(Main(main_button::kExport)));
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{"SAVE DIALOG All Files(*.ini) ini"});
    EXPECT_EQ(ReadIniString(file, "Config7", "FIRE_TIME", 5), "77");

    profile_.Set(FactoryProfile);
    Click(Center(Main(main_button::kImport)));
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{"OPEN DIALOG All Files(*.ini) "});
    EXPECT_EQ(Profile().FIRE_TIME, 77);
    // Import fills the live profile but does not change the current slot.
    EXPECT_EQ(device_.curConfig, 1);

    // Cancelled: nothing changes.
    host_.chosenFile.reset();
    profile_.Set(FactoryProfile);
    Click(Center(Main(main_button::kImport)));
    EXPECT_EQ(Profile(), FactoryProfile);
}

// An installed copy's program folder is no place for the user's files: the profile dialogs
// open in the user's folder, where config.ini and the macros are.
TEST_F(DispatchTest, ProfileDialogsOpenInTheUsersFolder) {
    paths_.programFolder = "/usr/bin";
    paths_.userFolder = (folder_.Path() / "user").string();
    host_.chosenFile.reset();
    Click(Center(Main(main_button::kExport)));
    // The recorded request tells which dialog ran and where it opened; the program folder set
    // above must not be used.
    EXPECT_TRUE(host_.fileRequest.save);
    EXPECT_EQ(host_.fileRequest.folder, paths_.userFolder);
    Click(Center(Main(main_button::kImport)));
    EXPECT_FALSE(host_.fileRequest.save);
    EXPECT_EQ(host_.fileRequest.folder, paths_.userFolder);
}

TEST_F(DispatchTest, FailedExportAndImportSaySoAndChangeNothing) {
    paths_.programName = "ZRV_Vantix";
    // A folder with an ini file's name makes both the write and the read of that path fail.
    ASSERT_TRUE(std::filesystem::create_directory(folder_.Path() / "folder.ini"));
    struct Case {
        Language language;
        std::string file;
        const char* exportMessage;
        const char* importMessage;
    };
    const std::string noFolder = (folder_.Path() / "none" / "exchange.ini").string();
    const std::string aFolder = (folder_.Path() / "folder.ini").string();
    // A target in a missing folder and a target that is itself a folder, with messages in both
    // languages; each must leave the file system and the live profile as they were.
    const Case cases[] = {
        {Language::English, noFolder, "The profile could not be saved to ", "The profile file "},
        {Language::Chinese, noFolder, "无法将配置保存到 ", "无法读取配置文件 "},
        {Language::English, aFolder, "The profile could not be saved to ", "The profile file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ui_.language = c.language;
        host_.chosenFile = c.file;
        ProfileSettings edited = FactoryProfile;
        edited.FIRE_TIME = 77;
        profile_.Set(edited);
        host_.Take();

        Click(Center(Main(main_button::kExport)));
        const auto exported = host_.Effects();
        ASSERT_EQ(exported.size(), 2u);
        // rfind at position 0 checks that the message starts with the prefix and the path; the
        // wording after the path is not compared.
        EXPECT_EQ(exported[1].rfind(std::string("MESSAGE ZRV_Vantix | ") + c.exportMessage + c.file, 0), 0u) << exported[1];
        // The target is as it was: missing, or the folder it is.
        EXPECT_EQ(std::filesystem::exists(c.file), c.file == aFolder);
        if (c.file == aFolder) {
            EXPECT_TRUE(std::filesystem::is_empty(c.file));
        }

        Click(Center(Main(main_button::kImport)));
        const auto imported = host_.Effects();
        ASSERT_EQ(imported.size(), 2u);
        EXPECT_EQ(imported[1].rfind(std::string("MESSAGE ZRV_Vantix | ") + c.importMessage + c.file, 0), 0u) << imported[1];
        EXPECT_EQ(Profile(), edited);  // the live profile is kept
    }
}

// A file that holds no profile, or a profile that gives no button the left click, would
// leave the mouse without its primary click after the next apply: it is refused and said.
TEST_F(DispatchTest, AnImportWithoutAProfileOrAPrimaryClickIsRefused) {
    paths_.programName = "ZRV_Vantix";
    const std::string file = (folder_.Path() / "in.ini").string();
    // K0 to K5 without a 1, so no button has the primary click; FIRE_TIME 9 would show if the
    // profile were taken.
    const std::string noPrimary = "[Config7]\r\nK0=2\r\nK1=2\r\nK2=3\r\nK3=5\r\nK4=4\r\nK5=6\r\nFIRE_TIME=9\r\n";
    struct Case {
        Language language;
        std::string text;
        std::string message;
    };
    // An empty file, a short binary text holding an unclosed section name, a file with only a
    // Config1 section, and the profile without a primary click, in both languages. The explicit
    // length 12 keeps the embedded zero byte in the string.
    const Case cases[] = {
        {Language::English, "", "The file " + file + " holds no profile; nothing was imported."},
        {Language::Chinese,
         std::string("\x7f"
                     "ELF\0\x01[Config7",
                     12),
         "文件 " + file + " 中没有配置，未导入。"},
        {Language::English, "[Config1]\r\nK0=1\r\n", "The file " + file + " holds no profile; nothing was imported."},
        {Language::English, noPrimary, "The profile in " + file + " gives no button the left click; nothing was imported."},
        {Language::Chinese, noPrimary, "文件 " + file + " 中的配置没有任何按键为左键，未导入。"},
    };
    // The settings file is read before and compared after, so no refused import may write to it.
    const std::string settings = test::ReadFile(paths_.configPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ui_.language = c.language;
        test::WriteFile(file, c.text);
        host_.chosenFile = file;
        ProfileSettings edited = FactoryProfile;
        edited.FIRE_TIME = 77;
        profile_.Set(edited);
        host_.Take();
        Click(Center(Main(main_button::kImport)));
        EXPECT_EQ(host_.Effects(),
                  (std::vector<std::string>{"OPEN DIALOG All Files(*.ini) ", "MESSAGE ZRV_Vantix | " + c.message}));
        EXPECT_EQ(Profile(), edited);
    }
    EXPECT_EQ(test::ReadFile(paths_.configPath), settings);

    // The primary click on any button will do; missing keys read as 0.
    test::WriteFile(file, "[Config7]\r\nK5=1\r\n");
    Click(Center(Main(main_button::kImport)));
    // Import replaces every field: the live FIRE_TIME 77 is gone and the result equals a default
    // ProfileSettings with only K[5] set.
    ProfileSettings expected;
    expected.K[5] = 1;
    EXPECT_EQ(Profile(), expected);
}

// FilterKey swallows the navigation keys and lets Key::Other through. In the system menu About
// shows a version message, Minimize minimizes and Close calls the hide callback.
TEST_F(DispatchTest, KeysAndSystemCommands) {
    for (Key key :
         {Key::Escape, Key::Enter, Key::F10, Key::Space, Key::Tab, Key::BackTab, Key::Left, Key::Right, Key::Up, Key::Down})
        EXPECT_TRUE(dispatch_.FilterKey(key));
    EXPECT_FALSE(dispatch_.FilterKey(Key::Other));
    SystemMenu menu(ui_, skin_, host_, host_, [this] { host_.Add("HIDE TO TRAY"); });
    menu.OnCommand(SystemCommand::About);
    menu.OnCommand(SystemCommand::Minimize);
    menu.OnCommand(SystemCommand::Close);
    EXPECT_EQ(host_.Effects(),
              (std::vector<std::string>{"MESSAGE About ZRV_Vantix | ZRV_Vantix Version 1.0", "MINIMIZE", "HIDE TO TRAY"}));
}

// Everything a key or a click can change that the equivalence tests compare.
struct Outcome {
    std::vector<std::string> effects;
    ProfileSettings profile;
    Page page = Page::Main;
};

// Prints a focus id as table:index in traces.
std::string Describe(FocusId id) { return std::to_string(static_cast<int>(id.table)) + ":" + std::to_string(id.index); }

// A fresh window per run, so a click and its key start from the same state.
class DispatchHarness : public DispatchTest {
public:
    // SetUp and TearDown run from the constructor and destructor, so a plain TEST can build as
    // many independent fixtures as it needs; TestBody only has to exist and is never run.
    DispatchHarness() { SetUp(); }
    ~DispatchHarness() override { TearDown(); }
    void TestBody() override {}

    // On `page`, a click at the element's centre, or the key with the focus on it.
    Outcome Run(Page page, FocusId id, bool byKey, Key key = Key::Space) {
        const int tab = page == Page::Advanced ? main_button::kAdvancedTab
                        : page == Page::Color  ? main_button::kColorTab
                                               : main_button::kMainTab;
        // The tab click brings the page up as a user would; its effects are discarded.
        Click(Center(Main(tab)));
        host_.Take();
        if (byKey) {
            ui_.focus = id;
            EXPECT_TRUE(dispatch_.FilterKey(key));
        } else {
            // The click goes to the centre of the element's focus rectangle, the same element the
            // key acts on.
            const Rect r = FocusRect(skin_.layout, id);
            Click({r.x + r.width / 2, r.y + r.height / 2});
        }
        return {host_.Effects(), profile_.Get(), ui_.currentPage};
    }
};

void ExpectSame(const Outcome& key, const Outcome& click) {
    EXPECT_EQ(key.effects, click.effects);
    EXPECT_TRUE(key.profile == click.profile);
    EXPECT_EQ(key.page, click.page);
}

TEST(DispatchKeysTest, SpaceOnEveryFocusableElementDoesWhatAClickDoes) {
    SkinLayout layout;
    const SkinLoadActions fail{[](std::string_view m) { FAIL() << m; }, [] { FAIL() << "exit"; }};
    ASSERT_TRUE(LoadSkinLayout(test::SkinsDir(), Language::English, layout, fail));
    int acting = 0;
    for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
        // Each run gets a fresh harness, so the first action's effects never reach the second;
        // macro controls are skipped.
        for (FocusId id : FocusOrder(layout, page)) {
            if (id.macroControl) continue;
            SCOPED_TRACE("page " + std::to_string(static_cast<int>(page)) + " element " + Describe(id));
            const Outcome clicked = DispatchHarness().Run(page, id, false);
            ExpectSame(DispatchHarness().Run(page, id, true), clicked);
            if (!clicked.effects.empty() || !(clicked.profile == FactoryProfile) || clicked.page != page) ++acting;
        }
    }
    // Most elements change something a test can see; a comparison of nothing with nothing proves little.
    EXPECT_GT(acting, 60);
}

TEST(DispatchKeysTest, EnterActsAsSpace) {
    // Enter on apply, a DPI cell and a tab must match the click; the apply case is also checked to
    // give APPLY, so the match is not empty against empty.
    const FocusId cases[] = {
        {Page::Main, main_button::kApply}, {Page::Main, main_button::kFirstDpiCell + 5}, {Page::Main, main_button::kColorTab}};
    for (FocusId id : cases) {
        SCOPED_TRACE(Describe(id));
        ExpectSame(DispatchHarness().Run(Page::Main, id, true, Key::Enter), DispatchHarness().Run(Page::Main, id, false));
    }
    EXPECT_EQ(DispatchHarness().Run(Page::Main, {Page::Main, main_button::kApply}, true, Key::Enter).effects,
              std::vector<std::string>{"APPLY"});
}

TEST_F(DispatchTest, KeysMoveTheFocusAndShowItsMark) {
    EXPECT_EQ(ui_.focus, kNoFocus);
    // Without a focus Space and Enter do nothing, and are still swallowed.
    EXPECT_TRUE(dispatch_.FilterKey(Key::Space));
    EXPECT_TRUE(dispatch_.FilterKey(Key::Enter));
    EXPECT_EQ(host_.Take(), std::vector<std::string>{});

    // Tab with no focus starts at the main tab; the mark is the element's rectangle grown by one
    // pixel on each side, marked and updated at once.
    EXPECT_TRUE(dispatch_.FilterKey(Key::Tab));
    EXPECT_EQ(ui_.focus, (FocusId{Page::Main, main_button::kMainTab}));
    const SkinButton& tab = Main(main_button::kMainTab);
    EXPECT_TRUE(ui_.focusShown);
    EXPECT_EQ(host_.invalidatedRegions.back(), Region::FromRect({tab.x - 1, tab.y - 1, tab.width + 2, tab.height + 2}));
    EXPECT_EQ(host_.Take(), (std::vector<std::string>{"INVALIDATE REGION", "UPDATE"}));
    EXPECT_TRUE(dispatch_.FilterKey(Key::BackTab));
    // BackTab from the main tab moves to apply.
    EXPECT_EQ(ui_.focus, (FocusId{Page::Main, main_button::kApply}));
    // The old mark and the new one.
    EXPECT_EQ(host_.Take(), (std::vector<std::string>{"INVALIDATE REGION", "INVALIDATE REGION", "UPDATE"}));

    // A click moves the focus to its element and hides the mark; the next key shows it there.
    Click(Center(Main(main_button::kFirstDpiCell + 3)));
    EXPECT_EQ(ui_.focus, (FocusId{Page::Main, main_button::kFirstDpiCell + 3}));
    EXPECT_FALSE(ui_.focusShown);
    // Right moves from cell +3 to +4 and shows the mark again; Space then sets DPI_SET[0] to 4, as
    // a click on that cell would.
    EXPECT_TRUE(dispatch_.FilterKey(Key::Right));
    EXPECT_EQ(ui_.focus, (FocusId{Page::Main, main_button::kFirstDpiCell + 4}));
    EXPECT_TRUE(ui_.focusShown);
    EXPECT_TRUE(dispatch_.FilterKey(Key::Space));
    EXPECT_EQ(Profile().DPI_SET[0], 4);

    // A click on no element leaves the focus where it was.
    Click(EmptySkin());
    EXPECT_EQ(ui_.focus, (FocusId{Page::Main, main_button::kFirstDpiCell + 4}));
    EXPECT_FALSE(dispatch_.FilterKey(Key::Other));
}

// While a recording runs every key is swallowed and does nothing; once it stops, Tab moves the
// focus again.
TEST_F(DispatchTest, NoKeyMovesOrClicksWhileARecordingRuns) {
    EditMacro(macros_.table, 0, [](Macro& m) { SetMacroName(m, "recorded"); });
    macros_.table.userCount = 1;
    Click(Center(Main(main_button::kAdvancedTab)));
    Click(Center(Advanced(advanced_button::kRecord)));
    ASSERT_TRUE(recorder_.RecordingActive());
    const FocusId record{Page::Advanced, advanced_button::kRecord};
    // The click on Record also moved the focus there.
    ASSERT_EQ(ui_.focus, record);
    host_.Take();
    for (Key key : {Key::Tab, Key::Right, Key::Space, Key::Enter}) EXPECT_TRUE(dispatch_.FilterKey(key));
    // Space on Record would have stopped it.
    EXPECT_TRUE(recorder_.RecordingActive());
    EXPECT_EQ(ui_.focus, record);
    EXPECT_EQ(host_.Effects(), std::vector<std::string>{});
    recorder_.StopRecording();
    EXPECT_TRUE(dispatch_.FilterKey(Key::Tab));
    EXPECT_NE(ui_.focus, record);
}

TEST_F(DispatchTest, ArrowsOnTheFireSliderStepTheIntervalAndKeepTheFocus) {
    Click(Center(Main(main_button::kAdvancedTab)));
    const FocusId slider{Page::Advanced, advanced_button::kFireSlider};
    ui_.focus = slider;
    // From 50 ms one step either way; at the ends it stays within 0..300.
    const struct {
        int32_t before;
        Key key;
        int32_t after;
    } cases[] = {{50, Key::Right, 51}, {50, Key::Up, 51}, {50, Key::Left, 49},
                 {50, Key::Down, 49},  {0, Key::Left, 0}, {300, Key::Up, 300}};
    for (const auto& c : cases) {
        profile_.Update([&](ProfileSettings& p) { p.FIRE_TIME = c.before; });
        EXPECT_TRUE(dispatch_.FilterKey(c.key));
        EXPECT_EQ(Profile().FIRE_TIME, c.after);
        EXPECT_EQ(ui_.focus, slider);
    }
    EXPECT_TRUE(dispatch_.FilterKey(Key::Tab));
    EXPECT_NE(ui_.focus, slider);
}

}  // namespace
}  // namespace zrv
