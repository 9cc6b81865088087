/*
 * Checks the Macro record and the table operations on it: the byte layout in memory, how the
 * repeat mode is played and shown, inserting and deleting events at the edges of the list, how
 * names are stored and cut, the name search among user slots, and slot snapshots with bad indices.
 * WithEvents builds macros whose events differ by position, so a moved or lost event shows up in
 * the comparisons.
 */
#include "macro/macro_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zrv {
namespace {

Macro WithEvents(int count) {
    Macro m;
    for (int k = 0; k < count; ++k) {
        m.eventCount = static_cast<uint8_t>(k + 1);
        // Codes stay in 4 to 203, actions alternate between 1 and 2, and each delay is 100 + k, so
        // no two events are equal.
        SetEvent(m, k, {static_cast<uint8_t>(k % 200 + 4), static_cast<uint8_t>(k % 2 + 1), static_cast<uint16_t>(100 + k)});
    }
    return m;
}

// The layout: the name as 40 bytes of two-byte units, low byte first; the mode at 40; repeatCount
// at 41 and 42; eventCount at 43; code and action pairs from 44; delays from 554 = 44 + 2·255, two
// bytes per event.
TEST(MacroRecord, FieldsSitAtTheirFileOffsets) {
    Macro m;
    SetMacroName(m, "Ab");
    m.repeatMode = 1;
    m.repeatCount = 0x1234;
    m.eventCount = 2;
    SetEvent(m, 0, {4, 1, 0x0102});
    SetEvent(m, 254, {0xF1, 2, 0xBEEF});
    const auto* b = reinterpret_cast<const uint8_t*>(&m);
    EXPECT_EQ(b[0], 'A');
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 'b');
    EXPECT_EQ(b[4], 0);  // terminator
    EXPECT_EQ(b[40], 1);
    EXPECT_EQ(b[41], 0x34);  // low byte first
    EXPECT_EQ(b[42], 0x12);
    EXPECT_EQ(b[43], 2);
    EXPECT_EQ(b[44], 4);
    EXPECT_EQ(b[45], 1);
    EXPECT_EQ(b[44 + 2 * 254], 0xF1);
    EXPECT_EQ(b[45 + 2 * 254], 2);
    EXPECT_EQ(b[554], 0x02);
    EXPECT_EQ(b[555], 0x01);
    EXPECT_EQ(b[554 + 2 * 254], 0xEF);
    EXPECT_EQ(b[555 + 2 * 254], 0xBE);
}

// The player repeats on any non-zero mode; the page shows the mode on only for the editor's 1.
TEST(RepeatMode, PlayedAndShownFromTheStoredByte) {
    struct Case {
        uint8_t mode;
        bool plays;
        bool shown;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}, Case{255, true, false}}) {
        Macro m;
        m.repeatMode = c.mode;
        EXPECT_EQ(PlaysRepeated(m), c.plays) << int{c.mode};
        EXPECT_EQ(ShowsRepeatOn(c.mode), c.shown) << int{c.mode};
    }
}

// A new event gets delay 30, and every existing event moves up one index with its delay.
TEST(InsertEvent, AtTheFrontShiftsEveryEventWithItsDelay) {
    Macro m = WithEvents(3);
    const Macro before = m;
    ASSERT_TRUE(InsertEvent(m, 0, 0xF0, 1));
    EXPECT_EQ(m.eventCount, 4);
    EXPECT_EQ(GetEvent(m, 0), (MacroEvent{0xF0, 1, 30}));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(GetEvent(m, k + 1), GetEvent(before, k));
}

TEST(InsertEvent, AtTheEndAppends) {
    Macro m = WithEvents(3);
    const Macro before = m;
    ASSERT_TRUE(InsertEvent(m, 3, 0xF2, 2));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(GetEvent(m, k), GetEvent(before, k));
    EXPECT_EQ(GetEvent(m, 3), (MacroEvent{0xF2, 2, 30}));
}

// 253 + 1 = 254 events is accepted; a 255th is refused and leaves the macro unchanged.
TEST(InsertEvent, TakesThe254thEventButNotThe255th) {
    Macro m = WithEvents(253);
    ASSERT_TRUE(InsertEvent(m, 100, 0xF0, 1));
    EXPECT_EQ(m.eventCount, 254);
    // Inserting at index 100 moves old event 252 to index 253.
    EXPECT_EQ(GetEvent(m, 253), GetEvent(WithEvents(253), 252));
    const Macro full = m;
    EXPECT_FALSE(InsertEvent(m, 0, 0xF0, 1));
    EXPECT_EQ(m, full);
}

