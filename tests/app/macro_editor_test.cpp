/*
 * Tests MacroEditor against a RecordingDesktop fake that logs every desktop call as a text line
 * and holds the control contents the editor fills. The fixture builds the editor over a
 * WorkingMacros table that it fills directly, and a MacroRecorder shares that table. Tests act the
 * way a user would through the fake (selecting names, Ctrl+A on a row, right clicks with a
 * scripted menu answer) or call the editor directly. They then check the table slots, the control
 * contents, the logged lines and, for saves, the file written into a temporary folder.
 */
#include "app/macro_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/macro_recorder.h"
#include "core/texts.h"
#include "macro/macro_files.h"
#include "skin/menu_trees.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

using cc = ContextCommand;
// These give a context command's menu identifier in each language; several tests send both to show
// the editor accepts either one.
int32_t English(ContextCommand command) { return IdOf(command, Language::English); }
int32_t Chinese(ContextCommand command) { return IdOf(command, Language::Chinese); }
using Rows = std::vector<std::string>;

// These key codes show in the event list as "A" and "B".
constexpr uint8_t kA = 4;
constexpr uint8_t kB = 5;
// These three codes show as L-KEY, R-KEY and M-KEY, and the mouse insert commands create events
// with them.
constexpr uint8_t kLeft = 0xF0;
constexpr uint8_t kRight = 0xF1;
constexpr uint8_t kMiddle = 0xF2;

// Time moves only when SleepUntil is called, and then it jumps straight to the deadline, so
// anything that waits on this clock costs no real time.
class StillClock : public Clock {
public:
    TimePoint Now() override { return now_; }
    void SleepUntil(TimePoint deadline) override { now_ = deadline; }

private:
    TimePoint now_{};
};

// Each event is given as code, action and pause, with action 1 shown as down and 2 as up.
// eventCount is a uint8_t, so these tests stay at or below 254 events. The default mode 0 and
// count 1 are exactly what a newly added macro holds.
Macro MakeMacro(std::string_view name, const std::vector<MacroEvent>& events, uint8_t repeatMode = 0, uint16_t repeatCount = 1) {
    Macro m;
    SetMacroName(m, name);
    m.repeatMode = repeatMode;
    m.repeatCount = repeatCount;
    m.eventCount = static_cast<uint8_t>(events.size());
    for (size_t k = 0; k < events.size(); ++k) SetEvent(m, static_cast<int>(k), events[k]);
    return m;
}

// A down, A up, B down with pauses 30 and 120 after the first two.
Macro ThreeEvents(std::string_view name = "three") { return MakeMacro(name, {{kA, 1, 30}, {kA, 2, 120}, {kB, 1, 45}}); }

class MacroEditorTest : public testing::Test {
protected:
    // Saves go into the temporary folder. Registering the editor as the control sink lets the
    // fake's user actions (UserSelectsName, UserEditsEventRow) reach the editor.
    void SetUp() override {
        macros_.filePath = (folder_.Path() / "Macro_EN.dat").string();
        SetStoredLanguage(ui_, 1);
        desktop_.SetMacroControlSink(&editor_);
    }

    // The user macros; the last one is current, as loading the file leaves it.
    void SetUserMacros(const std::vector<Macro>& macros) {
        // Slots past macros.size() keep what they held, so a test can later lower userCount to
        // model what a longer file left behind.
        std::lock_guard lock(macros_.table.mutex);
        for (size_t i = 0; i < macros.size(); ++i) macros_.table.slot[i] = macros[i];
        macros_.table.userCount = static_cast<int16_t>(macros.size());
        macros_.table.currentMacro = macros.empty() ? 0 : static_cast<int32_t>(macros.size()) - 1;
    }
    Macro Slot(int i) const { return SnapshotMacro(macros_.table, i); }
    // All kMacroSlots slots are included, so a comparison also catches writes into slots that are
    // out of use.
    std::vector<Macro> Table() const {
        std::vector<Macro> all;
        for (int i = 0; i < kMacroSlots; ++i) all.push_back(Slot(i));
        return all;
    }

    // Entering the advanced page, as the dispatch does it.
    void ShowPage() {
        ui_.currentPage = Page::Advanced;
        desktop_.CreateMacroControls({});
        editor_.FillMacroNameList();
    }
    // Controls go before the page flag changes, so later editor calls find no controls; the fake
    // counts any call made without them in callsWithoutControls.
    void HidePage() {
        desktop_.DestroyMacroControls();
        ui_.currentPage = Page::Main;
    }

    // The event list covers screen x 100..249, y 200..289, rows 15 pixels high.
    void SetListGeometry(int32_t topRow = 0) { desktop_.eventListGeometry = {{100, 200, 150, 90}, topRow, 15}; }
    // The row's middle pixel is used; for example, visible row 3 gives y = 200 + 45 + 7 = 252.
    Point RowPoint(int32_t visibleRow) const { return {120, 200 + 15 * visibleRow + 7}; }
    // The geometry is reset to top row 0 before each click. With no answer, the menu returns no
    // command, so the click only selects a row.
    void RightClickRow(int32_t row, std::optional<int32_t> answer = std::nullopt) {
        SetListGeometry();
        desktop_.contextMenuAnswer = answer;
        editor_.OnRightButtonUp(RowPoint(row));
    }

