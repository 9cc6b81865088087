// Recording a macro on a private X server: real clicks on the advanced page, real keys
// from xdotool (XTEST) under the program's keyboard grab, the saved macro file, and the
// recorded keys played back to the simulated mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/factory_trace.h"
#include "x_session.h"

// Last: Xlib's macros (None, Status, ...) would clash with the headers above.
#include "tests/support/test_paths.h"
#include "x_client.h"

namespace zrv::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kTitle = "Halvex Gaming Mouse";
const std::string kAdvancedLayout = "INI_EN/skin_advance_en.ini";

// A row of the name list: its rows are one text line (17 pixels) high.
std::pair<int, int> NameListRow(int row) {
    const ElementBox list = ElementRect(kAdvancedLayout, 1, "[MACRODISPLAY]");
    return {list.x + list.width / 2, list.y + 9 + 17 * row};
}

// One event of a macro as the file stores it.
struct FileEvent {
    int virtualKey;
    int action;
    int delay;
    bool operator==(const FileEvent&) const = default;
};
struct FileMacro {
    std::string name;
    int repeatMode = 0;
    int repeatCount = 0;
    std::vector<FileEvent> events;
};

// The line "index=..." of a macro file.
std::string MacroValue(const std::string& fileText, int index) {
    const std::string key = "\n" + std::to_string(index) + "=";
    const size_t at = fileText.find(key);
    if (at == std::string::npos) return {};
    const size_t start = at + key.size();
    return fileText.substr(start, fileText.find('\n', start) - start);
}

// Field by field, as the file keeps it: the 44-byte head, then code, action and delay (low,
// high) per event; an English name is one byte a character.
FileMacro ParseMacro(const std::string& value) {
    const auto field = [&](size_t i) { return std::stoi(value.substr(3 * i, 3)); };
    FileMacro macro;
    for (size_t i = 0; i < 40 && field(i) != 0; i += 2) macro.name += static_cast<char>(field(i));
    macro.repeatMode = field(40);
    macro.repeatCount = field(41) | field(42) << 8;
    for (int k = 0; k < field(43); ++k) {
        const size_t f = 44 + 4 * static_cast<size_t>(k);
        macro.events.push_back({field(f), field(f + 1), field(f + 2) | field(f + 3) << 8});
    }
    return macro;
}

