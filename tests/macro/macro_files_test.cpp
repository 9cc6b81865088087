/*
 * Checks the text form of macros and the INI files that hold them. EncodeMacro writes each byte of
 * a Macro as three decimal digits, and DecodeMacro reads them back. Load, read, use, save,
 * start-up and reset move whole tables through a [Macros] section with a macroNum count and one
 * numbered key per macro. The fixture gives each test its own temporary folder. It collects each
 * problem reported through the MacroMessage callback as Chinese text, so tests can check exactly
 * which messages appeared.
 */
#include "macro/macro_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/ini.h"
#include "ports/log.h"

#include "tests/support/processes.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

class MacroFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep parallel runs and tests apart. remove_all first
        // clears anything a crashed earlier run left behind.
        dir_ = fs::temp_directory_path() / ("zrv_macro_files_" + std::to_string(test::CurrentProcessId()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(Path(name)) << text; }
    // The callback captures this, so it must not be used after the fixture is gone.
    MacroMessage Collect() {
        return [this](MacroProblem problem) { messages_.push_back(MacroProblemText(problem, Language::Chinese)); };
    }

    fs::path dir_;
    std::vector<std::string> messages_;
};

// A macro as recording and the context menu make them: keys, buttons, any delays.
Macro Sample(const std::string& name, int events, int seed) {
    Macro m;
    SetMacroName(m, name);
    m.repeatMode = static_cast<uint8_t>(seed % 2);
    // Gives each slot a different count, e.g. seed 3 gives 1 + 2991 = 2992.
    m.repeatCount = static_cast<uint16_t>(1 + seed * 997);
    const uint8_t codes[] = {4, 29, 30, 39, 40, 50, 52, 57, 58, 69, 98, 104, 224, 229, 231, 240, 241, 242};
    for (int k = 0; k < events; ++k) {
        // eventCount grows with each event set, so it ends equal to events.
        m.eventCount = static_cast<uint8_t>(k + 1);
        // The code steps through the list starting at seed, the action alternates between 1 and 2,
        // and the delay k·7919 + seed wraps to 16 bits.
        SetEvent(m, k,
                 {codes[(k + seed) % std::size(codes)], static_cast<uint8_t>(k % 2 + 1),
                  static_cast<uint16_t>((k * 7919 + seed) % 65536)});
    }
    return m;
}

TEST_F(MacroFiles, FieldsAreThreeDigitsInFileOrder) {
    Macro m;
    SetMacroName(m, "A");
    m.repeatMode = 1;
    m.repeatCount = 300;  // 0x012C
    m.eventCount = 1;
    SetEvent(m, 0, {4, 1, 0x0107});
    const std::string value = EncodeMacro(m);
    // 3192 characters are 1064 bytes at three digits each: a 40-byte name, four header bytes, then
    // 255 events of four bytes.
    ASSERT_EQ(value.size(), 3192u);
    // The name is stored in two-byte units, low byte first: 'A' is 065 000, and the next unit
    // starts with 000.
    EXPECT_EQ(value.substr(0, 9), "065000000");
    // Bytes 40 to 43 are the mode 1, then repeatCount 300 low byte 044 and high byte 001, then
    // eventCount 1.
    EXPECT_EQ(value.substr(40 * 3, 12), "001044001001");
    // In the file each event is code, action, then the delay's low byte 007 and high byte 001 of
    // 0x0107, kept together.
    EXPECT_EQ(value.substr(44 * 3, 12), "065001007001");  // usage 4 is written as virtual key 65
    // The second event slot is all zeros, since only one event was set.
    EXPECT_EQ(value.substr(48 * 3, 12), "000000000000");
    EXPECT_EQ(DecodeMacro(value), m);
}