    // Each popup logs one line starting with "CONTEXT MENU".
    int MenusShown() const {
        int n = 0;
        for (const std::string& line : desktop_.Lines()) n += line.starts_with("CONTEXT MENU") ? 1 : 0;
        return n;
    }
    // Starts a recording into the selected macro; false when recording is not available.
    bool StartRecording() {
        recorder_.ToggleRecording();
        return recorder_.RecordingActive();
    }

    test::TempFolder folder_;
    test::RecordingDesktop desktop_;
    InterfaceState ui_;
    WorkingMacros macros_;
    StillClock clock_;
    // The hooks are, in order: problem reports logged as "PROBLEM <English text>", the popup of
    // the English context menu resource, and the recorder's state, which the editor consults to
    // refuse edits while recording.
    MacroEditor editor_{"ZRV_Vantix", ui_, macros_, desktop_.AsDesktop(),
                        MacroEditorHooks{[this](MacroProblem problem) {
                                             desktop_.Add("PROBLEM " + MacroProblemText(problem, Language::English));
                                         },
                                         [] {
                                             OwnerDrawMenu menu;
                                             EXPECT_TRUE(menu.Load(ContextMenuResource(Language::English)));
                                             return menu.Popup();
                                         },
                                         [this] { return recorder_.RecordingActive(); }}};
    // The recorder is declared after the editor because it takes the editor by reference. The
    // editor's hook reads recorder_ only when it is called, which is after both are built.
    MacroRecorder recorder_{"ZRV_Vantix", ui_, macros_, editor_, desktop_.AsDesktop(), clock_};
};

// ---- The lists ----

TEST_F(MacroEditorTest, EventRowsAlternateEventsAndThePausesBetweenThem) {
    struct Case {
        std::vector<MacroEvent> events;
        Rows rows;
        int32_t down;
        int32_t up;
    };
    // Each case gives its events, the expected rows, and the down and up counts.
    const Case cases[] = {
        {{{kLeft, 1, 30}}, {"[↓]L-KEY"}, 1, 0},
        // The last event's pause is never shown; a code without a name and an action that is
        // neither down nor up show as they are.
        {{{kA, 1, 30}, {kA, 2, 120}, {153, 3, 7}}, {"[↓]A", "    30ms", "[↑]A", "    120ms", "NON-AVAILABLE"}, 1, 1},
        {{{kRight, 2, 0}, {kMiddle, 2, 65535}}, {"[↑]R-KEY", "    0ms", "[↑]M-KEY"}, 0, 2},
    };
    for (const Case& c : cases) {
        SetUserMacros({MakeMacro("m", c.events)});
        ShowPage();
        // Take clears the logged lines, so the INVALIDATE count below comes from RefreshEventList
        // alone.
        desktop_.Take();
        editor_.RefreshEventList(0);
        EXPECT_EQ(desktop_.controls.events, c.rows);
        // Each row says what it is: event k, then the pause that follows it.
        ASSERT_EQ(desktop_.controls.eventRows.size(), c.rows.size());
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Even rows are event i/2 and odd rows are the pause after event i/2; for example, row
            // 3 is the pause following event 1.
            const EventRow expected{i % 2 == 0 ? EventRow::Kind::KeyEvent : EventRow::Kind::Pause, static_cast<int32_t>(i / 2),
                                    c.rows[i]};
            EXPECT_EQ(desktop_.controls.eventRows[i], expected) << i;
        }
        EXPECT_EQ(editor_.DownCount(), c.down);
        EXPECT_EQ(editor_.UpCount(), c.up);
        // One repaint per event, so the counters follow the rows.
        EXPECT_EQ(desktop_.Count("INVALIDATE"), static_cast<int>(c.events.size()));
    }
}

TEST_F(MacroEditorTest, TheRepeatBoxFollowsTheShownMacro) {
    struct Case {
        Macro macro;
        std::string text;
        bool enabled;
    };
    // The box shows the macro's count only in mode 1; in any other mode it shows "1" and is
    // disabled.
    const Case cases[] = {
        {MakeMacro("on", {{kA, 1, 30}}, 1, 250), "250", true},
        {MakeMacro("off", {{kA, 1, 30}}, 0, 250), "1", false},
        {MakeMacro("other mode", {{kA, 1, 30}}, 2, 250), "1", false},
        // A macro without events still shows its own count, not the previous macro's.
        {MakeMacro("empty on", {}, 1, 9), "9", true},
        {MakeMacro("empty off", {}, 0, 9), "1", false},
    };
    for (const Case& c : cases) {
        SetUserMacros({MakeMacro("before", {{kA, 1, 30}}, 1, 777), c.macro});
        ShowPage();
        // Showing "before" first puts 777 in the box, so each case proves the box is rewritten
        // rather than left as it was.
        desktop_.UserSelectsName(0);
        ASSERT_EQ(desktop_.controls.repeatBox, "777");
        desktop_.UserSelectsName(1);
        EXPECT_EQ(desktop_.controls.repeatBox, c.text) << MacroName(c.macro);
        EXPECT_EQ(desktop_.controls.repeatBoxEnabled, c.enabled) << MacroName(c.macro);
    }
}