class MacroRecordingE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;
        ASSERT_TRUE(x_.Started()) << "Xvfb did not start";
        other_.emplace(x_.Display());
        ASSERT_TRUE(other_->Open());
        folder_.WriteConfig(test::kEnglishFactoryConfig);
        program_ = folder_.Start({}, {"QT_QPA_PLATFORM=xcb", x_.DisplayVariable()});
        ASSERT_TRUE(program_->WaitForLine("TRAY ADD " + kTitle, kTimeout));
        ASSERT_TRUE(x_.WaitForWindow(kTitle)) << "the window did not appear";
        // The page's controls are made by the tab's click, before the next click is taken. The
        // tests compare against the advanced page's look, so its paint must be on screen first.
        const std::vector<unsigned long> mainLook = SettledRecordLook({});
        ASSERT_FALSE(mainLook.empty()) << "the main page is not painted";
        x_.Click(ElementCentre("INI_EN/skin_main_en.ini", 10));
        ASSERT_FALSE(SettledRecordLook(mainLook).empty()) << "the advanced page is not painted";
    }

    void ClickAdvanced(int element) { x_.Click(ElementCentre(kAdvancedLayout, element)); }
    // The pointer away from every element, so that none shows its hover look.
    void PointerAway() { x_.Xdotool({"mousemove", "--sync", "440", "470"}); }
    std::vector<unsigned long> RecordLook() { return other_->Pixels(ElementRect(kAdvancedLayout, 4)); }
    std::vector<unsigned long> SettledRecordLook(const std::vector<unsigned long>& before) {
        return SettledLook(ElementRect(kAdvancedLayout, 4), before);
    }
    // An area of the screen once it is painted (more than one colour), unlike before, and the
    // same in two looks in a row; empty when it never settles.
    std::vector<unsigned long> SettledLook(const ElementBox& area, const std::vector<unsigned long>& before) {
        std::vector<unsigned long> last, now;
        const bool settled = WaitUntil([&] {
            last = std::exchange(now, other_->Pixels(area));
            const bool painted = std::adjacent_find(now.begin(), now.end(), std::not_equal_to<>()) != now.end();
            return painted && now == last && now != before;
        });
        return settled ? now : std::vector<unsigned long>{};
    }

    // Clicks Record and waits until it shows Stop: by then the keyboard is grabbed. The look
    // under the pointer is no proof, so the pointer leaves it after the click.
    void StartRecording(const std::vector<unsigned long>& idleLook) {
        const auto [x, y] = ElementCentre(kAdvancedLayout, 4);
        x_.Xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        std::vector<unsigned long> hoverLook;
        ASSERT_TRUE(WaitUntil([&] { return (hoverLook = RecordLook()) != idleLook; }, kTimeout)) << "Record shows no hover";
        x_.Xdotool({"click", "1"});
        PointerAway();
        ASSERT_TRUE(WaitUntil(
            [&] {
                const auto look = RecordLook();
                return look != idleLook && look != hoverLook;
            },
            kTimeout))
            << "Record shows no Stop";
    }
    void StopRecording(const std::vector<unsigned long>& idleLook) {
        ClickAdvanced(4);
        PointerAway();
        ASSERT_TRUE(WaitUntil([&] { return RecordLook() == idleLook; }, kTimeout)) << "Stop did not turn back to Record";
    }
    // Clicks Save and waits for the macro file to change.
    std::string Save() {
        const fs::path file = folder_.Bin() / "Macro_EN.dat";
        const std::string before = ReadFile(file);
        ClickAdvanced(5);
        std::string after;
        EXPECT_TRUE(WaitUntil([&] { return (after = ReadFile(file)) != before; }, kTimeout)) << "Save wrote nothing";
        return after;
    }
    // Another client gets the keys that xdotool types.
    int KeysReachingOtherClient(const std::vector<std::string>& keys) {
        other_->Focus();
        other_->TakeKeyEvents();
        std::vector<std::string> args = {"key"};
        args.insert(args.end(), keys.begin(), keys.end());
        x_.Xdotool(args);
        return other_->TakeKeyEvents();
    }
    void Unplug() {
        program_->WriteLine("UNPLUG");
        EXPECT_EQ(program_->WaitForExit(kTimeout), 0);
    }

    PrivateXServer x_{"1024x768x24"};
    std::optional<OtherClient> other_;
    ProgramFolder folder_{"ZRV_Vantix-sim", true};
    std::unique_ptr<ChildProcess> program_;
};

// X keycodes (evdev + 8): by name xdotool would add the modifiers it thinks a key needs
// (Num_Lock for KP_7, Shift for a capital); a single digit would be a digit key.
constexpr const char* kShiftL = "50";
constexpr const char* kA = "38";
constexpr const char* kShiftR = "62";
constexpr const char* kB = "56";
constexpr const char* kF5 = "71";
constexpr const char* kKp7 = "79";
constexpr const char* kControlR = "105";
constexpr const char* kReturn = "36";
constexpr const char* kEscape = "Escape";

// Pauses between some events; the others follow at once.
struct TypedEvent {
    const char* keycode;
    bool down;
    int pauseAfterMs;
    int virtualKey;
};
const TypedEvent kTyped[] = {
    {kShiftL, true, 300, 160}, {kA, true, 0, 65},          {kA, false, 600, 65},   {kShiftL, false, 0, 160},
    {kShiftR, true, 0, 161},   {kB, true, 0, 66},          {kB, false, 0, 66},     {kShiftR, false, 300, 161},
    {kF5, true, 0, 116},       {kF5, false, 600, 116},     {kKp7, true, 0, 103},   {kKp7, false, 300, 103},
    {kControlR, true, 0, 163}, {kControlR, false, 0, 163}, {kReturn, true, 0, 13}, {kReturn, false, 0, 13},
    {kEscape, true, 0, 27},    {kEscape, false, 0, 27},
};

// A recorded delay is xdotool's pause plus the 12 ms xdotool waits after each keydown and
// keyup of its own, within a tolerance: the program times a key when its event loop takes
// it, so a busy loop (a repaint, other tests on the same cores) makes one key late, which
// lengthens the pause before it and shortens the one after by as much. Measured with the test
// alone and with three copies at once: 10 to 18 ms over the pause. The bounds keep the 0, 300
// and 600 ms pauses apart.
constexpr int kXdotoolKeyDelayMs = 12;
constexpr int kEarlyMs = 50;
constexpr int kLateMs = 100;