TEST_F(MacroFiles, SaveAndLoadRestoreEverySlot) {
    MacroTable table;
    // The names include Chinese text, an empty name and 19 characters. Slot 3 holds 254 events,
    // the most InsertEvent accepts.
    const std::string names[] = {"Fire", "连招", "", "1234567890123456789"};
    for (int i = 0; i < 4; ++i) table.slot[i] = Sample(names[i], i == 3 ? 254 : 3 * i, i);
    table.userCount = 4;
    ASSERT_TRUE(SaveUserMacros(table, Path("Macro_CN.dat")));

    MacroTable loaded;
    LoadUserMacros(loaded, Path("Macro_CN.dat"), Collect());
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(loaded.userCount, 4);
    // A load selects the last macro in use: userCount − 1 = 3.
    EXPECT_EQ(loaded.currentMacro, 3);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(loaded.slot[i], table.slot[i]) << i;

    // Export and import through another file give the same macros again.
    ASSERT_TRUE(SaveUserMacros(loaded, Path("export.dat")));
    MacroTable imported;
    LoadUserMacros(imported, Path("export.dat"), Collect());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(imported.slot[i], table.slot[i]) << i;
}

TEST_F(MacroFiles, Usage53DoesNotSurviveTheRoundTrip) {
    Macro m;
    m.eventCount = 1;
    // UsageToVirtualKey leaves 53 as it is, so the file holds 053, and DecodeMacro then converts
    // that 53 as a virtual key.
    SetEvent(m, 0, {53, 1, 30});
    const std::string value = EncodeMacro(m);
    EXPECT_EQ(value.substr(44 * 3, 3), "053");
    EXPECT_EQ(GetEvent(DecodeMacro(value), 0).code, 34);  // virtual key 53 is the digit 5
}

// A value shorter than 3192 fills only the fields it covers; every field after it reads as zero.
TEST_F(MacroFiles, ShortAndDamagedValuesReadAsZero) {
    Macro expected;
    SetMacroName(expected, "A");
    struct Case {
        std::string value;
        Macro macro;
    };
    // Used by the last case: 43 zero fields, then eventCount 001 and virtual key 065, which
    // decodes to usage 4 with action and delay zero.
    Macro firstEvent;
    firstEvent.eventCount = 1;
    SetEvent(firstEvent, 0, {4, 0, 0});
    std::vector<Case> cases = {
        {"", Macro{}},
        {std::string(3192, '0'), Macro{}},
        {"065", expected},
        {"06",
         [] {
             Macro m;
             m.name[0] = 6;
             return m;
         }()},  // a cut field reads its digits
        {"0x5065",
         [] {
             Macro m;
             m.name[1] = 65;
             return m;
         }()},  // "0x5" reads 0
        {"-01",
         [] {
             Macro m;
             m.name[0] = 255;
             return m;
         }()},  // low 8 bits of -1
        {"999",
         [] {
             Macro m;
             // The field keeps its low 8 bits: 999 & 0xFF = 231.
             m.name[0] = 999 & 0xFF;
             return m;
         }()},
        // Fields count characters, not bytes: "Ã©" is one character.
        {"0\xC3\xA9"
         "0065",
         [] {
             Macro m;
             m.name[1] = 65;
             return m;
         }()},
        {"\xE5\xA4\x8D"
         "12065",
         [] {
             Macro m;
             m.name[1] = 65;
             return m;
         }()},  // "12" after a non-digit reads 0
        {std::string(43 * 3, '0') + "001065", firstEvent},
    };
    // Only the first 20 characters go into a failure message, since some values are long.
    for (const auto& c : cases) EXPECT_EQ(DecodeMacro(c.value), c.macro) << c.value.substr(0, 20);
}