TEST_F(MacroEditorTest, EnteringThePageSelectsTheCurrentMacroHeldToTheList) {
    SetUserMacros({MakeMacro("first", {}), MakeMacro("second", {}), ThreeEvents()});
    // A current index past the three user macros is held to the last one, 2, while the selected
    // event row 2 is kept.
    macros_.table.currentMacro = 7;
    editor_.SetSelectedEventRow(2);
    ShowPage();
    EXPECT_EQ(desktop_.controls.names, (Rows{"first", "second", "three"}));
    EXPECT_EQ(desktop_.controls.nameSelection, 2);
    EXPECT_EQ(macros_.table.currentMacro, 2);
    EXPECT_EQ(desktop_.controls.nameBox, "three");
    EXPECT_EQ(desktop_.controls.events.size(), 5u);
    EXPECT_EQ(desktop_.controls.eventSelection, 2);

    desktop_.UserSelectsName(0);
    EXPECT_EQ(macros_.table.currentMacro, 0);
    EXPECT_EQ(desktop_.controls.nameBox, "first");
    EXPECT_TRUE(desktop_.controls.events.empty());
    EXPECT_EQ(editor_.DownCount(), 0);
}

TEST_F(MacroEditorTest, WithoutUserMacrosTheEventListAndCurrentMacroStay) {
    macros_.table.currentMacro = 5;
    ui_.currentPage = Page::Advanced;
    desktop_.CreateMacroControls({});
    desktop_.controls.events = {"left from before"};
    // With userCount 0, filling the list leaves the event rows and currentMacro untouched.
    editor_.FillMacroNameList();
    EXPECT_TRUE(desktop_.controls.names.empty());
    EXPECT_EQ(desktop_.controls.events, Rows{"left from before"});
    EXPECT_EQ(macros_.table.currentMacro, 5);
}

TEST_F(MacroEditorTest, ASelectedRowBeyondTheListLeavesNoSelection) {
    SetUserMacros({ThreeEvents()});
    // Rows run 0..4 for three events, so row 5 selects nothing and the selection is -1.
    editor_.SetSelectedEventRow(5);
    ShowPage();
    EXPECT_EQ(desktop_.controls.events.size(), 5u);
    EXPECT_EQ(desktop_.controls.eventSelection, -1);
}

// A file may fill the whole 40-byte name field; what follows it is no part of the name.
TEST_F(MacroEditorTest, ANameFillingItsWholeFieldStopsAtTheFieldsEnd) {
    Macro full = MakeMacro("", {}, 1, 0x4141);
    // Only the even bytes are set, and the list reads the 40-byte field as 20 characters, all of
    // them N.
    for (size_t i = 0; i < full.name.size(); i += 2) full.name[i] = 'N';
    SetUserMacros({full});
    ShowPage();
    EXPECT_EQ(desktop_.controls.names, Rows{std::string(20, 'N')});
    EXPECT_EQ(desktop_.controls.nameBox, std::string(20, 'N'));
}

// The recorder appends rows while the page is hidden: only the counters move.
TEST_F(MacroEditorTest, WithThePageHiddenOnlyTheModelAndCountersChange) {
    SetUserMacros({ThreeEvents()});
    ShowPage();
    HidePage();
    desktop_.Take();
    // With the page hidden, refresh and append still update the counters and repaint. After
    // refresh, ThreeEvents counts 2 downs and 1 up; the append raises downs to 3.
    editor_.RefreshEventList(0);
    editor_.AppendEventRows(0, 2);
    EXPECT_EQ(editor_.DownCount(), 3);
    EXPECT_EQ(editor_.UpCount(), 1);
    EXPECT_EQ(desktop_.Count("INVALIDATE"), 4);
    editor_.FillMacroNameList();
    editor_.OnRightButtonUp(RowPoint(0));
    EXPECT_EQ(desktop_.controls.callsWithoutControls, 0);

    ShowPage();
    // Showing the page again rebuilds all five rows from the model.
    EXPECT_EQ(desktop_.controls.events.size(), 5u);
}

// ---- Elements 2, 3, 5, 6 ----

TEST_F(MacroEditorTest, AddSelectsAnExistingNameOrAddsANewMacro) {
    struct Case {
        std::string typed;
        int macros;
        std::vector<std::string> names;
        int32_t current;
        bool unsaved;
    };
    // An existing name only selects it, with nothing unsaved. A new name is appended and selected.
    // An empty box adds nothing and keeps the last macro current.
    const Case cases[] = {
        {"B", 3, {"A", "B", "C"}, 1, false},
        {"D", 3, {"A", "B", "C", "D"}, 3, true},
        {"first", 0, {"first"}, 0, true},
        // The name box takes any length; the record keeps 19 characters and the list shows them.
        {"abcdefghijklmnopqrstuvwxyz", 1, {"A", "abcdefghijklmnopqrs"}, 1, true},
        {"", 3, {"A", "B", "C"}, 2, false},
    };
    for (const Case& c : cases) {
        std::vector<Macro> macros;
        for (int i = 0; i < c.macros; ++i) macros.push_back(MakeMacro(std::string(1, static_cast<char>('A' + i)), {{kA, 1, 30}}));
        SetUserMacros(macros);
        // A separate editor with empty hooks and its own title is used here, so the fixture's
        // editor state plays no part.
        MacroEditor editor("", ui_, macros_, desktop_.AsDesktop(), {});
        ui_.currentPage = Page::Advanced;
        desktop_.CreateMacroControls({});
        editor.FillMacroNameList();
        desktop_.controls.nameBox = c.typed;
        editor.AddMacro();
        EXPECT_EQ(desktop_.controls.names, c.names) << c.typed;
        EXPECT_EQ(macros_.table.userCount, static_cast<int16_t>(c.names.size())) << c.typed;
        EXPECT_EQ(macros_.table.currentMacro, c.current) << c.typed;
        EXPECT_EQ(desktop_.controls.focus, MacroList::Names) << c.typed;
        EXPECT_EQ(editor.HasUnsavedEdits(), c.unsaved) << c.typed;
        if (!c.typed.empty()) {
            EXPECT_EQ(desktop_.controls.nameSelection, c.current) << c.typed;
            const bool added = static_cast<int>(c.names.size()) > c.macros;
            // A newly added macro shows no rows, while an existing one shows its single event row.
            EXPECT_EQ(desktop_.controls.events.size(), added ? 0u : 1u) << c.typed;
        }
    }
}