// xdotool's arguments that type these events.
std::vector<std::string> TypedKeys(std::span<const TypedEvent> typed) {
    std::vector<std::string> typing;
    for (const TypedEvent& e : typed) {
        typing.insert(typing.end(), {e.down ? "keydown" : "keyup", e.keycode});
        if (e.pauseAfterMs > 0) typing.insert(typing.end(), {"sleep", std::to_string(e.pauseAfterMs / 1000.0)});
    }
    return typing;
}

// The saved macro holds these events in order with their pauses.
void ExpectTyped(const FileMacro& macro, std::span<const TypedEvent> typed) {
    ASSERT_EQ(macro.events.size(), typed.size());
    for (size_t k = 0; k < macro.events.size(); ++k) {
        const FileEvent& got = macro.events[k];
        EXPECT_EQ(got.virtualKey, typed[k].virtualKey) << k;
        EXPECT_EQ(got.action, typed[k].down ? 1 : 2) << k;
        if (k + 1 == macro.events.size()) {
            EXPECT_EQ(got.delay, 30) << "the last event's delay";
        } else {
            const int expected = typed[k].pauseAfterMs + kXdotoolKeyDelayMs;
            EXPECT_GE(got.delay, expected - kEarlyMs) << k;
            EXPECT_LE(got.delay, expected + kLateMs) << k;
        }
    }
}

TEST_F(MacroRecordingE2eTest, RealKeysUnderTheGrabAreSavedInOrderAndPlayBack) {
    PointerAway();
    const std::vector<unsigned long> idleLook = RecordLook();
    x_.Click(NameListRow(0));  // "Double Click"
    ASSERT_EQ(KeysReachingOtherClient({"a"}), 2) << "before recording the other client has the keyboard";

    StartRecording(idleLook);
    other_->Focus();
    x_.Xdotool(TypedKeys(kTyped));
    EXPECT_EQ(other_->TakeKeyEvents(), 0) << "a key reached another client while recording";
    // Return and Escape went into the macro and closed nothing.
    ASSERT_TRUE(x_.WaitForWindow(kTitle));

    StopRecording(idleLook);
    EXPECT_EQ(KeysReachingOtherClient({"b"}), 2) << "after Stop the keyboard is still grabbed";
    const std::string saved = Save();
    Unplug();

    // The other macros are as shipped.
    const std::string shipped = ReadFile(fs::path(zrv::test::SourceDir()) / "data/Macro_EN.dat");
    EXPECT_NE(saved.find("macroNum=3"), std::string::npos);
    for (int other : {1, 2}) EXPECT_EQ(MacroValue(saved, other), MacroValue(shipped, other)) << other;

    const FileMacro macro = ParseMacro(MacroValue(saved, 0));
    EXPECT_EQ(macro.name, "Double Click");
    EXPECT_EQ(macro.repeatMode, 0);
    EXPECT_EQ(macro.repeatCount, 1);
    ExpectTyped(macro, kTyped);

    // UI button 3 (the mouse's button 5) plays user macro 0.
    std::string config = test::kEnglishFactoryConfig;
    config.replace(config.find("K3=5"), 4, "K3=41");
    folder_.WriteConfig(config);
    auto player = folder_.Start();
    ASSERT_TRUE(player->WaitForLine("TRAY ADD " + kTitle, kTimeout));
    const size_t before = player->Lines().size();
    player->WriteLine("INPUT 06 F5 01 00 00 00 00 00");
    // Every key as the mouse's held keys, then the release of everything after the pass.
    const std::vector<std::string> played = {
        "FEATURE 07 15 E1 00 00 00 00 00", "FEATURE 07 15 E1 04 00 00 00 00", "FEATURE 07 15 E1 00 00 00 00 00",
        "FEATURE 07 15 00 00 00 00 00 00", "FEATURE 07 15 E5 00 00 00 00 00", "FEATURE 07 15 E5 05 00 00 00 00",
        "FEATURE 07 15 E5 00 00 00 00 00", "FEATURE 07 15 00 00 00 00 00 00", "FEATURE 07 15 3E 00 00 00 00 00",
        "FEATURE 07 15 00 00 00 00 00 00", "FEATURE 07 15 5F 00 00 00 00 00", "FEATURE 07 15 00 00 00 00 00 00",
        "FEATURE 07 15 E4 00 00 00 00 00", "FEATURE 07 15 00 00 00 00 00 00", "FEATURE 07 15 28 00 00 00 00 00",
        "FEATURE 07 15 00 00 00 00 00 00", "FEATURE 07 15 29 00 00 00 00 00", "FEATURE 07 15 00 00 00 00 00 00",
        "FEATURE 07 16 00 FF 00 00 00 00", "FEATURE 07 15 00 00 00 00 00 00",
    };
    ASSERT_TRUE(WaitUntil(
        [&] {
            player->WaitForLine("", 100ms);  // reads what arrived meanwhile
            return player->Lines().size() >= before + played.size();
        },
        kTimeout));
    player->WriteLine("UNPLUG");
    EXPECT_EQ(player->WaitForExit(kTimeout), 0);
    const std::vector<std::string> lines = player->Lines();
    ASSERT_GE(lines.size(), before + played.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(before),
                                       lines.begin() + static_cast<std::ptrdiff_t>(before + played.size())),
              played);
}