// The table overload reports through the callback only when the slot is full. Slot 4 is empty, so
// its insert succeeds with no new message.
TEST(InsertEvent, OverflowOnATableSlotShowsTheMessageOnce) {
    MacroTable table;
    table.slot[3] = WithEvents(254);
    std::vector<std::string> messages;
    EXPECT_FALSE(
        InsertEvent(table, 3, 0, 4, 1, [&](MacroProblem p) { messages.push_back(MacroProblemText(p, Language::English)); }));
    EXPECT_EQ(messages, std::vector<std::string>{"Overflow!!!"});
    EXPECT_EQ(table.slot[3].eventCount, 254);
    EXPECT_TRUE(
        InsertEvent(table, 4, 0, 4, 1, [&](MacroProblem p) { messages.push_back(MacroProblemText(p, Language::English)); }));
    EXPECT_EQ(messages.size(), 1u);
}

TEST(DeleteEvent, EdgesOfTheList) {
    struct Case {
        int count;
        int index;
        std::vector<int> keptFrom;  // original index of each remaining event
    };
    // Index 7 lies past a count of 3, yet the count still drops. A count of 0 stays 0.
    const Case cases[] = {
        {0, 0, {}},     {1, 0, {}},     {3, 0, {1, 2}},
        {3, 1, {0, 2}}, {3, 2, {0, 1}}, {3, 7, {0, 1}},  // beyond the list: only the count drops
        {254, 0, {}},                                    // checked by count below
    };
    for (const auto& c : cases) {
        const Macro before = WithEvents(c.count);
        Macro m = before;
        DeleteEvent(m, c.index);
        EXPECT_EQ(m.eventCount, c.count > 0 ? c.count - 1 : 0) << c.count << "/" << c.index;
        for (size_t k = 0; k < c.keptFrom.size(); ++k)
            EXPECT_EQ(GetEvent(m, static_cast<int>(k)), GetEvent(before, c.keptFrom[k])) << c.count << "/" << c.index;
    }
    Macro full = WithEvents(254);
    DeleteEvent(full, 0);
    // Deleting the first of 254 events moves the last one down to index 252.
    EXPECT_EQ(GetEvent(full, 252), GetEvent(WithEvents(254), 253));
}

TEST(MacroName, LongNamesAreCutTo19CodeUnits) {
    struct Case {
        std::string text;
        std::string stored;
    };
    const Case cases[] = {
        {"", ""},
        {"Copy", "Copy"},
        {"1234567890123456789", "1234567890123456789"},
        {"12345678901234567890abc", "1234567890123456789"},
        {"复制粘贴", "复制粘贴"},
        // An emoji takes two code units; the one that would end at unit 20 is dropped whole.
        {"123456789012345678\xF0\x9F\x98\x80", "123456789012345678"},
    };
    for (const auto& c : cases) {
        Macro m;
        // Filling the name with 0xFF first shows that SetMacroName writes the terminator in bytes
        // 38 and 39 itself.
        m.name.fill(0xFF);
        SetMacroName(m, c.text);
        EXPECT_EQ(MacroName(m), c.stored) << c.text;
        EXPECT_EQ(m.name[38], 0);
        EXPECT_EQ(m.name[39], 0);
    }
}

// The search returns the first slot below userCount whose name matches exactly, with case
// counting, and returns userCount when none does.
TEST(FindMacroByName, FirstExactMatchAmongUserMacrosOrTheCount) {
    MacroTable table;
    const char* names[] = {"Fire", "fire", "Fire", "Hidden"};
    for (int i = 0; i < 4; ++i) SetMacroName(table.slot[i], names[i]);
    table.userCount = 3;
    EXPECT_EQ(FindMacroByName(table, "Fire"), 0);
    EXPECT_EQ(FindMacroByName(table, "fire"), 1);
    EXPECT_EQ(FindMacroByName(table, "Fir"), 3);
    EXPECT_EQ(FindMacroByName(table, "Hidden"), 3);  // slot 3 is not in use

    SetMacroName(table.slot[2], "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The stored name keeps only 19 units, yet the full 26-letter query still finds slot 2.
    EXPECT_EQ(FindMacroByName(table, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 2);  // compared as it was stored
}

// Index 20 is copied; 26 and −1 both give an empty Macro.
TEST(SnapshotMacro, CopiesTheSlotAndIgnoresBadIndices) {
    MacroTable table;
    table.slot[20] = WithEvents(5);
    EXPECT_EQ(SnapshotMacro(table, 20), table.slot[20]);
    EXPECT_EQ(SnapshotMacro(table, 26), Macro{});
    EXPECT_EQ(SnapshotMacro(table, -1), Macro{});
}

}  // namespace
}  // namespace zrv