TEST_F(MacroEditorTest, AThirteenthMacroIsNotAdded) {
    // Twelve macros is the limit shown here: adding one more changes neither the table nor the
    // list, and leaves nothing unsaved.
    std::vector<Macro> macros(12, MakeMacro("same", {}));
    SetUserMacros(macros);
    ShowPage();
    desktop_.controls.nameBox = "new";
    editor_.AddMacro();
    EXPECT_EQ(macros_.table.userCount, 12);
    EXPECT_EQ(desktop_.controls.names.size(), 12u);
    EXPECT_FALSE(editor_.HasUnsavedEdits());
}

// A longer file filled the slot the new macro takes: nothing of it survives.
TEST_F(MacroEditorTest, ANewMacroStartsBlankInASlotALongerFileFilled) {
    SetUserMacros({MakeMacro("kept", {{kA, 1, 30}}), ThreeEvents("left over")});
    // Slot 1 is beyond userCount 1 but still holds a name, events, mode 1 and count 9, the way a
    // longer file would have left it.
    for (uint8_t& b : macros_.table.slot[1].name) b = 0x55;
    macros_.table.slot[1].repeatMode = 1;
    macros_.table.slot[1].repeatCount = 9;
    macros_.table.userCount = 1;
    macros_.table.currentMacro = 0;
    ShowPage();
    desktop_.controls.nameBox = "new";
    editor_.AddMacro();

    const Macro expected = MakeMacro("new", {}, 0, 1);
    EXPECT_EQ(Slot(1), expected);
    EXPECT_TRUE(desktop_.controls.events.empty());
    EXPECT_EQ(desktop_.controls.repeatBox, "1");
    EXPECT_FALSE(desktop_.controls.repeatBoxEnabled);
}

TEST_F(MacroEditorTest, DeletingTheFirstOfThreeSelectsTheNewFirst) {
    const Macro a = MakeMacro("A", {{kA, 1, 30}});
    const Macro b = MakeMacro("B", {{kB, 1, 30}, {kB, 2, 40}}, 1, 12);
    const Macro c = MakeMacro("C", {{kA, 2, 30}}, 1, 5);
    SetUserMacros({a, b, c});
    ShowPage();
    desktop_.UserSelectsName(0);
    editor_.DeleteMacro();

    EXPECT_EQ(macros_.table.userCount, 2);
    EXPECT_EQ(Slot(0), b);
    EXPECT_EQ(Slot(1), c);
    // The freed slot is out of use: only what a later add or load reads is reset.
    Macro freed = c;
    freed.repeatMode = 0;
    freed.repeatCount = 1;
    freed.eventCount = 0;
    EXPECT_EQ(Slot(2), freed);
    EXPECT_EQ(desktop_.controls.names, (Rows{"B", "C"}));
    EXPECT_EQ(desktop_.controls.nameSelection, 0);
    EXPECT_EQ(macros_.table.currentMacro, 0);
    EXPECT_EQ(desktop_.controls.nameBox, "B");
    // B is now first and current, so its two events show as three rows and its count 12 fills the
    // box.
    EXPECT_EQ(desktop_.controls.events, (Rows{"[↓]B", "    30ms", "[↑]B"}));
    EXPECT_EQ(desktop_.controls.repeatBox, "12");
    EXPECT_TRUE(editor_.HasUnsavedEdits());
}

TEST_F(MacroEditorTest, DeletingALaterMacroSelectsTheOneAboveIt) {
    SetUserMacros({MakeMacro("A", {}), MakeMacro("B", {}), MakeMacro("C", {})});
    ShowPage();
    desktop_.UserSelectsName(2);
    editor_.DeleteMacro();
    EXPECT_EQ(desktop_.controls.names, (Rows{"A", "B"}));
    // Removing C at index 2 selects index 1, the macro above it.
    EXPECT_EQ(desktop_.controls.nameSelection, 1);
    EXPECT_EQ(desktop_.controls.nameBox, "B");
    EXPECT_EQ(macros_.table.currentMacro, 1);
}

TEST_F(MacroEditorTest, DeletingTheLastMacroEmptiesTheBoxes) {
    SetUserMacros({MakeMacro("only", {{kA, 1, 30}}, 1, 40)});
    ShowPage();
    ASSERT_EQ(desktop_.controls.repeatBox, "40");
    editor_.DeleteMacro();
    EXPECT_EQ(macros_.table.userCount, 0);
    EXPECT_TRUE(desktop_.controls.names.empty());
    EXPECT_TRUE(desktop_.controls.events.empty());
    EXPECT_EQ(desktop_.controls.nameBox, "");
    EXPECT_EQ(desktop_.controls.repeatBox, "1");
    EXPECT_FALSE(desktop_.controls.repeatBoxEnabled);

    // Nothing left to delete.
    const std::vector<Macro> before = Table();
    // With no macros left, a delete and a Ctrl+A edit on row 3 must both leave every slot
    // unchanged.
    editor_.DeleteMacro();
    desktop_.UserEditsEventRow(3);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(macros_.table.userCount, 0);
}