// The simulated mouse's KEY lines reach a running recording as the capture's keys do.
TEST_F(MacroRecordingE2eTest, KeyLinesFromStandardInputAreRecorded) {
    PointerAway();
    const std::vector<unsigned long> idleLook = RecordLook();
    x_.Click(NameListRow(1));  // "Select Line"
    StartRecording(idleLook);
    for (const char* line : {"KEY down Shift_L", "KEY down a", "KEY down a", "KEY up a", "KEY up Shift_L", "KEY up c",
                             "KEY down NoSuchKey", "KEY down KP_7", "KEY up KP_7", "KEY down F12", "KEY up F12"})
        program_->WriteLine(line);
    // Taken on the window thread after the keys: once it shows, every key is in.
    program_->WriteLine("TRAY CLICK 32801");
    ASSERT_TRUE(program_->WaitForLine("SHOW", kTimeout));
    StopRecording(idleLook);
    const std::string saved = Save();
    Unplug();

    // The repeated press is one, the release of a key pressed before is none, and a name
    // that is no key is nothing.
    const FileMacro macro = ParseMacro(MacroValue(saved, 1));
    EXPECT_EQ(macro.name, "Select Line");
    const std::vector<std::pair<int, int>> expected = {{160, 1}, {65, 1},  {65, 2},  {160, 2},
                                                       {103, 1}, {103, 2}, {123, 1}, {123, 2}};
    std::vector<std::pair<int, int>> got;
    for (const FileEvent& e : macro.events) got.emplace_back(e.virtualKey, e.action);
    EXPECT_EQ(got, expected);
    ASSERT_FALSE(macro.events.empty());
    EXPECT_EQ(macro.events.back().delay, 30);
}

// A hidden window takes no Stop click: hiding ends the recording and gives the keyboard back,
// and the window comes back painted, with Record, and with what was recorded before.
TEST_F(MacroRecordingE2eTest, HidingToTheTrayEndsTheRecording) {
    PointerAway();
    const std::vector<unsigned long> idleLook = RecordLook();
    x_.Click(NameListRow(2));  // "Rapid Fire"
    StartRecording(idleLook);
    EXPECT_EQ(KeysReachingOtherClient({"a"}), 0);

    x_.Click(ElementCentre("INI_EN/skin_main_en.ini", 13));
    ASSERT_TRUE(program_->WaitForLine("HIDE", kTimeout));
    EXPECT_EQ(KeysReachingOtherClient({"b"}), 2) << "the hidden program still holds the keyboard";

    program_->WriteLine("TRAY CLICK 32801");
    ASSERT_TRUE(program_->WaitForLine("SHOW", kTimeout));
    PointerAway();
    EXPECT_TRUE(WaitUntil([&] { return RecordLook() == idleLook; }, kTimeout))
        << "the shown window does not show Record as it did before";
    const std::string saved = Save();
    Unplug();

    const FileMacro macro = ParseMacro(MacroValue(saved, 2));
    EXPECT_EQ(macro.name, "Rapid Fire");
    ASSERT_EQ(macro.events.size(), 2u);
    EXPECT_EQ(macro.events[0].virtualKey, 65);
    EXPECT_EQ(macro.events[0].action, 1);
    EXPECT_EQ(macro.events[1], (FileEvent{65, 2, 30}));
}

