/*
 * Checks writing INI keys: WriteIniString for one key, WriteIniStrings for several keys of one
 * section, and IniEditBatch for edits across sections committed in one replacement. Table cases
 * write into a starting file and compare the exact bytes afterwards. They show that only the key's
 * line changes while line endings, the BOM, UTF-16LE, key spelling and unrelated bytes stay. Other
 * tests cover refusing text that would not read back, failures that keep the old file and create
 * nothing, the size cap, permissions and links, an unchanged value causing no rewrite, and
 * concurrent writers watched by a reader. Writes pass through the file TemporaryPathFor names,
 * which must be gone after success.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "config/ini.h"
#include "ports/file_io.h"
#include "tests/support/files.h"
#include "tests/support/replace_counter.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::Utf16File;
using test::WriteFile;

namespace fs = std::filesystem;
using namespace std::string_literals;

struct WriteCase {
    const char* name;
    // A distinct marker is needed because "" stands for an existing empty file.
    std::string before;  // "<none>" for no file
    const char* section;
    const char* key;
    const char* value;
    std::string after;
};

const std::string kNoFile = "<none>";

// A new file gets CRLF; otherwise the first line ending found decides, so "[A]\nx=1\r\n" gets "\n"
// for what is added. A new key goes after the section's last non-blank line, comments included, so
// blank lines between sections stay. A replacement keeps the text up to and including '=', such as
// "  K0 = ", and drops everything after the old value, even "; not a comment".
const WriteCase kWriteCases[] = {
    {"new file uses CRLF", kNoFile, "S", "k", "v", "[S]\r\nk=v\r\n"},
    {"empty file", "", "S", "k", "v", "[S]\r\nk=v\r\n"},
    {"replace in place keeps CRLF and neighbours", "; top\r\n[S]\r\nk=1\r\nz=2\r\n", "S", "k", "9",
     "; top\r\n[S]\r\nk=9\r\nz=2\r\n"},
    {"replace keeps key spelling and spacing", "[s]\n  K0 = 1   \n", "S", "k0", "-5", "[s]\n  K0 = -5\n"},
    {"replace the last line without newline", "[S]\nk=1", "S", "k", "22", "[S]\nk=22"},
    {"new key after last non-blank line of section", "[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "5", "[A]\nx=1\nk=5\n\n[B]\ny=2\n"},
    {"new key after a trailing comment", "[A]\nx=1\n; note\n\n\n[B]\n", "A", "k", "5", "[A]\nx=1\n; note\nk=5\n\n\n[B]\n"},
    {"new key in empty section", "[A]\n[B]\n", "A", "k", "5", "[A]\nk=5\n[B]\n"},
    {"new key in last section without final newline", "[A]\nx=1", "A", "k", "5", "[A]\nx=1\nk=5\n"},
    {"new section after a last line without newline", "[A]\nx=1", "B", "k", "5", "[A]\nx=1\n[B]\nk=5\n"},
    {"new section appended at end", "[A]\r\nx=1\r\n\r\n", "B", "k", "5", "[A]\r\nx=1\r\n\r\n[B]\r\nk=5\r\n"},
    {"first line ending decides", "[A]\nx=1\r\n", "B", "k", "5", "[A]\nx=1\r\n[B]\nk=5\n"},
    {"lone CR file", "[A]\rx=1\r", "A", "k", "5", "[A]\rx=1\rk=5\r"},
    {"section header only without newline", "[A]", "A", "k", "5", "[A]\r\nk=5\r\n"},
    {"unknown lines and trailing text stay", "junk line\n[A]\nnoequals\nx = 1 ; not a comment\n[Z]\nq=\n", "A", "x", "2",
     "junk line\n[A]\nnoequals\nx = 2\n[Z]\nq=\n"},
    {"commented key is not replaced", "[A]\n;k=1\n", "A", "k", "2", "[A]\n;k=1\nk=2\n"},
    {"first of duplicate sections is written", "[A]\nx=1\n[A]\nk=1\n", "A", "k", "2", "[A]\nx=1\nk=2\n[A]\nk=1\n"},
    {"UTF-8 BOM kept", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "j", "2", "\xEF\xBB\xBF[A]\r\nk=1\r\nj=2\r\n"},
    {"UTF-16LE kept", Utf16File(u"[名]\r\nk=中\r\n"), "名", "j", "文", Utf16File(u"[名]\r\nk=中\r\nj=文\r\n")},
    {"UTF-16LE replace", Utf16File(u"; 注\r\n[A]\r\nk=1\r\n"), "a", "K", "300", Utf16File(u"; 注\r\n[A]\r\nk=300\r\n")},
    {"UTF-16LE odd last byte stays last", Utf16File(u"[A]\nk=1\n") + "\x07", "A", "j", "2",
     Utf16File(u"[A]\nk=1\nj=2\n") + "\x07"},
    {"NUL bytes elsewhere stay", "[B]\nv=1\0x\n[A]\nk=1\n"s, "A", "k", "2", "[B]\nv=1\0x\n[A]\nk=2\n"s},
    {"invalid bytes elsewhere stay", "[B]\nv=\xFF\xFE\x80\n[A]\nk=1\n", "A", "k", "2", "[B]\nv=\xFF\xFE\x80\n[A]\nk=2\n"},
};

class IniWriteTest : public ::testing::TestWithParam<WriteCase> {};

// Besides the exact bytes, the value must read back through the reader, and no temporary file may
// remain.
TEST_P(IniWriteTest, ChangesOnlyTheKey) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.File("t.ini");
    if (c.before != kNoFile) WriteFile(path, c.before);
    ASSERT_TRUE(WriteIniString(path, c.section, c.key, c.value));
    EXPECT_EQ(ReadFile(path), c.after);
    EXPECT_EQ(ReadIniString(path, c.section, c.key, 260), c.value);
    EXPECT_FALSE(fs::exists(TemporaryPathFor(path)));
}

INSTANTIATE_TEST_SUITE_P(Cases, IniWriteTest, ::testing::ValuesIn(kWriteCases), [](const auto& param) {
    std::string name = param.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Five keys written to section "A" in one call must produce, byte for byte, the file of five
// single writes. "NEW" and "new" differ only in case, so both paths must agree on how the second
// one lands.
TEST(IniWrite, ManyKeysInOneWriteEqualOneByOne) {
    const std::vector<std::pair<std::string, std::string>> keys{
        {"k", "1"}, {"NEW", "2"}, {"x", "3"}, {"new", "4"}, {"other", "5"}};
    // The starting files are: no file, an empty file, a section followed by a comment and a blank
    // line before the next section, a file without a final newline, and a lower-case "[a]" holding
    // two case variants of "k".
    const std::string starts[] = {kNoFile, "", "[A]\r\nx=0\r\n; c\r\n\r\n[B]\r\nk=0\r\n", "[B]\nk=0", "[a]\nK=9\nk=8\n"};
    for (const std::string& start : starts) {
        TempFolder folder;
        const std::string one = folder.File("one.ini");
        const std::string all = folder.File("all.ini");
        if (start != kNoFile) {
            WriteFile(one, start);
            WriteFile(all, start);
        }
        for (const auto& [k, v] : keys) ASSERT_TRUE(WriteIniString(one, "A", k, v));
        ASSERT_TRUE(WriteIniStrings(all, "A", keys));
        EXPECT_EQ(ReadFile(all), ReadFile(one)) << start;
    }
}

// Several sections, a section written twice, and files of each encoding: one replacement
// leaves what the separate writes leave.
TEST(IniEditBatch, OneReplacementEqualsTheWritesInTurn) {
    // "Config6" is edited twice, so the later K0=9 must win as it does with writes in turn.
    // "config3" differs in case from the file's "[Config3]", and "Empty" carries no keys.
    const std::vector<std::pair<std::string, IniKeyValues>> edits{
        {"Init", {{"CurConfig", "3"}}},
        {"Config6", {{"K0", "1"}, {"FIRE_TIME", "300"}}},
        {"config3", {{"k0", "2"}, {"NEW", "x"}}},
        {"Config6", {{"K0", "9"}}},
        {"Empty", {}},
    };
    const std::string starts[] = {kNoFile,
                                  "",
                                  "[Init]\r\nCurConfig=1\r\n; note\r\n[Config3]\r\nK0=5\r\n",
                                  "[B]\nk=0",
                                  "\xEF\xBB\xBF[Config6]\nK0=0\n",
                                  Utf16File(u"[Config3]\r\nK0=中\r\n")};
    for (const std::string& start : starts) {
        TempFolder folder;
        const std::string one = folder.File("one.ini");
        const std::string all = folder.File("all.ini");
        if (start != kNoFile) {
            WriteFile(one, start);
            WriteFile(all, start);
        }
        // The counter watches the file at `all`, so it must see exactly one replacement for all
        // five edits together.
        test::ReplaceCounter replaced(all);
        ASSERT_TRUE(replaced.Ok());
        // Edits are only collected here; the file is touched at Commit.
        IniEditBatch batch(all);
        for (const auto& [section, keys] : edits) {
            ASSERT_TRUE(WriteIniStrings(one, section, keys));
            batch.Add(section, keys);
        }
        ASSERT_TRUE(batch.Commit());
        EXPECT_EQ(ReadFile(all), ReadFile(one)) << start;
        EXPECT_EQ(replaced.Take(), 1) << start;

        // The file already holds every edit, so a second Commit must make no replacement.
        ASSERT_TRUE(batch.Commit());  // nothing changes: the file is left alone
        EXPECT_EQ(replaced.Take(), 0) << start;
    }
}

// Each case breaks the line format: a value containing a line break or a NUL, a section with ']'
// or a newline, or a key that is empty, contains '=', or starts with '[', ';' or a blank. A
// section with a leading blank is refused too. Each write must fail with the file byte-identical.
TEST(IniWrite, RefusesTextThatWouldNotReadBack) {
    struct Case {
        const char* section;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"A", "k", "1\r\n[B]"}, {"A", "k", std::string("1\0", 2)},
        {"A]", "k", "1"},       {"A\n", "k", "1"},
        {"A", "", "1"},         {"A", "k=j", "1"},
        {"A", "[k", "1"},       {"A", ";k", "1"},
        {"A", " k", "1"},       {" A", "k", "1"},
    };
    TempFolder folder;
    const std::string path = folder.File("t.ini");
    const std::string before = "[A]\nk=0\n";
    WriteFile(path, before);
    for (const Case& c : cases) {
        EXPECT_FALSE(WriteIniString(path, c.section, c.key, c.value)) << c.section << '|' << c.key << '|' << c.value;
        EXPECT_EQ(ReadFile(path), before);
    }
}

TEST(IniWrite, FailureLeavesTheOldFileWhole) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    const std::string before = "[A]\r\nk=1\r\n";
    WriteFile(path, before);

    // The temporary file cannot be created: a directory has its name.
    fs::create_directory(TemporaryPathFor(path));
    // A directory at the temporary path makes creating the temporary file fail. The old file must
    // stay whole, and the directory must be left where it was.
    EXPECT_FALSE(WriteIniString(path, "A", "k", "2"));
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(fs::is_directory(TemporaryPathFor(path)));
    fs::remove(TemporaryPathFor(path));

    // Once the directory is removed, the same write succeeds, so the failure left nothing in the
    // way.
    EXPECT_TRUE(WriteIniString(path, "A", "k", "2"));
    EXPECT_EQ(ReadIniString(path, "A", "k", 5), "2");
}

// A failing write must neither create missing folders nor put anything inside a directory that has
// the file's name.
TEST(IniWrite, FailsWithoutCreatingAnything) {
    TempFolder folder;
    const std::string inMissingFolder = folder.File("missing/config.ini");
    EXPECT_FALSE(WriteIniString(inMissingFolder, "A", "k", "1"));
    EXPECT_FALSE(fs::exists(folder.File("missing")));

    const std::string directory = folder.File("dir.ini");
    fs::create_directory(directory);
    EXPECT_FALSE(WriteIniString(directory, "A", "k", "1"));
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_TRUE(fs::is_empty(directory));
}

TEST(IniWrite, OversizedFileIsNeitherReadNorRewritten) {
    TempFolder folder;
    const std::string path = folder.File("huge.ini");
    WriteFile(path, "[A]\nk=1\n");
    // The file grows one byte past kMaxIniFileBytes. Above the cap the read gives "" and the write
    // fails, leaving the size unchanged.
    fs::resize_file(path, kMaxIniFileBytes + 1);  // sparse: cheap to make
    EXPECT_EQ(ReadIniString(path, "A", "k", 5), "");
    EXPECT_FALSE(WriteIniString(path, "A", "k", "2"));
    EXPECT_EQ(fs::file_size(path), kMaxIniFileBytes + 1);
}

// POSIX permission bits and links; the Windows attributes are checked in adapters/win32.
#ifndef _WIN32
TEST(IniWrite, KeepsPermissionBitsAndSymbolicLinks) {
    TempFolder folder;
    const std::string target = folder.File("real.ini");
    const std::string link = folder.File("link.ini");
    WriteFile(target, "[A]\nk=1\n");
    // The bits are owner read-write plus group read, which the file must keep after the write
    // replaces its content.
    const auto perms = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    fs::permissions(target, perms);
    fs::create_symlink(target, link);

    // Writing through the link must change the target's content, while the link stays a link.
    ASSERT_TRUE(WriteIniString(link, "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(target), "[A]\nk=2\n");
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, perms);
}
#endif

TEST(IniWrite, UnchangedValueLeavesTheFileAlone) {
    TempFolder folder;
    const std::string path = folder.File("t.ini");
    WriteFile(path, "[A]\nk=1\n");
    const auto before = fs::last_write_time(path);
    // The modification time is set an hour back, so any rewrite would change it; writing the value
    // the file already holds must not.
    fs::last_write_time(path, before - std::chrono::hours(1));
    ASSERT_TRUE(WriteIniString(path, "A", "k", "1"));
    EXPECT_EQ(fs::last_write_time(path), before - std::chrono::hours(1));
}

// Two threads add 100 keys each to different sections while a third reads the anchor key. Every
// key must be present at the end, so neither writer may lose the other's keys.
TEST(IniWrite, ThreadsWritingDifferentKeysAllLand) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteIniString(path, "Init", "anchor", "1"));
    constexpr int kKeys = 100;
    // These flags are shared between threads, so they are atomic; done is set only after both
    // writers have joined, so the reader polls through every write.
    std::atomic<bool> done{false};
    std::atomic<int> anchorMisses{0};

    auto writer = [&](std::string section) {
        for (int i = 0; i < kKeys; ++i) EXPECT_TRUE(WriteIniString(path, section, "K" + std::to_string(i), std::to_string(i)));
    };
    // A reader must never see the file half written.
    std::thread reader([&] {
        while (!done)
            if (ReadIniString(path, "Init", "anchor", 5) != "1") ++anchorMisses;
    });
    std::thread a(writer, "Config1");
    std::thread b(writer, "Config2");
    a.join();
    b.join();
    done = true;
    reader.join();

    // A miss would mean the reader saw the file absent or only partly written.
    EXPECT_EQ(anchorMisses, 0);
    // A single snapshot reads all 200 keys from the final file.
    const IniSnapshot file(path);
    for (const char* section : {"Config1", "Config2"})
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(file.Read(section, "K" + std::to_string(i), 5), std::to_string(i)) << section << i;
}

}  // namespace
}  // namespace zrv