TEST_F(MacroEditorTest, TheRepeatCountIsHeldToItsRangeStoredAndSaved) {
    struct Case {
        std::string typed;
        uint16_t stored;
        std::string shown;
    };
    // The leading number is read and held to 1..65535, and text with no number stores 1. The box
    // is rewritten only when the read value had to change. So "12abc" and "  65535" stay as typed,
    // while "0" becomes "1".
    const Case cases[] = {
        {"0", 1, "1"},
        {"-5", 1, "1"},
        {"70000", 65535, "65535"},
        {"99999999999", 65535, "65535"},
        {"12abc", 12, "12abc"},
        {"  65535", 65535, "  65535"},
        {"abc", 1, "1"},
    };
    for (const Case& c : cases) {
        SetUserMacros({MakeMacro("A", {{kA, 1, 30}}), MakeMacro("B", {}, 0, 3)});
        ShowPage();
        desktop_.controls.repeatBox = c.typed;
        editor_.StoreRepeatCountAndSave();
        EXPECT_EQ(desktop_.controls.repeatBox, c.shown) << c.typed;
        // Stored whether or not the repeat mode is on.
        EXPECT_EQ(uint16_t{Slot(1).repeatCount}, c.stored) << c.typed;
        EXPECT_FALSE(editor_.HasUnsavedEdits()) << c.typed;

        MacroTable loaded;
        // Reloading the written file shows the count was saved, not only stored in the table.
        LoadUserMacros(loaded, macros_.filePath, [](MacroProblem) { ADD_FAILURE() << "no file"; });
        EXPECT_EQ(loaded.userCount, 2);
        EXPECT_EQ(uint16_t{loaded.slot[1].repeatCount}, c.stored) << c.typed;
    }
}

TEST_F(MacroEditorTest, AFailedSaveSaysSoAndKeepsTheEditsUnsaved) {
    // The parent folder does not exist, so the save cannot create the file.
    macros_.filePath = (folder_.Path() / "missing folder" / "Macro_EN.dat").string();
    SetUserMacros({MakeMacro("A", {})});
    ShowPage();
    editor_.ToggleRepeatMode();
    desktop_.controls.repeatBox = "5";
    desktop_.Take();
    editor_.StoreRepeatCountAndSave();
    // The failure is a single message box titled with the editor's title, showing the
    // unwritable-file text with the path.
    EXPECT_EQ(desktop_.Lines(),
              std::vector<std::string>{"MESSAGE ZRV_Vantix | " +
                                       FormatText(TextsOf(Language::English).macrosUnwritableFormat, macros_.filePath)});
    // The repeat mode toggle before the save made the edits unsaved, and the failed save leaves
    // them so.
    EXPECT_TRUE(editor_.HasUnsavedEdits());
}

TEST_F(MacroEditorTest, TheRepeatModeTogglesWithoutSaving) {
    SetUserMacros({MakeMacro("A", {{kA, 1, 30}}, 0, 250)});
    ShowPage();
    desktop_.Take();
    editor_.ToggleRepeatMode();
    EXPECT_EQ(Slot(0).repeatMode, 1);
    EXPECT_EQ(desktop_.controls.repeatBox, "250");
    EXPECT_TRUE(desktop_.controls.repeatBoxEnabled);
    // A toggle repaints once and writes nothing; the file check below confirms that nothing was
    // saved.
    EXPECT_EQ(desktop_.Take(), std::vector<std::string>{"INVALIDATE"});
    EXPECT_TRUE(editor_.HasUnsavedEdits());

    editor_.ToggleRepeatMode();
    EXPECT_EQ(Slot(0).repeatMode, 0);
    EXPECT_EQ(desktop_.controls.repeatBox, "1");
    EXPECT_FALSE(desktop_.controls.repeatBoxEnabled);
    EXPECT_FALSE(std::filesystem::exists(macros_.filePath));
}

// ---- The context menu ----

TEST_F(MacroEditorTest, ARightClickFindsTheRowUnderThePointer) {
    struct Case {
        int events;
        int32_t topRow;
        Point p;
        int32_t row;
        bool menu;
    };
    // The row is topRow + (y - 200) / 15. For example, y 233 gives 33 / 15 = 2, and with topRow 4,
    // y 229 gives 4 + 1 = 5. The right edge at x 250 and y 199 are outside the list.
    const Case cases[] = {
        {3, 0, {120, 200 + 30 + 3}, 2, true},
        {3, 0, {249, 200}, 0, true},
        // Scrolled by four rows: the second visible row is row 5.
        {10, 4, {120, 200 + 15 + 14}, 5, true},
        // Below the last of five rows: no menu, but the row is taken all the same.
        {3, 0, {120, 200 + 15 * 5}, 5, false},
        // Outside the list.
        {3, 0, {250, 230}, 2, false},
        {3, 0, {120, 199}, 0, false},
        // An empty list opens the menu wherever the pointer is in it.
        {0, 0, {120, 280}, 5, true},
    };
    for (const Case& c : cases) {
        std::vector<MacroEvent> events(static_cast<size_t>(c.events), MacroEvent{kA, 1, 30});
        SetUserMacros({MakeMacro("A", events)});
        ShowPage();
        desktop_.Take();
        desktop_.eventListGeometry = {{100, 200, 150, 90}, c.topRow, 15};
        editor_.OnRightButtonUp(c.p);
        EXPECT_EQ(editor_.SelectedEventRow(), c.row) << c.p.y;
        // Three events make five rows. With no events this gives -1, so any selected row is
        // expected to show as -1.
        const int32_t rows = 2 * c.events - 1;
        EXPECT_EQ(desktop_.controls.eventSelection, c.row < rows ? c.row : -1) << c.p.y;
        EXPECT_EQ(MenusShown(), c.menu ? 1 : 0) << c.p.y;
    }
    ASSERT_FALSE(desktop_.contextMenu.empty());
    EXPECT_EQ(desktop_.contextMenu[0].text, "Add Forward");
}