TEST_F(MacroFiles, MacroNumIsReadThroughATwoCharacterBuffer) {
    struct Case {
        std::string macroNum;
        int16_t userCount;
        int32_t currentMacro;
    };
    // Only the first two characters of macroNum count, so "123" is 12. A count of 12 with only
    // three keys written still sets userCount to 12. "-5", "x1" and "" read as 0, and currentMacro
    // is the count − 1, or 0 when the count is 0.
    const Case cases[] = {
        {"0", 0, 0},    {"3", 3, 2},    {"123", 12, 11},
        {"12", 12, 11}, {"99", 12, 11},  // more than the region: the surplus is not read
        {"-5", 0, 0},   {"x1", 0, 0},   {"", 0, 0},
    };
    for (const auto& c : cases) {
        MacroTable table;
        // Slot 5 is filled before the load, to show which counts overwrite it.
        table.slot[5] = Sample("old", 2, 5);
        const Macro old5 = table.slot[5];
        std::string text = "[Macros]\nmacroNum=" + c.macroNum + "\n";
        for (int i = 0; i < 3; ++i) text += std::to_string(i) + "=" + EncodeMacro(Sample("m" + std::to_string(i), 4, i)) + "\n";
        Write("m.dat", text);
        LoadUserMacros(table, Path("m.dat"), Collect());
        EXPECT_EQ(table.userCount, c.userCount) << c.macroNum;
        EXPECT_EQ(table.currentMacro, c.currentMacro) << c.macroNum;
        if (c.userCount >= 3) {
            EXPECT_EQ(MacroName(table.slot[2]), "m2");
        }
        if (c.userCount == 3) {
            EXPECT_EQ(table.slot[5], old5);  // slots past N keep their content
        }
        if (c.userCount == 12) {
            EXPECT_EQ(table.slot[5], Macro{});  // missing keys give zero slots
        }
        EXPECT_EQ(table.slot[kBlankSlot], Macro{}) << c.macroNum;  // never past the region
    }
    // None of these counts reports a problem.
    EXPECT_TRUE(messages_.empty());
}

// A count that names no macros is no count: the file is refused as one without it.
TEST_F(MacroFiles, ANegativeOrMissingCountIsRefused) {
    // Each file holds a macro key but a negative, empty or absent count.
    for (const char* count : {"macroNum=-1\n", "macroNum=-9\n", "macroNum=\n", ""}) {
        Write("m.dat", std::string("[Macros]\n") + count + "0=" + EncodeMacro(Sample("m0", 2, 0)) + "\n");
        EXPECT_FALSE(ReadUserMacros(Path("m.dat"))) << count;
    }
    // A count of 0 is accepted and reads as an empty list.
    Write("m.dat", "[Macros]\nmacroNum=0\n");
    ASSERT_TRUE(ReadUserMacros(Path("m.dat")));
    EXPECT_TRUE(ReadUserMacros(Path("m.dat"))->macros.empty());
}

// The file holds 20 presets, but only 13 are taken, placed from slot 13 on. currentMacro and slots
// 0 to kBlankSlot stay as they were.
TEST_F(MacroFiles, PresetMacrosFillAtMost13SlotsFrom13) {
    std::string text = "[Macros]\nmacroNum=20\n";
    for (int i = 0; i < 20; ++i) text += std::to_string(i) + "=" + EncodeMacro(Sample("p" + std::to_string(i), 2, i)) + "\n";
    Write("constMacro.dat", text);
    MacroTable table;
    table.currentMacro = 7;
    LoadPresetMacros(table, Path("constMacro.dat"), Collect());
    EXPECT_EQ(table.presetCount, 13);
    EXPECT_EQ(table.currentMacro, 7);
    for (int i = 0; i < 13; ++i) EXPECT_EQ(MacroName(table.slot[13 + i]), "p" + std::to_string(i));
    for (int i = 0; i <= kBlankSlot; ++i) EXPECT_EQ(table.slot[i], Macro{}) << i;
}

TEST_F(MacroFiles, MissingFileShowsTheMessageOnceAndLoadsNothing) {
    MacroTable table;
    table.userCount = 5;
    table.currentMacro = 4;
    // A missing file is reported once and clears both the count and the selection.
    LoadUserMacros(table, Path("nope.dat"), Collect());
    EXPECT_EQ(messages_, std::vector<std::string>{"找不到配置文件"});
    EXPECT_EQ(table.userCount, 0);
    EXPECT_EQ(table.currentMacro, 0);
}

