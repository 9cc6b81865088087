/*
 * Checks reading one key from an INI file in three ways: ReadIniString on its own, an IniSnapshot
 * of the whole file, and an IniSnapshot limited to one section. Each table case writes raw bytes
 * to a temporary file, and all three reads must return the expected text. The cases cover ASCII
 * case in names, trimming, comments, duplicates, line endings, BOMs, UTF-16LE, invalid encodings
 * and the buffer cut. Two more tests check that paths which cannot be read give empty text, and
 * that parsing bytes from memory matches parsing the same file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/ini.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

using test::TempFolder;
using test::Utf16File;
using test::WriteFile;

using namespace std::string_literals;

// One case: the file's raw bytes, the section and key asked for, a buffer size counted in the
// manner of a C buffer, and the text expected back.
struct ReadCase {
    const char* name;
    std::string file;
    const char* section;
    const char* key;
    // Room for a terminator is counted, so at most buffer-1 code points come back: 5 keeps "1234"
    // of "12345", 3 keeps "中文" of four characters, and both 0 and 1 keep nothing.
    size_t buffer;
    std::string expected;
};

// The invalid-encoding cases show that a file name with invalid UTF-8 or a lone surrogate is never
// matched, even by the same bytes. Invalid bytes in the query match a literal U+FFFD in the file,
// so "A\xA0" finds the second section and gets "2". In values, invalid bytes become U+FFFD.
const ReadCase kReadCases[] = {
    {"plain CRLF", "[Config1]\r\nK0=2\r\n", "Config1", "K0", 5, "2"},
    {"names ignore ASCII case", "[config1]\nk0=3\n", "CONFIG1", "K0", 5, "3"},
    {"blanks around key and value", "[A]\n  K0 \t=   7  \t\n", "A", "K0", 5, "7"},
    {"blanks inside brackets", "[ A ]\nk=1\n", "A", "k", 5, "1"},
    {"buffer 5 keeps four characters", "[A]\nk=12345\n", "A", "k", 5, "1234"},
    {"buffer 3 keeps two characters", "[A]\nk=123\n", "A", "k", 3, "12"},
    {"buffer 1 keeps nothing", "[A]\nk=123\n", "A", "k", 1, ""},
    {"buffer 0 keeps nothing", "[A]\nk=123\n", "A", "k", 0, ""},
    {"cut counts code points", "[A]\nk=中文字符\n", "A", "k", 3, "中文"},
    {"negative value", "[A]\nk=-100\n", "A", "k", 5, "-100"},
    {"value keeps inner = and blanks", "[A]\nk= a = b \n", "A", "k", 260, "a = b"},
    {"empty value", "[A]\nk=\n", "A", "k", 5, ""},
    {"missing section", "[A]\nk=1\n", "B", "k", 5, ""},
    {"missing key", "[A]\nk=1\n", "A", "j", 5, ""},
    {"key of the next section", "[A]\n[B]\nk=1\n", "A", "k", 5, ""},
    {"semicolon comment never matches", "[A]\n;k=1\n", "A", ";k", 5, ""},
    {"commented key is not the key", "[A]\n;k=1\nk=2\n", "A", "k", 5, "2"},
    {"hash comment never matches", "[A]\n#k=1\n", "A", "k", 5, ""},
    {"line without = never matches", "[A]\nk\n", "A", "k", 5, ""},
    {"key before any section", "k=1\n[A]\n", "A", "k", 5, ""},
    {"unclosed bracket is no section", "[A]\n[B\nk=1\n", "A", "k", 5, "1"},
    {"first of duplicate keys", "[A]\nk=1\nk=2\n", "A", "k", 5, "1"},
    {"first of duplicate sections", "[A]\nk=1\n[A]\nk=2\n", "A", "k", 5, "1"},
    {"lone CR line ends", "[A]\rj=0\rk=1\r", "A", "k", 5, "1"},
    {"no final newline", "[A]\nk=42", "A", "k", 5, "42"},
    {"UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nk=5\r\n", "A", "k", 5, "5"},
    {"UTF-16LE with BOM", Utf16File(u"[A]\r\nk=六\r\n"), "A", "k", 5, "六"},
    {"UTF-16LE names ignore case", Utf16File(u"[a]\r\nK=9\r\n"), "A", "k", 5, "9"},
    {"UTF-16LE odd byte count", Utf16File(u"[A]\r\nk=7\r\n") + "\x01", "A", "k", 5, "7"},
    {"UTF-16LE lone surrogate",
     Utf16File(u"[A]\nk=1\xD800"
               u"2\n"),
     "A", "k", 10, "1\uFFFD2"},
    {"value ends at NUL",
     "[A]\nk=12\0"
     "34\n"s,
     "A", "k", 10, "12"},
    {"invalid UTF-8 becomes U+FFFD",
     "[A]\nk=\xFF"
     "1\n",
     "A", "k", 10, "\uFFFD1"},
    {"cut UTF-8 sequence at end", "[A]\nk=1\xE4", "A", "k", 10, "1\uFFFD"},
    {"invalid UTF-8 name matches only U+FFFD", "[A\xA0]\nk=1\n[A\uFFFD]\nk=2\n", "A\xA0", "k", 5, "2"},
    {"U+FFFD name skips invalid UTF-8", "[A\xA0]\nk=1\n[A\uFFFD]\nk=2\n", "A\uFFFD", "k", 5, "2"},
    {"invalid UTF-8 key matches only U+FFFD", "[A]\nk\xA0=1\nk\uFFFD=2\n", "A", "k\xA0", 5, "2"},
    {"UTF-16LE lone surrogate name is not U+FFFD", Utf16File(u"[A\xD800]\nk=1\n[A\uFFFD]\nk=2\n"), "A\uFFFD", "k", 5, "2"},
    {"empty file", "", "A", "k", 5, ""},
    {"BOM only", "\xEF\xBB\xBF", "A", "k", 5, ""},
    {"huge line before the key", "[A]\nx=" + std::string(1 << 20, 'x') + "\nk=8\n", "A", "k", 5, "8"},
    {"huge value is cut", "[A]\nk=" + std::string(1 << 20, '9') + "\n", "A", "k", 10, "999999999"},
};

class IniReadTest : public ::testing::TestWithParam<ReadCase> {};

// The snapshot limited to a section is built with the very section it is then asked about, so
// limiting it must not change the answer.
TEST_P(IniReadTest, SingleReadAndSnapshotAgree) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("t.ini");
    WriteFile(path, c.file);
    EXPECT_EQ(ReadIniString(path, c.section, c.key, c.buffer), c.expected);
    EXPECT_EQ(IniSnapshot(path).Read(c.section, c.key, c.buffer), c.expected);
    EXPECT_EQ(IniSnapshot(path, c.section).Read(c.section, c.key, c.buffer), c.expected);
}

// Test names may hold only letters, digits and underscores, so every other character, spaces
// included, becomes '_'. The cast keeps a byte above 127 from reaching isalnum as a negative
// value.
INSTANTIATE_TEST_SUITE_P(Cases, IniReadTest, ::testing::ValuesIn(kReadCases), [](const auto& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// A missing file, a path through missing folders, and a directory named like the file all read as
// empty text rather than failing.
TEST(IniRead, MissingFileOrFolderOrDirectoryGivesEmptyText) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("dir.ini"));
    for (const std::string& path : {folder.File("none.ini"), folder.File("no/such/folder.ini"), folder.File("dir.ini")}) {
        EXPECT_EQ(ReadIniString(path, "A", "k", 5), "") << path;
        EXPECT_EQ(IniSnapshot(path).Read("A", "k", 5), "") << path;
    }
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

// The parse from memory (the fuzz harness's) is the parse of the file.
TEST(IniFromBytes, ReadsAsTheFile) {
    const std::string path = zrv::test::SourceDir() + "/data/config.ini";
    const std::string bytes = test::ReadFile(path);
    const IniSnapshot file(path);
    // "None" is absent from the sample, so both sides must give "" there.
    for (const auto& [section, key] :
         {std::pair{"Init", "CurConfig"}, {"Config1", "K0"}, {"Config5", "FIRE_TIME"}, {"None", "x"}}) {
        EXPECT_EQ(IniSnapshot::FromBytes(bytes).Read(section, key, 260), file.Read(section, key, 260)) << section;
        EXPECT_EQ(IniSnapshot::FromBytes(bytes, section).Read(section, key, 260), file.Read(section, key, 260));
    }
    // Without this check, a wrong path would make both sides read "" and the comparisons above
    // would pass.
    EXPECT_NE(file.Read("Config1", "K0", 260), "");
}

}  // namespace
}  // namespace zrv