TEST_F(MacroEditorTest, ARightClickBelowTheRowsStillSetsTheCommandsTargets) {
    SetUserMacros({ThreeEvents()});
    ShowPage();
    RightClickRow(2);
    // Row 6 lies below the five rows, so this second click clears the list's selection and opens
    // no menu.
    RightClickRow(6);
    EXPECT_EQ(MenusShown(), 1);
    // The event list has no selection now: the commands act on event 0.
    editor_.OnContextCommand(English(cc::ForwardLeftDown));
    EXPECT_EQ(GetEvent(Slot(0), 0), (MacroEvent{kLeft, 1, 30}));
    EXPECT_EQ(Slot(0).eventCount, 4);
}

TEST_F(MacroEditorTest, NoMenuOnOtherPagesOrWhileRecording) {
    SetUserMacros({ThreeEvents()});
    // The page is still Main here, since ShowPage has not run, so the click neither opens a menu
    // nor moves the stored row 4.
    editor_.SetSelectedEventRow(4);
    RightClickRow(1);
    EXPECT_EQ(MenusShown(), 0);
    EXPECT_EQ(editor_.SelectedEventRow(), 4);

    ShowPage();
    ASSERT_TRUE(StartRecording());
    desktop_.contextMenuAnswer = English(cc::Delete);
    RightClickRow(1);
    EXPECT_EQ(MenusShown(), 0);
    EXPECT_EQ(editor_.SelectedEventRow(), 4);
    recorder_.StopRecording();
}

// Both inserts create event 0 in an empty macro, in either language's identifiers.
TEST_F(MacroEditorTest, EveryInsertCommandCreatesTheFirstEventOfAnEmptyMacro) {
    struct Case {
        ContextCommand chosen;
        MacroEvent event;
    };
    // Every inserted event gets pause 30; the command picks the button code and whether the event
    // is down (1) or up (2).
    const Case cases[] = {
        {cc::ForwardLeftDown, {kLeft, 1, 30}},      {cc::ForwardLeftUp, {kLeft, 2, 30}},
        {cc::ForwardRightDown, {kRight, 1, 30}},    {cc::ForwardRightUp, {kRight, 2, 30}},
        {cc::ForwardMiddleDown, {kMiddle, 1, 30}},  {cc::ForwardMiddleUp, {kMiddle, 2, 30}},
        {cc::BackwardLeftDown, {kLeft, 1, 30}},     {cc::BackwardLeftUp, {kLeft, 2, 30}},
        {cc::BackwardRightDown, {kRight, 1, 30}},   {cc::BackwardRightUp, {kRight, 2, 30}},
        {cc::BackwardMiddleDown, {kMiddle, 1, 30}}, {cc::BackwardMiddleUp, {kMiddle, 2, 30}},
    };
    for (const Case& c : cases) {
        for (const int32_t id : {English(c.chosen), Chinese(c.chosen)}) {
            SetUserMacros({MakeMacro("empty", {})});
            ShowPage();
            RightClickRow(0, id);
            EXPECT_EQ(Slot(0).eventCount, 1) << id;
            EXPECT_EQ(GetEvent(Slot(0), 0), c.event) << id;
            EXPECT_EQ(desktop_.controls.events.size(), 1u) << id;
            EXPECT_TRUE(editor_.HasUnsavedEdits()) << id;
        }
    }
}

TEST_F(MacroEditorTest, InsertsGoBeforeOrAfterTheClickedEvent) {
    struct Case {
        int32_t row;
        ContextCommand command;
        int position;
        int32_t selectedAfter;
    };
    // A forward insert goes before the clicked event and a backward insert after it, and the
    // selection moves two rows down. For example, row 3 is the pause of event 1, so a forward
    // insert lands at position 1 and row 5 is selected.
    const Case cases[] = {
        {2, cc::ForwardRightDown, 1, 4},
        {2, cc::BackwardRightDown, 2, 4},
        // The pause row below event 1 belongs to event 1.
        {3, cc::ForwardRightDown, 1, 5},
        {3, cc::BackwardRightDown, 2, 5},
        {0, cc::ForwardRightDown, 0, 2},
        {4, cc::BackwardRightDown, 3, 6},
    };
    for (const Case& c : cases) {
        SetUserMacros({ThreeEvents()});
        ShowPage();
        RightClickRow(c.row, English(c.command));
        std::vector<MacroEvent> expected = {{kA, 1, 30}, {kA, 2, 120}, {kB, 1, 45}};
        expected.insert(expected.begin() + c.position, MacroEvent{kRight, 1, 30});
        const Macro m = Slot(0);
        ASSERT_EQ(m.eventCount, 4) << c.row;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(GetEvent(m, k), expected[static_cast<size_t>(k)]) << c.row << " " << k;
        EXPECT_EQ(editor_.SelectedEventRow(), c.selectedAfter) << c.row;
        EXPECT_EQ(desktop_.controls.events.size(), 7u) << c.row;
    }
}