// Import reads a file whole before any slot changes; what is not a macro file is an error.
TEST_F(MacroFiles, ReadingUserMacrosFailsWithoutTouchingAnything) {
    // A file with another section, an empty file and a folder with a .dat name. Each one fails,
    // and each error names its path.
    Write("profile.dat", "[Config7]\r\nK0=1\r\n");
    Write("empty.dat", "");
    fs::create_directory(Path("folder.dat"));
    for (const char* name : {"missing.dat", "folder.dat", "profile.dat", "empty.dat"}) {
        const Expected<UserMacros> read = ReadUserMacros(Path(name));
        ASSERT_FALSE(read) << name;
        EXPECT_NE(read.error().what.find(Path(name)), std::string::npos) << read.error().what;
    }
}

TEST_F(MacroFiles, ReadMacrosReplaceTheUsedSlotsOnly) {
    MacroTable source;
    for (int i = 0; i < 2; ++i) source.slot[i] = Sample("new" + std::to_string(i), 3, i);
    source.userCount = 2;
    ASSERT_TRUE(SaveUserMacros(source, Path("m.dat")));
    Write("none.dat", "[Macros]\r\nmacroNum=0\r\n");

    const Expected<UserMacros> read = ReadUserMacros(Path("m.dat"));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->macros.size(), 2u);
    MacroTable table;
    for (int i = 0; i < 5; ++i) table.slot[i] = Sample("old", 2, i);
    table.userCount = 5;
    // Slots 0 and 1 are replaced, the count becomes 2 and the selection 1. Slots from 2 on keep
    // their old content.
    UseUserMacros(table, *read);
    EXPECT_EQ(table.userCount, 2);
    EXPECT_EQ(table.currentMacro, 1);
    EXPECT_EQ(table.slot[0], source.slot[0]);
    EXPECT_EQ(table.slot[1], source.slot[1]);
    EXPECT_EQ(table.slot[2], Sample("old", 2, 2));  // out of use, as after a load

    // A count of 0 is a macro file with no macros.
    const Expected<UserMacros> none = ReadUserMacros(Path("none.dat"));
    ASSERT_TRUE(none);
    UseUserMacros(table, *none);
    EXPECT_EQ(table.userCount, 0);
    EXPECT_EQ(table.currentMacro, 0);
}

TEST_F(MacroFiles, AShorterSaveLeavesSurplusKeysThatALoadIgnores) {
    MacroTable table;
    for (int i = 0; i < 3; ++i) table.slot[i] = Sample("m" + std::to_string(i), 2, i);
    table.userCount = 3;
    // The second save lowers macroNum to 1 but leaves key "2" from the first save in the file.
    ASSERT_TRUE(SaveUserMacros(table, Path("m.dat")));
    table.userCount = 1;
    ASSERT_TRUE(SaveUserMacros(table, Path("m.dat")));
    EXPECT_EQ(ReadIniString(Path("m.dat"), "Macros", "macroNum", 3), "1");
    EXPECT_EQ(ReadIniString(Path("m.dat"), "Macros", "2", 3193).size(), 3192u);
    MacroTable loaded;
    LoadUserMacros(loaded, Path("m.dat"), Collect());
    EXPECT_EQ(loaded.userCount, 1);
    // A load reads only as many keys as the count, so slot 1 stays empty.
    EXPECT_EQ(loaded.slot[1], Macro{});
}

