/*
 * Tests the settings file layer: profile sections [ConfigN], factory sections [CfgResetN] chosen
 * by language, and the [Init] keys for current profile and language. It also covers rebuilding the
 * shipped file and the reset to factory. Saves are compared byte for byte to show that the rest of
 * a hand-written file, its BOM and its UTF-16 encoding are kept. Loads must read missing keys as 0
 * and convert values like the run time. Sample supplies negative, byte-edge and maximum values,
 * and SectionText builds the expected text of a section.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/settings.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;
using test::Utf16File;
using test::WriteFile;

ProfileSettings Sample() {
    ProfileSettings p;
    p.K = {41, 1, -1, 14, 0, 52};
    p.DPI_LEVEL = 2;
    p.WHEEL_STATUS = 1;
    p.MACRO_MODE2 = 1;
    p.DPI_SET = {0, 11, 255, 7};
    p.DPI_SET_EN = {1, 0, 1, 0};
    p.LED_STATUS = 3;
    p.DPI_SPEED = 9;
    p.WHEEL_SPEED = 255;
    p.USB_SPEED = 3;
    p.FIRE_TIME = 300;
    return p;
}

// The keys of a profile section in the order SaveProfile writes them.
std::string SectionText(int n, const ProfileSettings& p, const std::string& eol) {
    // eol lets the same builder give CRLF text, as SaveProfile writes it, and LF text for
    // hand-written inputs. Flags go out as 1 or 0, like SaveProfile writes them.
    std::string s = "[Config" + std::to_string(n) + "]" + eol;
    auto line = [&](const std::string& k, long v) { s += k + "=" + std::to_string(v) + eol; };
    for (int i = 0; i < 6; ++i) line("K" + std::to_string(i), p.K[i]);
    line("DPI_LEVEL", p.DPI_LEVEL);
    line("WHEEL_STATUS", p.WHEEL_STATUS);
    line("MACRO_MODE2", p.MACRO_MODE2);
    for (int i = 0; i < 4; ++i) {
        line("DPI_SET" + std::to_string(i), p.DPI_SET[i]);
        line("DPI_SET_EN" + std::to_string(i), p.DPI_SET_EN[i] ? 1 : 0);
    }
    line("LED_STATUS", p.LED_STATUS);
    line("DPI_SPEED", p.DPI_SPEED);
    line("WHEEL_SPEED", p.WHEEL_SPEED);
    line("USB_SPEED", p.USB_SPEED);
    line("FIRE_TIME", p.FIRE_TIME);
    return s;
}

TEST(Settings, ExportToNewFileWritesOneSectionOfTwentyTwoKeysInOrder) {
    TempFolder folder;
    const std::string path = folder.File("export.ini");
    // The file did not exist, so the output is exactly the one section.
    ASSERT_TRUE(SaveProfile(path, 7, Sample()));
    EXPECT_EQ(ReadFile(path), SectionText(7, Sample(), "\r\n"));
    ProfileSettings back;
    LoadProfile(path, 7, false, 0, back);
    EXPECT_EQ(back, Sample());
}

TEST(Settings, SectionWithOnlyK0LoadsZerosElsewhere) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, "[Config1]\r\nK0=2\r\n");
    // Starting from Sample shows that a key the section lacks is cleared rather than left at its
    // old value.
    ProfileSettings p = Sample();
    LoadProfile(path, 1, false, 0, p);
    ProfileSettings expected;
    expected.K[0] = 2;
    EXPECT_EQ(p, expected);

    LoadProfile(path, 4, false, 0, p);  // no such section: everything 0
    EXPECT_EQ(p, ProfileSettings{});
}

// Only a file whose exchange section holds some key of the profile is a profile; a key
// that is there reads as its value, one that is not as 0.
TEST(Settings, ImportNeedsSomeProfileKeyInTheExchangeSection) {
    TempFolder folder;
    const std::string path = folder.File("in.ini");
    struct Case {
        const char* name;
        std::string text;
        bool holdsProfile;
    };
    constexpr char kBinary[] =
        "\x7f"
        "ELF\x02\x01\x01\0\0\0[\xff\xfe]\n=\n";
    // Every case reads successfully, and only the inner value says whether a profile is there.
    // Section and key names match regardless of case, and an empty value still counts as the key
    // being present.
    const Case cases[] = {
        {"empty", "", false},
        {"binary", std::string(kBinary, sizeof kBinary - 1), false},
        {"other section", "[Config1]\r\nK0=1\r\n", false},
        {"foreign keys", "[Config7]\r\nName=x\r\n", false},
        {"empty section", "[Config7]\r\n[Config1]\r\nK0=1\r\n", false},
        {"one key", "[config7]\r\nk1=1\r\n", true},
        {"key without value", "[Config7]\r\nK0=\r\n", true},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.text);
        const auto imported = ImportProfile(path, kExchangeProfile);
        ASSERT_TRUE(imported) << c.name;
        EXPECT_EQ(imported->has_value(), c.holdsProfile) << c.name;
    }
    WriteFile(path, "[Config7]\r\nK1=1\r\n");
    ProfileSettings expected;
    expected.K[1] = 1;
    EXPECT_EQ(ImportProfile(path, kExchangeProfile)->value(), expected);
}

TEST(Settings, ASettingsFileIsUsableOnlyWhenItIsThereAndReads) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    EXPECT_FALSE(CheckSettingsFile(path));  // missing
    WriteFile(path, "");
    EXPECT_TRUE(CheckSettingsFile(path));  // empty, but there: read as it stands
    fs::remove(path);
    fs::create_directory(path);
    const Status folderInPlace = CheckSettingsFile(path);
    ASSERT_FALSE(folderInPlace);
    EXPECT_NE(folderInPlace.error().what.find(path), std::string::npos);
}

// A settings file made again holds the shipped profiles and factory sections, byte for
// byte the values of data/config.ini, and leaves the language and current profile unset.
TEST(Settings, ShippedProfilesAreThoseOfTheShippedFile) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteShippedProfiles(path));
    const std::string shipped = (fs::path(test::SourceDir()) / "data" / "config.ini").string();
    // Profile 1 has no factory section, so only profiles 2 to 6 compare factory sections, in both
    // languages.
    for (int language : {0, 1}) {
        for (int n = 1; n <= 6; ++n) {
            ProfileSettings made, expected;
            LoadProfile(path, n, false, language, made);
            LoadProfile(shipped, n, false, language, expected);
            EXPECT_EQ(made, expected) << n;
            if (n < 2) continue;
            LoadProfile(path, n, true, language, made);
            LoadProfile(shipped, n, true, language, expected);
            EXPECT_EQ(made, expected) << "factory " << n << " language " << language;
        }
    }
    ProfileSettings first;
    LoadProfile(path, 1, false, 0, first);
    EXPECT_EQ(first, FactoryProfile);
    // The rebuilt file has no [Init] keys, so both read back as an empty string.
    EXPECT_EQ(ReadIniString(path, "Init", "VER_SEL", 5), "");
    EXPECT_EQ(ReadIniString(path, "Init", "CurConfig", 5), "");
}

struct LoadCase {
    const char* line;
    ProfileSettings expected;
};

// Builds a default ProfileSettings changed by one lambda, so each case names only the member it
// expects.
ProfileSettings With(void (*change)(ProfileSettings&)) {
    ProfileSettings p;
    change(p);
    return p;
}

TEST(Settings, LoadConvertsEachKeyLikeTheRunTime) {
    // Traced conversions: the read buffer keeps the leading characters, so 99999 and 12345 become
    // 9999 and 1234, and 1234567890 becomes 123456789 before the byte cut. 8-bit members keep the
    // low byte, so 268 gives 12, 260 gives 4 and -1 gives 255. Flags read any nonzero number as 1.
    // Parsing stops at the first non-digit, so 1x is 1 and abc is 0.
    const LoadCase cases[] = {
        {"DPI_SET0=12", With([](ProfileSettings& p) { p.DPI_SET[0] = 12; })},
        {"DPI_SET0=268", With([](ProfileSettings& p) { p.DPI_SET[0] = 12; })},
        {"DPI_SET1=1234567890", With([](ProfileSettings& p) { p.DPI_SET[1] = 123456789 & 0xFF; })},
        {"DPI_SET_EN0=7", With([](ProfileSettings& p) { p.DPI_SET_EN[0] = 1; })},
        {"DPI_SET_EN3=-1", With([](ProfileSettings& p) { p.DPI_SET_EN[3] = 1; })},
        {"DPI_SET_EN2=abc", ProfileSettings{}},
        {"FIRE_TIME=300", With([](ProfileSettings& p) { p.FIRE_TIME = 300; })},
        {"FIRE_TIME=12345", With([](ProfileSettings& p) { p.FIRE_TIME = 1234; })},
        {"K5=-100", With([](ProfileSettings& p) { p.K[5] = -100; })},
        {"K2=99999", With([](ProfileSettings& p) { p.K[2] = 9999; })},
        {"LED_STATUS=260", With([](ProfileSettings& p) { p.LED_STATUS = 4; })},
        {"WHEEL_SPEED=-1", With([](ProfileSettings& p) { p.WHEEL_SPEED = 255; })},
        {"USB_SPEED= 3 ", With([](ProfileSettings& p) { p.USB_SPEED = 3; })},
        {"dpi_level=3", With([](ProfileSettings& p) { p.DPI_LEVEL = 3; })},
        {"MACRO_MODE2=1x", With([](ProfileSettings& p) { p.MACRO_MODE2 = 1; })},
    };
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    for (const LoadCase& c : cases) {
        WriteFile(path, std::string("[Config2]\n") + c.line + "\n");
        ProfileSettings p = Sample();
        LoadProfile(path, 2, false, 0, p);
        EXPECT_EQ(p, c.expected) << c.line;
    }
}

TEST(Settings, FactorySectionDependsOnProfileAndLanguage) {
    struct Case {
        int n;
        int language;
        int32_t expectedK0;
    };
    // CfgReset_EN5 is used only with language 1. Languages 0 and 2, and profile 3 with no _EN
    // section, fall back to CfgResetN, and Config5 is never read.
    const Case cases[] = {{5, 1, 51}, {5, 2, 5}, {5, 0, 5}, {3, 1, 3}, {2, 0, 2}};
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, "[CfgReset2]\nK0=2\n[CfgReset3]\nK0=3\n[CfgReset5]\nK0=5\n[CfgReset_EN5]\nK0=51\n[Config5]\nK0=9\n");
    for (const Case& c : cases) {
        ProfileSettings p;
        LoadProfile(path, c.n, true, c.language, p);
        EXPECT_EQ(p.K[0], c.expectedK0) << c.n << " lang " << c.language;
    }
}

TEST(Settings, SaveKeepsEveryOtherByteOfAHandWrittenFile) {
    const std::string eol = "\r\n";
    // The head holds a comment, another section and a blank line. The tail holds a comment, a
    // spaced key and a line without an equals sign or final newline. Only the [Config3] lines
    // between them may change.
    const std::string head = "; settings" + eol + "[Init]" + eol + "CurConfig=3" + eol + eol;
    const std::string tail = eol + "# factory" + eol + "[CfgReset2]" + eol + "K0 = 7  " + eol + "odd line";
    ProfileSettings old;
    old.K = {1, 2, 3, 4, 5, 6};
    // When the section is missing, the unterminated last line is first closed with CRLF and the
    // section is then appended.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"UTF-8", head + SectionText(3, old, eol) + tail, head + SectionText(3, Sample(), eol) + tail},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + head + SectionText(3, old, eol) + tail,
         "\xEF\xBB\xBF" + head + SectionText(3, Sample(), eol) + tail},
        {"new section at the end", head + tail, head + tail + eol + SectionText(3, Sample(), eol)},
    };
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    for (const auto& c : cases) {
        WriteFile(path, c.before);
        ASSERT_TRUE(SaveProfile(path, 3, Sample()));
        EXPECT_EQ(ReadFile(path), c.after) << c.name;
    }
}

TEST(Settings, SaveKeepsUtf16File) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // A UTF-16 file with Chinese section and key names; single-key saves add missing keys at the
    // end of their section in the same encoding.
    WriteFile(path, Utf16File(u"; 设置\r\n[Config1]\r\nFIRE_TIME=1\r\n[中文]\r\n名=值\r\n"));
    ProfileSettings p;
    p.FIRE_TIME = 300;
    // These two calls write only DPI_LEVEL and USB_SPEED, so FIRE_TIME stays 1 in the file
    // although p holds 300.
    SaveDpiLevel(path, 1, p);
    SaveReportRate(path, 1, p);
    p.FIRE_TIME = 250;
    EXPECT_EQ(ReadFile(path),
              Utf16File(u"; 设置\r\n[Config1]\r\nFIRE_TIME=1\r\nDPI_LEVEL=0\r\nUSB_SPEED=0\r\n[中文]\r\n名=值\r\n"));
    ASSERT_TRUE(SaveProfile(path, 1, p));
    ProfileSettings back;
    LoadProfile(path, 1, false, 0, back);
    EXPECT_EQ(back, p);
    EXPECT_EQ(ReadIniString(path, "中文", "名", 10), "值");
}

TEST(Settings, SingleKeySavesTouchOnlyTheirKey) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(SaveProfile(path, 2, Sample()));
    ProfileSettings live = Sample();
    live.DPI_LEVEL = 0;
    live.USB_SPEED = 1;
    live.FIRE_TIME = 7;  // not written by either call
    SaveDpiLevel(path, 2, live);
    SaveReportRate(path, 2, live);
    ProfileSettings expected = Sample();
    expected.DPI_LEVEL = 0;
    expected.USB_SPEED = 1;
    ProfileSettings back;
    LoadProfile(path, 2, false, 0, back);
    EXPECT_EQ(back, expected);
}

TEST(Settings, CurrentProfileNumberAndLanguage) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // With the file missing, both read 0, and the two writes create [Init] with CRLF lines in call
    // order.
    EXPECT_EQ(ReadCurrentProfileNumber(path), 0);
    EXPECT_EQ(ReadLanguage(path), 0);
    ASSERT_TRUE(WriteCurrentProfileNumber(path, 4));
    ASSERT_TRUE(WriteLanguage(path, 1));
    EXPECT_EQ(ReadFile(path), "[Init]\r\nCurConfig=4\r\nVER_SEL=1\r\n");
    EXPECT_EQ(ReadCurrentProfileNumber(path), 4);

    // The language is the parsed number kept to 8 bits after a four-character buffer. So 256 wraps
    // to 0, -1 becomes 255, x is 0, and 12345 is cut to 1234 and then to 210.
    const struct {
        const char* text;
        int language;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"256", 0}, {"257", 1}, {"-1", 255}, {"x", 0}, {"12345", 1234 & 0xFF}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteIniString(path, "Init", "VER_SEL", c.text));
        EXPECT_EQ(ReadLanguage(path), c.language) << c.text;
    }
    // CurConfig is cut to four characters but not to 8 bits, so 12345 gives 1234.
    ASSERT_TRUE(WriteIniString(path, "Init", "CurConfig", "12345"));
    EXPECT_EQ(ReadCurrentProfileNumber(path), 1234);
}

// K1, DPI_SET0, DPI_LEVEL, MACRO_MODE2 and FIRE_TIME depend on n, so the test can tell which
// factory section reached which profile.
ProfileSettings Factory(int n) {
    ProfileSettings p;
    p.K = {1, n, 3, 5, 4, 6};
    p.DPI_LEVEL = n % 4;
    p.MACRO_MODE2 = n % 2;
    p.DPI_SET = {static_cast<uint8_t>(n), 2, 3, 4};
    p.DPI_SET_EN = {1, 1, 0, 1};
    p.FIRE_TIME = 10 * n;
    return p;
}

std::string FactorySection(const std::string& name, const ProfileSettings& p) {
    // Reuses SectionText with a placeholder number and swaps in the given name, keeping everything
    // from the closing bracket on.
    std::string s = SectionText(0, p, "\n");
    return "[" + name + s.substr(s.find(']'));
}

TEST(Settings, ResetWritesFactoryProfilesAndReloadsTheCurrentOne) {
    for (int language : {1, 2}) {
        TempFolder folder;
        const std::string path = folder.File("config.ini");
        std::string file = "[Init]\nCurConfig=3\n";
        for (int n = 1; n <= 5; ++n) file += SectionText(n, Sample(), "\n");
        // Profile 1 gets no factory section, and the English section uses Factory(50) so that
        // language 1 can be told apart from language 2.
        for (int n = 2; n <= 5; ++n) file += FactorySection("CfgReset" + std::to_string(n), Factory(n));
        file += FactorySection("CfgReset_EN5", Factory(50));
        WriteFile(path, file);

        ProfileSettings live = Sample();
        live.MACRO_MODE2 = 7;
        std::vector<std::string> calls;
        // The first hook records the macros step and the second checks the stored profile; the
        // call list below requires that order.
        ResetHooks hooks{[&] { calls.push_back("macros"); },
                         [&] {
                             // Apply runs last, on the reloaded profile and the rewritten file.
                             ProfileSettings stored;
                             LoadProfile(path, 3, false, language, stored);
                             EXPECT_EQ(stored, live);
                             calls.push_back("apply");
                         }};
        ASSERT_TRUE(ResetToFactory(path, 3, language, live, hooks));

        EXPECT_EQ(live, Factory(3));
        EXPECT_EQ(calls, (std::vector<std::string>{"macros", "apply"}));
        // Profile 1 is reset to FactoryProfile but keeps the live MACRO_MODE2 of 7; profile 3, the
        // current one, is also reloaded into live.
        ProfileSettings one = FactoryProfile;
        one.MACRO_MODE2 = 7;
        const ProfileSettings expected[] = {one, Factory(2), Factory(3), Factory(4), language == 1 ? Factory(50) : Factory(5)};
        for (int n = 1; n <= 5; ++n) {
            ProfileSettings stored;
            LoadProfile(path, n, false, language, stored);
            EXPECT_EQ(stored, expected[n - 1]) << "profile " << n << " language " << language;
        }
    }
}

TEST(Settings, ResetWithoutFactorySectionsWritesZeroProfiles) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    ProfileSettings live = Sample();
    // With no factory sections, profiles 2 to 5 are written as all zeros, and profile 1 still gets
    // FactoryProfile with the live MACRO_MODE2.
    ASSERT_TRUE(ResetToFactory(path, 1, 0, live, {}));
    ProfileSettings one = FactoryProfile;
    one.MACRO_MODE2 = Sample().MACRO_MODE2;
    EXPECT_EQ(live, one);
    for (int n = 2; n <= 5; ++n) {
        ProfileSettings stored = Sample();
        LoadProfile(path, n, false, 0, stored);
        EXPECT_EQ(stored, ProfileSettings{}) << n;
    }
}

TEST(Settings, MissingCurConfigWorksOnProfileZero) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // With no CurConfig in the file, ReadCurrentProfileNumber gives 0, which finds the [Config0]
    // section just saved.
    ASSERT_TRUE(SaveProfile(path, 0, Sample()));
    EXPECT_EQ(ReadIniString(path, "Config0", "FIRE_TIME", 5), "300");
    ProfileSettings back;
    LoadProfile(path, ReadCurrentProfileNumber(path), false, 0, back);
    EXPECT_EQ(back, Sample());
}

#ifndef _WIN32
}  // namespace
}  // namespace zrv

// Windows has no named pipe at a file's path.
#include <fcntl.h>
#include <sys/stat.h>

#include "adapters/linux/unique_fd.h"

namespace zrv {
namespace {

// Nothing writes to a named pipe at the settings path: a blocking open would wait for a
// writer for ever, before the window is even shown. The reads refuse it at once.
TEST(Settings, APipeAtTheSettingsPathIsRefusedWithoutWaiting) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    // Opening a FIFO for reading without O_NONBLOCK blocks until a writer opens it.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    struct Reads {
        bool importRefused;
        ProfileSettings loaded;
        int32_t current;
    };
    // The reads run on another thread, so a blocked open cannot stall the test thread itself.
    auto reads = std::async(std::launch::async, [&] {
        ProfileSettings loaded = Sample();
        LoadProfile(path, 1, false, 0, loaded);
        return Reads{!ImportProfile(path, 1), loaded, ReadCurrentProfileNumber(path)};
    });
    const bool prompt = reads.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    // A read held in its open is let go by a writer, so that the fault fails the test
    // rather than hang it.
    while (reads.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        // Opening the write end lets a reader that is stuck in open return.
        const UniqueFd writer(open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
    }
    ASSERT_TRUE(prompt) << "a read waited for a writer of the pipe";
    const Reads r = reads.get();
    EXPECT_TRUE(r.importRefused);
    EXPECT_EQ(r.loaded, FactoryProfile);  // no file read: profile 1 as shipped
    // No [Init] could be read either, so the current profile number falls back to 0.
    EXPECT_EQ(r.current, 0);
}
#endif

}  // namespace
}  // namespace zrv