TEST_F(MacroEditorTest, AFullMacroSaysOverflowAndStaysAsItWas) {
    // At 254 events the macro is full, so any insert is refused with the Overflow problem and the
    // macro is left as it was.
    const Macro full = MakeMacro("full", std::vector<MacroEvent>(254, MacroEvent{kA, 1, 30}));
    SetUserMacros({full});
    ShowPage();
    RightClickRow(1);
    desktop_.Take();
    editor_.OnContextCommand(Chinese(cc::BackwardLeftUp));
    EXPECT_EQ(desktop_.Count("PROBLEM Overflow!!!"), 1);
    EXPECT_EQ(Slot(0), full);
    EXPECT_EQ(editor_.SelectedEventRow(), 1);
    EXPECT_FALSE(editor_.HasUnsavedEdits());
}

TEST_F(MacroEditorTest, DeleteRemovesTheClickedEventAndMovesTheSelectionUp) {
    struct Case {
        Macro macro;
        int32_t row;
        std::vector<MacroEvent> left;
        int32_t selectedAfter;
    };
    // The selection moves two rows up but not below 0: row 4 goes to 2, row 3 to 1, and rows 2 and
    // 0 go to 0.
    const Case cases[] = {
        {MakeMacro("one", {{kA, 1, 30}}), 0, {}, 0},
        {ThreeEvents(), 2, {{kA, 1, 30}, {kB, 1, 45}}, 0},
        {ThreeEvents(), 3, {{kA, 1, 30}, {kB, 1, 45}}, 1},
        {ThreeEvents(), 4, {{kA, 1, 30}, {kA, 2, 120}}, 2},
    };
    for (const Case& c : cases) {
        SetUserMacros({c.macro});
        ShowPage();
        RightClickRow(c.row, English(cc::Delete));
        const Macro m = Slot(0);
        ASSERT_EQ(m.eventCount, c.left.size()) << c.row;
        for (size_t k = 0; k < c.left.size(); ++k) EXPECT_EQ(GetEvent(m, static_cast<int>(k)), c.left[k]) << c.row;
        EXPECT_EQ(editor_.SelectedEventRow(), c.selectedAfter) << c.row;
        EXPECT_EQ(desktop_.controls.events.size(), c.left.empty() ? 0u : 2 * c.left.size() - 1) << c.row;
    }
}

TEST_F(MacroEditorTest, ModifyDelayOpensTheEditorOnlyOnAPauseRow) {
    SetUserMacros({ThreeEvents()});
    ShowPage();
    desktop_.Take();
    // Row 2 is an event row, so ModifyDelay opens no editor there; on pause row 3 it does, in
    // either language.
    RightClickRow(2, English(cc::ModifyDelay));
    EXPECT_EQ(desktop_.Count("BEGIN EDIT 2"), 0);
    RightClickRow(3, Chinese(cc::ModifyDelay));
    EXPECT_EQ(desktop_.Count("BEGIN EDIT 3"), 1);
}

// Ctrl+A on the list asks for the editor over its own selection, in the macro it shows.
TEST_F(MacroEditorTest, CtrlAEditsTheSelectedPauseOfTheShownMacro) {
    SetUserMacros({ThreeEvents("first"), ThreeEvents("second")});
    ShowPage();
    RightClickRow(1);
    desktop_.UserSelectsName(1);
    desktop_.Take();
    // Rows 0, 2 and 4 are event rows, row 5 is past the list and -1 is no row, so none of them
    // opens an editor or logs anything.
    for (const int32_t row : {0, 2, 4, 5, -1}) desktop_.UserEditsEventRow(row);
    EXPECT_TRUE(desktop_.Lines().empty()) << "an editor over an event row or no row";

    desktop_.UserEditsEventRow(3);
    ASSERT_EQ(desktop_.Count("BEGIN EDIT 3"), 1);
    // The editor opened while "second" was shown, so the value goes to event 1 of slot 1 and slot
    // 0 stays intact.
    editor_.OnDelayEditClosed(3, "88");
    EXPECT_EQ(Slot(0), ThreeEvents("first"));
    EXPECT_EQ(GetEvent(Slot(1), 1).delay, 88);
    EXPECT_EQ(desktop_.controls.eventSelection, 3) << "the edited row stays selected";
    EXPECT_TRUE(editor_.HasUnsavedEdits());
}

// ---- The delay editor ----

TEST_F(MacroEditorTest, TheEditedPauseTakesTheTypedNumber) {
    struct Case {
        std::optional<std::string> typed;
        uint16_t delay;
        std::string row;
    };
    // The leading digits are read, and a trailing "ms" or other text is ignored. Text with no
    // number or a negative number gives 0, values are held to 65535, and no value (Escape) keeps
    // 120.
    const Case cases[] = {
        {"250", 250, "    250ms"},    {"250ms", 250, "    250ms"},      {"    30ms", 30, "    30ms"},
        {"abc", 0, "    0ms"},        {"70000", 65535, "    65535ms"},  {"-5", 0, "    0ms"},
        {"12ms34ms", 12, "    12ms"}, {std::nullopt, 120, "    120ms"},
    };
    for (const Case& c : cases) {
        SetUserMacros({ThreeEvents()});
        // Saving first clears the unsaved flag, so each case shows whether its own commit changed
        // the pause.
        ASSERT_TRUE(editor_.SaveToWorkingFile().ok());
        ShowPage();
        RightClickRow(3, English(cc::ModifyDelay));
        editor_.OnDelayEditClosed(3, c.typed);
        EXPECT_EQ(GetEvent(Slot(0), 1).delay, c.delay) << c.typed.value_or("Escape");
        EXPECT_EQ(GetEvent(Slot(0), 0).delay, 30) << c.typed.value_or("Escape");
        EXPECT_EQ(desktop_.controls.events[3], c.row) << c.typed.value_or("Escape");
        // A commit marks edits unsaved only when it changes the pause, so Escape leaves the flag
        // clear.
        EXPECT_EQ(editor_.HasUnsavedEdits(), c.delay != 120) << c.typed.value_or("Escape");
    }
}