// Under Wine the keyboard hook sees the keys the X server gives to Wine's windows: keys typed
// into another Windows program of the same session (Wine's notepad) are recorded in order and
// kept from it, and it gets them again after Stop.
class MacroRecordingWineE2eTest : public MacroRecordingE2eTest {
protected:
    void SetUp() override {
        if (WindowsBin().empty()) GTEST_SKIP() << "for the Windows program under Wine (ZRV_WINDOWS_BIN)";
        MacroRecordingE2eTest::SetUp();
    }
};

constexpr const char* kDigit1 = "10";
// Keys notepad would show (a letter, a digit, F5's time and date, a new line) or act on.
const TypedEvent kTypedIntoNotepad[] = {
    {kA, true, 0, 65},      {kA, false, 300, 65},   {kDigit1, true, 0, 49},  {kDigit1, false, 0, 49}, {kF5, true, 0, 116},
    {kF5, false, 300, 116}, {kReturn, true, 0, 13}, {kReturn, false, 0, 13}, {kEscape, true, 0, 27},  {kEscape, false, 0, 27},
};

TEST_F(MacroRecordingWineE2eTest, KeysTypedIntoAnotherWindowsProgramAreRecordedAndKeptFromIt) {
    PointerAway();
    const std::vector<unsigned long> idleLook = RecordLook();
    const auto program = x_.WaitForWindow(kTitle);
    ASSERT_TRUE(program);
    // No window manager gives the keyboard's focus here: the test gives it, as one would, and a
    // click makes the window Wine's active one.
    const auto focus = [&](const std::string& window) { x_.Xdotool({"windowfocus", "--sync", window}); };

    // Notepad right of the program's window; its status bar tells where its caret is.
    const auto notepadProcess = folder_.StartWineProgram("notepad");
    const auto notepad = x_.WaitForWindow("Untitled - Notepad");
    ASSERT_TRUE(notepad) << "notepad did not appear";
    const ElementBox at{810, 100, 210, 200};
    x_.Xdotool({"windowsize", "--sync", *notepad, std::to_string(at.width), std::to_string(at.height), "windowmove", "--sync",
                *notepad, std::to_string(at.x), std::to_string(at.y)});
    const ElementBox caretPlace{at.x + 2, at.y + 183, 120, 14};
    const std::pair lineStart{at.x + 5, at.y + 29};
    const std::pair textEnd{at.x + 150, at.y + 150};
    const auto shows = [&](const std::vector<unsigned long>& look) {
        return WaitUntil([&] { return other_->Pixels(caretPlace) == look; }, kTimeout);
    };
    // Its caret stays at the text's end from here on: one more click there soon after another
    // would be a double click, which selects the word that the next key replaces. A click on its
    // status bar makes it the active window, which leaves the caret where it is.
    const auto activateNotepad = [&] {
        focus(*notepad);
        x_.Click({at.x + 170, at.y + 190});
    };
    activateNotepad();
    x_.Click(textEnd);
    const std::vector<unsigned long> column1 = SettledLook(caretPlace, {});
    ASSERT_FALSE(column1.empty()) << "notepad shows no caret place";
    x_.Xdotool({"key", kA});
    const std::vector<unsigned long> column2 = SettledLook(caretPlace, column1);
    ASSERT_FALSE(column2.empty()) << "before recording notepad gets the keys";

    focus(*program);
    x_.Click(NameListRow(0));  // "Double Click"
    StartRecording(idleLook);
    activateNotepad();
    x_.Xdotool(TypedKeys(kTypedIntoNotepad));
    // Notepad takes its X events in order, each key through the hook first: once a click at the
    // line's start has moved its caret, the hook has had every key before it. Then a click at
    // the text's end finds the text as it was: one line of one letter.
    x_.Click(lineStart);
    ASSERT_TRUE(shows(column1)) << "notepad took no click";
    x_.Click(textEnd);
    EXPECT_TRUE(shows(column2)) << "a key reached notepad while recording";

    focus(*program);
    StopRecording(idleLook);
    activateNotepad();
    x_.Xdotool({"key", kA});
    EXPECT_FALSE(SettledLook(caretPlace, column2).empty()) << "after Stop the keys do not reach notepad";

    focus(*program);
    const std::string saved = Save();
    Unplug();
    const FileMacro typed = ParseMacro(MacroValue(saved, 0));
    EXPECT_EQ(typed.name, "Double Click");
    ExpectTyped(typed, kTypedIntoNotepad);
}

}  // namespace
}  // namespace zrv::e2e