TEST_F(MacroFiles, StartUpLoadsBothFilesAndSelectsTheLastEventRow) {
    struct Case {
        int storedLanguage;  // VER_SEL
        const char* file;
        int lastMacroEvents;
        int32_t row;
    };
    // Stored language 0 picks Macro_CN.dat, and 1 and 2 pick Macro_EN.dat. The returned row
    // follows the last macro's event count as listed.
    const Case cases[] = {{0, "Macro_CN.dat", 4, 6}, {1, "Macro_EN.dat", 1, 0}, {2, "Macro_EN.dat", 0, 0}};
    for (const auto& c : cases) {
        MacroTable source;
        source.slot[0] = Sample("first", 9, 1);
        source.slot[1] = Sample("last", c.lastMacroEvents, 2);
        source.userCount = 2;
        ASSERT_TRUE(SaveUserMacros(source, Path(c.file)));
        MacroTable presets;
        presets.slot[0] = Sample("preset", 2, 3);
        presets.userCount = 1;
        // The preset file is written with SaveUserMacros, and start-up reads it into slots from 13
        // on.
        ASSERT_TRUE(SaveUserMacros(presets, Path("constMacro.dat")));

        MacroTable table;
        std::string macroFilePath;
        const int32_t row = MacroStartUp(table, dir_.string(), LanguageFromStored(c.storedLanguage), macroFilePath, Collect());
        EXPECT_EQ(macroFilePath, Path(c.file));
        EXPECT_EQ(row, c.row) << c.storedLanguage;
        EXPECT_EQ(table.currentMacro, 1);
        EXPECT_EQ(MacroName(table.slot[13]), "preset");
        EXPECT_EQ(table.presetCount, 1);
        // Each case starts without the user file the previous case wrote.
        fs::remove(Path(c.file));
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MacroFiles, ResetLoadsTheFactoryMacrosOfTheLanguageAndStoresThem) {
    fs::create_directories(dir_ / "skins" / "INI_EN");
    MacroTable factory;
    factory.slot[0] = Sample("Factory", 4, 1);
    factory.userCount = 1;
    // The factory file sits under skins/INI_EN. Reset loads it, calls the refresh callback once,
    // and stores the result as Macro_EN.dat in the data folder.
    ASSERT_TRUE(SaveUserMacros(factory, Path("skins/INI_EN/defMacro.dat")));

    MacroTable table;
    for (int i = 0; i < 5; ++i) table.slot[i] = Sample("mine", 3, i);
    table.userCount = 5;
    int refreshed = 0;
    ASSERT_TRUE(ResetUserMacros(table, Path("skins"), dir_.string(), Language::English, Collect(), [&] { ++refreshed; }));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(table.userCount, 1);
    EXPECT_EQ(table.slot[0], factory.slot[0]);
    MacroTable stored;
    LoadUserMacros(stored, Path("Macro_EN.dat"), Collect());
    EXPECT_EQ(stored.userCount, 1);
    EXPECT_EQ(stored.slot[0], factory.slot[0]);
    // Only the chosen language's user file is written.
    EXPECT_FALSE(fs::exists(Path("Macro_CN.dat")));

    // Without the Chinese factory file the message shows and the user macros are emptied.
    ASSERT_TRUE(ResetUserMacros(table, Path("skins"), dir_.string(), Language::Chinese, Collect()));
    EXPECT_EQ(messages_, std::vector<std::string>{"找不到配置文件"});
    EXPECT_EQ(table.userCount, 0);
    EXPECT_EQ(ReadIniString(Path("Macro_CN.dat"), "Macros", "macroNum", 5), "0");
}

// Filled by the capture-free log sink in the test below.
std::vector<std::pair<LogArea, std::string>> g_logged;

TEST_F(MacroFiles, AFailedSaveIsReturnedAndLogged) {
    SetLogSink([](LogArea area, LogLevel, std::string_view message) { g_logged.emplace_back(area, message); });
    MacroTable table;
    table.userCount = 1;
    // Both calls write into a folder that does not exist.
    const Status saved = SaveUserMacros(table, Path("missing/Macro_EN.dat"));
    const Status reset = ResetUserMacros(table, Path("skins"), Path("missing"), Language::English, Collect());
    // The sink is removed before the asserts, so an early return cannot leave it installed.
    SetLogSink(nullptr);
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().what.find(Path("missing")), std::string::npos) << saved.error().what;
    EXPECT_FALSE(reset);
    // One log entry for each failed save. The first entry carries the save's own error under
    // LogArea::Macro.
    ASSERT_EQ(g_logged.size(), 2u);
    EXPECT_EQ(g_logged[0], (std::pair{LogArea::Macro, saved.error().what}));
    // Neither failure creates the missing folder.
    EXPECT_FALSE(fs::exists(Path("missing")));
}

}  // namespace
}  // namespace zrv