// Clicks while the editor is open move the selections; the value still goes to the row
// and the macro it was opened for.
TEST_F(MacroEditorTest, TheCommitWritesTheEditedRowAfterTheSelectionMoved) {
    SetUserMacros({ThreeEvents("first"), ThreeEvents("second")});
    ShowPage();
    desktop_.UserSelectsName(0);
    RightClickRow(3, English(cc::ModifyDelay));
    ASSERT_EQ(desktop_.Count("BEGIN EDIT 3"), 1);
    // The clicks and the name selection after opening must not redirect the commit, which goes to
    // row 3 of "first".
    RightClickRow(1);
    desktop_.UserSelectsName(1);

    editor_.OnDelayEditClosed(3, "77");
    EXPECT_EQ(GetEvent(Slot(0), 1).delay, 77);
    EXPECT_EQ(GetEvent(Slot(0), 0).delay, 30);
    EXPECT_EQ(Slot(1), ThreeEvents("second"));

    // The editor closed: a second close changes nothing.
    editor_.OnDelayEditClosed(3, "5");
    EXPECT_EQ(GetEvent(Slot(0), 1).delay, 77);
}

// A second editor closes the first as it opens: each value goes to its own macro.
TEST_F(MacroEditorTest, AnEditorOpenedOverAnOpenOneCommitsBoth) {
    SetUserMacros({ThreeEvents("first"), ThreeEvents("second")});
    ShowPage();
    desktop_.UserSelectsName(0);
    RightClickRow(3, English(cc::ModifyDelay));
    desktop_.UserSelectsName(1);
    // The fake calls this as the second editor opens, standing in for the desktop closing the
    // first one with "77".
    desktop_.onBeginDelayEdit = [this] { editor_.OnDelayEditClosed(3, "77"); };
    desktop_.UserEditsEventRow(1);
    desktop_.onBeginDelayEdit = nullptr;
    // Row 1 is the pause after event 0 of "second", the macro shown when the second editor opened.
    editor_.OnDelayEditClosed(1, "99");
    EXPECT_EQ(GetEvent(Slot(0), 1).delay, 77);
    EXPECT_EQ(GetEvent(Slot(0), 0).delay, 30);
    EXPECT_EQ(GetEvent(Slot(1), 0).delay, 99);
    EXPECT_EQ(GetEvent(Slot(1), 1).delay, 120);
}

TEST_F(MacroEditorTest, ACloseWithoutAnOpenedEditorIsIgnored) {
    SetUserMacros({ThreeEvents()});
    ShowPage();
    desktop_.Take();
    // No editor was opened, so this close neither changes the table nor logs anything.
    editor_.OnDelayEditClosed(1, "999");
    EXPECT_EQ(Slot(0), ThreeEvents());
    EXPECT_TRUE(desktop_.Lines().empty());
}

TEST_F(MacroEditorTest, WithoutUserMacrosNoCommandTouchesTheTable) {
    // Slot 0 holds what an earlier, longer file left; it is out of use.
    SetUserMacros({ThreeEvents()});
    macros_.table.userCount = 0;
    ShowPage();
    const std::vector<Macro> before = Table();
    const int32_t commands[] = {English(cc::ForwardLeftDown), Chinese(cc::BackwardMiddleUp), English(cc::Delete),
                                English(cc::ModifyDelay), 12345};
    for (const int32_t id : commands) {
        for (const int32_t row : {0, 1}) {
            RightClickRow(row, id);
            editor_.OnContextCommand(id);
        }
    }
    EXPECT_EQ(MenusShown(), 10);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(desktop_.Count("BEGIN EDIT 1"), 0);
    EXPECT_FALSE(editor_.HasUnsavedEdits());
}

TEST_F(MacroEditorTest, WhileRecordingTheEditingCommandsAreRefused) {
    SetUserMacros({ThreeEvents("first"), ThreeEvents("second")});
    ShowPage();
    RightClickRow(2);
    desktop_.UserSelectsName(0);
    ASSERT_TRUE(StartRecording());
    const std::vector<Macro> before = Table();
    // While recording, these menu commands, the macro delete and the Ctrl+A edit below must all
    // leave the table, the macro count and the editor untouched.
    for (const ContextCommand command : {cc::ForwardLeftDown, cc::BackwardLeftDown, cc::Delete, cc::ModifyDelay})
        editor_.OnContextCommand(English(command));
    editor_.DeleteMacro();
    desktop_.UserEditsEventRow(3);
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(macros_.table.userCount, 2);
    EXPECT_EQ(desktop_.Count("BEGIN EDIT 3"), 0);
    recorder_.StopRecording();
}

}  // namespace
}  // namespace zrv
