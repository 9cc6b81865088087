/*
 * Drives MacroRecorder through a NameListDesktop double and a ManualClock, checking how captured
 * key messages become the events of the selected macro. Each test toggles recording, feeds
 * messages through desktop_.Type, toggles again and compares the slot with the expected events.
 * The expectations encode the rules: an event's delay is the time until the next recorded event,
 * the last one gets 30 while a lone event keeps 0, delays cap at 65535, and at most 108 presses,
 * 216 events and nine held keys are kept. Other tests cover what start and stop do to the page, a
 * refused capture, and leaving the page or the program.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "app/macro_editor.h"
#include "app/macro_recorder.h"
#include "app/program_controller.h"
#include "core/texts.h"
#include "macro/macro_table.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/recording_desktop.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;

constexpr uint8_t kKeyA = 'A';  // usage 4
constexpr uint8_t kKeyB = 'B';  // usage 5
constexpr uint8_t kEnter = 13;
constexpr uint8_t kLeftShift = 160;

// Time moves only when the test says so.
class ManualClock : public Clock {
public:
    TimePoint Now() override { return now; }
    // Never moves time backwards: a deadline already passed leaves now unchanged.
    void SleepUntil(TimePoint deadline) override { now = std::max(now, deadline); }
    TimePoint now{};
};

// The name list as the advanced page shows it, and what the recorder does to the other
// controls; everything is passed on to the shared double as well.
class NameListDesktop : public test::RecordingDesktop {
public:
    // Rows of the Names list only; every other list is answered by the base double.
    std::vector<std::string> names;
    // -1 means no row is selected, in which case the recorder uses slot 0 (see
    // WithoutASelectionTheFirstMacroIsRecorded).
    int32_t selectedName = -1;
    std::vector<MacroList> focused;
    std::string repeatText;
    bool repeatEnabled = true;
    // Counts only clears of the Events list; one start is expected to clear it exactly once.
    int eventListClears = 0;

    int32_t ListRowCount(MacroList list) const override {
        return list == MacroList::Names ? static_cast<int32_t>(names.size()) : RecordingDesktop::ListRowCount(list);
    }
    std::string ListRowText(MacroList list, int32_t row) const override {
        // at() throws for a row outside names instead of reading past the vector.
        return list == MacroList::Names ? names.at(static_cast<size_t>(row)) : RecordingDesktop::ListRowText(list, row);
    }
    int32_t SelectedListRow(MacroList list) const override {
        return list == MacroList::Names ? selectedName : RecordingDesktop::SelectedListRow(list);
    }
    void FocusList(MacroList list) override {
        focused.push_back(list);
        RecordingDesktop::FocusList(list);
    }
    void SetEditText(MacroEdit edit, const std::string& text) override {
        if (edit == MacroEdit::Repeat) repeatText = text;
        RecordingDesktop::SetEditText(edit, text);
    }
    void EnableRepeatBox(bool enabled) override {
        repeatEnabled = enabled;
        RecordingDesktop::EnableRepeatBox(enabled);
    }
    void ClearList(MacroList list) override {
        if (list == MacroList::Events) ++eventListClears;
        RecordingDesktop::ClearList(list);
    }
};

// One key message: the key, its direction and the time since the previous message.
struct Key {
    uint8_t virtualKey;
    bool down;
    // Added to the clock before the message is delivered, so a 0ms first key lands at the time the
    // previous run ended.
    std::chrono::milliseconds after{0};
};

Key Down(uint8_t vk, std::chrono::milliseconds after = 0ms) { return {vk, true, after}; }
Key Up(uint8_t vk, std::chrono::milliseconds after = 0ms) { return {vk, false, after}; }

std::vector<MacroEvent> EventsOf(const Macro& macro) {
    std::vector<MacroEvent> events;
    // Reads the first eventCount events in order; a macro with eventCount 0 yields an empty
    // vector.
    for (int k = 0; k < macro.eventCount; ++k) events.push_back(GetEvent(macro, k));
    return events;
}

// A macro with events and repeat settings that a recording must replace.
Macro OldMacro(const std::string& name) {
    Macro macro;
    SetMacroName(macro, name);
    // Non-default repeat settings and five events with codes 0x10 to 0x14 and delay 777, so a
    // recording that leaves any of them behind fails the comparison with a fresh macro.
    macro.repeatMode = 1;
    macro.repeatCount = 250;
    for (int k = 0; k < 5; ++k) SetEvent(macro, k, {static_cast<uint8_t>(0x10 + k), 1, 777});
    macro.eventCount = 5;
    return macro;
}

class MacroRecordingTest : public testing::Test {
protected:
    MacroRecordingTest() {
        // Runs after every member is built; slot 1 ("beta") is selected unless a test changes
        // selectedName.
        PrepareForRecording(ui_, macros_);
        desktop_.names = kNames;
        desktop_.selectedName = 1;
    }

    // The advanced page in English, showing three old macros.
    static void PrepareForRecording(InterfaceState& ui, WorkingMacros& macros) {
        ui.currentPage = Page::Advanced;
        ui.language = Language::English;
        for (size_t i = 0; i < kNames.size(); ++i) macros.table.slot[i] = OldMacro(kNames[i]);
        macros.table.userCount = 3;
    }

    void Type(const std::vector<Key>& keys) {
        for (const Key& key : keys) {
            // The clock moves before the message, so `after` becomes the gap the recorder measures
            // from the previous message.
            clock_.now += key.after;
            // Type returns false when no capture runs, as after a stop; a false here aborts the
            // test.
            ASSERT_TRUE(desktop_.Type({key.virtualKey, key.down})) << "no capture runs";
        }
    }
    // Presses and releases `pairs` times, a fresh key each time.
    void TypePairs(int pairs) {
        // Each pair adds two events and one press, so 108 pairs reach both limits exactly.
        for (int i = 0; i < pairs; ++i) Type({Down(kKeyA, 10ms), Up(kKeyA, 10ms)});
    }
    Macro Slot(int slot) const { return SnapshotMacro(macros_.table, slot); }

    inline static const std::vector<std::string> kNames = {"alpha", "beta", "gamma"};
    InterfaceState ui_;
    WorkingMacros macros_;
    NameListDesktop desktop_;
    ManualClock clock_;
    MacroEditor editor_{
        "ZRV_Vantix", ui_, macros_, desktop_.AsDesktop(), {{}, {}, [this] { return recorder_.RecordingActive(); }}};
    // Both get the same window title, which the refusal message checked in
    // RefusedCaptureIsSaidOnceAndKeysStillRecord begins with.
    MacroRecorder recorder_{"ZRV_Vantix", ui_, macros_, editor_, desktop_.AsDesktop(), clock_};
};

TEST_F(MacroRecordingTest, KeysBecomeEventsTimedByTheGapToTheNext) {
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<MacroEvent> expected;
    };
    // In the first case the repeated downs make no events, so A's press waits 500 + 33 + 100 = 633
    // ms for its release; 70 s in the long-pause case exceeds the 65535 cap.
    const Case cases[] = {
        {"auto-repeat records one press",
         {Down(kKeyA), Down(kKeyA, 500ms), Down(kKeyA, 33ms), Up(kKeyA, 100ms)},
         {{4, 1, 633}, {4, 2, 30}}},
        {"overlapping keys in order",
         {Down(kKeyA), Down(kKeyB, 120ms), Up(kKeyA, 45ms), Up(kKeyB, 300ms)},
         {{4, 1, 120}, {5, 1, 45}, {4, 2, 300}, {5, 2, 30}}},
        {"the same key twice",
         {Down(kKeyA), Up(kKeyA, 20ms), Down(kKeyA, 30ms), Up(kKeyA, 40ms)},
         {{4, 1, 20}, {4, 2, 30}, {4, 1, 40}, {4, 2, 30}}},
        {"a long pause is capped", {Down(kKeyA), Up(kKeyA, 70s)}, {{4, 1, 65535}, {4, 2, 30}}},
        {"virtual keys become usages",
         {Down(kLeftShift), Down(kEnter, 8ms), Up(kEnter, 9ms), Up(kLeftShift, 10ms)},
         {{225, 1, 8}, {40, 1, 9}, {40, 2, 10}, {225, 2, 30}}},
        {"a single event keeps delay 0", {Down(kKeyA, 10ms)}, {{4, 1, 0}}},
        // A is still down from the case before.
        {"a key held before the start", {Up(kKeyA, 5ms), Down(kKeyB, 10ms), Up(kKeyB, 50ms)}, {{5, 1, 50}, {5, 2, 30}}},
    };
    // The last key is kept across recordings (a repeat stays a repeat): each case opens with
    // another key or direction than the one before ended with.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.ToggleRecording();
        ASSERT_TRUE(recorder_.RecordingActive());
        Type(c.keys);
        recorder_.ToggleRecording();
        EXPECT_FALSE(recorder_.RecordingActive());
        // Each run overwrites slot 1 completely, so no case sees the events of the case before.
        EXPECT_EQ(EventsOf(Slot(1)), c.expected);
    }
}

TEST_F(MacroRecordingTest, LimitsDropPressesBeyond108AndEventsBeyond216) {
    struct Case {
        const char* name;
        std::function<void()> type;
        int expectedCount;
        MacroEvent expectedLast;
    };
    // In the first case 107 pairs give 214 events and B's press is the 108th, so C's press is the
    // 109th and is dropped with its release, leaving B's release as event 216; in the last case
    // 108 pairs fill all 216 events and B is dropped, so A's release stays last with 30.
    const Case cases[] = {
        // C would still fit as the 216th event; only the press limit keeps it out.
        {"the 109th press and its release",
         [this] {
             TypePairs(107);
             Type({Down(kKeyB, 10ms), Down('C', 10ms), Up('C', 10ms), Up(kKeyB, 10ms)});
         },
         216,
         {5, 2, 30}},
        // A list refresh (leaving and entering the page) does not reset the press limit.
        {"the press limit survives a list refresh",
         [this] {
             TypePairs(100);
             // Rebuilds the name list mid-recording; the press count must carry over.
             editor_.FillMacroNameList();
             TypePairs(7);
             Type({Down(kKeyB, 10ms), Down('C', 10ms), Up('C', 10ms), Up(kKeyB, 10ms)});
         },
         216,
         {5, 2, 30}},
        {"the 217th event",
         [this] {
             TypePairs(108);
             Type({Down(kKeyB, 10ms), Up(kKeyB, 10ms)});
         },
         216,
         {4, 2, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder_.ToggleRecording();
        c.type();
        recorder_.ToggleRecording();
        const Macro macro = Slot(1);
        EXPECT_EQ(macro.eventCount, c.expectedCount);
        EXPECT_EQ(GetEvent(macro, c.expectedCount - 1), c.expectedLast);
        const std::vector<MacroEvent> events = EventsOf(macro);
        // Half of the events are presses because every kept press keeps its release.
        EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const MacroEvent& e) { return e.action == 1; }),
                  c.expectedCount / 2);
        // C would record as code 6, next after B's 5; it must never appear.
        EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const MacroEvent& e) { return e.code == 6; }));
    }
}

// Nine keys fill the held list; a tenth press is dropped with its release, and a held
// key released out of order leaves the others held.
TEST_F(MacroRecordingTest, TenthHeldKeyIsDroppedWithItsRelease) {
    recorder_.ToggleRecording();
    for (uint8_t vk = 'A'; vk <= 'J'; ++vk) Type({Down(vk, 10ms)});
    Type({Up('E', 10ms)});
    for (uint8_t vk = 'A'; vk <= 'J'; ++vk)
        if (vk != 'E') Type({Up(vk, 10ms)});
    // J's earlier release was dropped with its press; with every key up this pair records as usage
    // 13.
    Type({Down('J', 10ms), Up('J', 10ms)});  // room again
    recorder_.ToggleRecording();

    std::vector<MacroEvent> expected;
    // I's press and release wait 20 ms for the next event: J's dropped messages lie between.
    for (uint8_t usage = 4; usage <= 12; ++usage) expected.push_back({usage, 1, usage == 12 ? uint16_t{20} : uint16_t{10}});
    // E (usage 8) is released before the others.
    expected.push_back({8, 2, 10});
    for (uint8_t usage = 4; usage <= 12; ++usage)
        if (usage != 8) expected.push_back({usage, 2, usage == 12 ? uint16_t{20} : uint16_t{10}});
    expected.push_back({13, 1, 10});
    // J's release is last and gets the closing 30.
    expected.push_back({13, 2, 30});
    EXPECT_EQ(EventsOf(Slot(1)), expected);
}

TEST_F(MacroRecordingTest, StartOverwritesTheSelectedMacroAndStopKeepsItInMemory) {
    // Copied before the start to prove the neighbouring slot is untouched.
    const Macro neighbour = Slot(2);
    recorder_.ToggleRecording();
    EXPECT_TRUE(recorder_.RecordingActive());
    EXPECT_EQ(desktop_.focused, std::vector<MacroList>{MacroList::Events});
    EXPECT_EQ(desktop_.Count("CAPTURE START"), 1);
    EXPECT_EQ(desktop_.repeatText, "1");
    EXPECT_FALSE(desktop_.repeatEnabled);
    EXPECT_EQ(desktop_.eventListClears, 1);
    // The selected row 1 becomes the current macro.
    EXPECT_EQ(macros_.table.currentMacro, 1);
    EXPECT_TRUE(editor_.HasUnsavedEdits());
    EXPECT_EQ(desktop_.Take().back(), "INVALIDATE");  // element 4 now reads Stop

    recorder_.ToggleRecording();
    EXPECT_FALSE(recorder_.RecordingActive());
    EXPECT_EQ(desktop_.focused.size(), 2u);
    EXPECT_EQ(desktop_.Count("CAPTURE STOP"), 1);
    EXPECT_EQ(desktop_.Take().back(), "INVALIDATE");  // back to Record

    // A default macro named "beta" with repeatCount 1: the old repeat mode, count 250 and five
    // events are gone, and no keys were typed.
    Macro expected;
    SetMacroName(expected, "beta");
    expected.repeatCount = 1;
    EXPECT_EQ(Slot(1), expected);
    EXPECT_EQ(Slot(2), neighbour);
    // Keys after the stop reach nothing.
    recorder_.OnCapturedKey({kKeyA, true});
    EXPECT_EQ(Slot(1), expected);
    EXPECT_FALSE(desktop_.Type({kKeyA, true}));
}

TEST_F(MacroRecordingTest, WithoutASelectionTheFirstMacroIsRecorded) {
    desktop_.selectedName = -1;
    recorder_.ToggleRecording();
    Type({Down(kKeyA), Up(kKeyA, 15ms)});
    recorder_.ToggleRecording();
    // No selection means slot 0 is recorded while slot 1 keeps its old contents.
    EXPECT_EQ(MacroName(Slot(0)), "alpha");
    EXPECT_EQ(EventsOf(Slot(0)), (std::vector<MacroEvent>{{4, 1, 15}, {4, 2, 30}}));
    EXPECT_EQ(Slot(1), OldMacro("beta"));
}

TEST_F(MacroRecordingTest, RecordWithNoNameListChangesNothing) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        Page page;
    };
    const Case cases[] = {
        {"empty name list", {}, Page::Advanced},
        {"page not shown", {"alpha", "beta", "gamma"}, Page::Main},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop_.names = c.names;
        // With names present row 1 is selected, so in the second case only the page keeps
        // recording from starting.
        desktop_.selectedName = c.names.empty() ? -1 : 1;
        ui_.currentPage = c.page;
        recorder_.ToggleRecording();
        EXPECT_FALSE(recorder_.RecordingActive());
        EXPECT_FALSE(editor_.HasUnsavedEdits());
        for (const std::string& line : desktop_.Take())
            EXPECT_FALSE(line.starts_with("CAPTURE") || line.starts_with("INVALIDATE") || line.starts_with("MESSAGE")) << line;
        EXPECT_EQ(Slot(1), OldMacro("beta"));
        // Even a start that does not happen leaves the event list as the last focused list.
        EXPECT_EQ(desktop_.focused.back(), MacroList::Events);
    }
}

TEST_F(MacroRecordingTest, RefusedCaptureIsSaidOnceAndKeysStillRecord) {
    ui_.language = Language::Chinese;
    // Makes the capture request fail; recording still goes ahead on the keys the test types.
    desktop_.captureAnswer = false;
    const std::string message = "MESSAGE ZRV_Vantix | " + std::string(TextsOf(Language::Chinese).captureRefused);
    for (int run = 0; run < 2; ++run) {
        recorder_.ToggleRecording();
        Type({Down(kKeyA, 10ms), Up(kKeyA, 25ms)});
        recorder_.ToggleRecording();
        EXPECT_EQ(EventsOf(Slot(1)), (std::vector<MacroEvent>{{4, 1, 25}, {4, 2, 30}}));
    }
    // Two refused runs, one message: the refusal is reported only the first time, while the
    // capture is still released at each stop.
    EXPECT_EQ(desktop_.Count(message), 1);
    EXPECT_EQ(desktop_.Count("CAPTURE STOP"), 2);
    // Ensures the count above checks the Chinese text and not a string shared with English.
    EXPECT_NE(std::string(TextsOf(Language::English).captureRefused), TextsOf(Language::Chinese).captureRefused);
}

// Away from the page the recording goes on without rows; the macro already holds what was
// recorded, so the lists rebuilt on return show it.
TEST_F(MacroRecordingTest, LeavingThePageKeepsRecording) {
    recorder_.ToggleRecording();
    Type({Down(kKeyA), Up(kKeyA, 10ms)});
    ui_.currentPage = Page::Main;
    // Off the page the press still goes into slot 1.
    Type({Down(kKeyB, 20ms)});
    EXPECT_TRUE(recorder_.RecordingActive());
    EXPECT_EQ(desktop_.Count("CAPTURE STOP"), 0);
    // Mid-recording the last event already holds the closing 30, so the slot is complete at any
    // moment.
    EXPECT_EQ(EventsOf(Slot(1)), (std::vector<MacroEvent>{{4, 1, 10}, {4, 2, 20}, {5, 1, 30}}));
    ui_.currentPage = Page::Advanced;
    editor_.FillMacroNameList();
    Type({Up(kKeyB, 30ms)});
    recorder_.ToggleRecording();
    // B's press now waits the measured 30 ms to its release, and the release takes the closing 30.
    EXPECT_EQ(EventsOf(Slot(1)), (std::vector<MacroEvent>{{4, 1, 10}, {4, 2, 20}, {5, 1, 30}, {5, 2, 30}}));
}

TEST_F(MacroRecordingTest, HidingOrExitingStopsTheRecordingAndTheCapture) {
    struct Case {
        const char* name;
        std::function<void(ProgramController&)> leave;
        std::string firstEffect;
    };
    const Case cases[] = {
        {"hide", [](ProgramController& w) { w.HideToTray(); }, "MINIMIZE"},
        {"exit", [](ProgramController& w) { w.ExitSequence(); }, "TRAY DELETE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHidSystem hid;
        RecordingSystemSettings os{[](const std::string&) {}};
        MemoryAutostart autostart;
        // A whole controller sharing the fixture's desktop and clock, its own state prepared like
        // the fixture's.
        ProgramController controller(PathsOf(""), hid, os, desktop_.AsDesktop(), clock_, autostart);
        PrepareForRecording(controller.State().ui, controller.State().macros);
        controller.Parts().recorder.ToggleRecording();
        ASSERT_TRUE(controller.Parts().recorder.RecordingActive());
        Type({Down(kKeyA, 10ms)});
        // Drops the log so far so the search below sees only what leaving produced.
        desktop_.Take();
        c.leave(controller);
        EXPECT_FALSE(controller.Parts().recorder.RecordingActive());
        const std::vector<std::string> lines = desktop_.Take();
        const auto stop = std::find(lines.begin(), lines.end(), "CAPTURE STOP");
        const auto effect = std::find(lines.begin(), lines.end(), c.firstEffect);
        ASSERT_NE(effect, lines.end());
        // If no stop was logged, stop equals end and lies after effect, so this check fails as
        // well.
        EXPECT_LT(stop, effect) << "the capture is released first";
        // The single press keeps delay 0, and the stop left it in the controller's slot 1.
        EXPECT_EQ(EventsOf(SnapshotMacro(controller.State().macros.table, 1)), (std::vector<MacroEvent>{{4, 1, 0}}));
    }
}

}  // namespace
}  // namespace zrv
