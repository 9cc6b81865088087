// The program's own INI reader and writer against the system's profile-string calls (Wine's
// stand in for Windows' here), call for call with the same buffer sizes. The program keeps
// its own on both systems; where the two answer differently, the row names the system's
// answer too, so that a change on either side shows.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "config/ini.h"
#include "macro/macro_files.h"
#include "tests/adapters/win32/win32_test_folder.h"

namespace zrv {
namespace ini_compare_test {

using test::ReadBytes;
using test::Win32Folder;
using test::WriteBytes;

// UTF-16LE bytes with a byte-order mark, from UTF-8.
std::string Utf16File(std::string_view utf8) {
    // Starts with FF FE, the UTF-16LE byte-order mark, before any text, so even an empty input
    // gives a two-byte file.
    std::string bytes = "\xFF\xFE";
    // wchar_t is 16 bits on Windows, so a character beyond 16 bits, such as the emoji in the read
    // cases, comes here as two surrogate units and goes out as four bytes.
    for (const wchar_t u : WideFromUtf8(utf8)) {
        // Low byte first: '中', U+4E2D, is written as 2D then 4E.
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

// Bytes as a C string literal would show them, for the failure messages.
std::string Shown(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        // Taken unsigned so a byte such as 0xE4 counts as 228, not as a negative number: it lands
        // in the escape branch, and b >> 4 gives 14, a valid index that prints 'E'.
        const auto b = static_cast<unsigned char>(c);
        // CR and LF get their own escapes before the range test, which would otherwise show them
        // as \x0D and \x0A.
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (b < 0x20 || b >= 0x7F) {
            // Two hex digits per byte: Ctrl-Z, 0x1A, gives 0x1A >> 4 = 1 and 0x1A & 15 = 10, so it
            // shows as \x1A.
            static constexpr char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        } else out += c;
    }
    return out;
}

// Reads through the system's call with the same size the program's reader gets; the size counts
// UTF-16 units and the terminating null, and the empty default makes a missing file, section or
// key read as empty.
std::string SystemRead(const std::string& path, const std::string& section, const std::string& key, size_t bufferSize) {
    std::wstring buffer(bufferSize, L'\0');
    const DWORD n = GetPrivateProfileStringW(WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(), L"", buffer.data(),
                                             static_cast<DWORD>(bufferSize), WideFromUtf8(path).c_str());
    // The returned count leaves out the null, and on a cut the system copies the size minus one
    // units: a buffer of 5 over 12345 returns 4 and keeps 1234. With 3 over a😀 it keeps a and the
    // first half of the pair, which the case expects back as U+FFFD.
    return Utf8FromWide(std::wstring_view(buffer.data(), n));
}

// What the system makes of these bytes as 8-bit text in its code page.
std::string InCodePage(std::string_view bytes) {
    // No code page yields more than one UTF-16 unit per byte, so bytes.size() units always
    // suffice; n counts the units written, or is 0 on failure.
    std::wstring wide(bytes.size(), L'\0');
    // The six UTF-8 bytes of 中文 read in code page 1252 come back as six characters, which is the
    // text the system reads from the unmarked file.
    const int n =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), static_cast<int>(wide.size()));
    return Utf8FromWide(std::wstring_view(wide.data(), static_cast<size_t>(n)));
}

// A run of 260 sevens: substr(1) leaves 259, the most a buffer of kLayout holds beside its null.
const std::string kDigits260(260, '7');
// One character short of kWholeMacro, so a whole macro fills that buffer exactly together with its
// null.
const std::string kMacro = std::string(kMacroValueChars, '1');
// The read buffers the program uses: settings keys, macroNum, layout values, a whole macro.
constexpr size_t kSettingsSmall = 5, kSettingsLarge = 10, kMacroCount = 3, kLayout = 260, kWholeMacro = kMacroValueChars + 1;

// One read: the file's bytes, the names asked for, the buffer both readers get, and the answer
// expected from each reader.
struct ReadCase {
    const char* name;
    std::string file;  // empty: no file
    const char* section;
    const char* key;
    // A buffer of n counts the null, so it returns at most n - 1: kMacroCount, 3, keeps 12 of 123.
    // The size counts characters for the program's reader and UTF-16 units for the system's, which
    // is why the cases with characters beyond 16 bits part.
    size_t buffer;
    std::string program;
    std::optional<std::string> system;  // when it answers otherwise
};

// Every case reads once through the program and once through the system, from the same file with
// the same buffer.
TEST(IniCompare, ReadsAnswerAsTheSystemsCalls) {
    const ReadCase cases[] = {
        {"blanks around the value", "[A]\r\nk =  12 \t\r\n", "A", "k", kSettingsLarge, "12", {}},
        {"blanks around the names", "[ A ]\r\n  k  =5\r\n", "A", "k", kSettingsLarge, "5", {}},
        {"missing key", "[A]\r\nk=1\r\n", "A", "j", kSettingsLarge, "", {}},
        {"missing section", "[A]\r\nk=1\r\n", "B", "k", kSettingsLarge, "", {}},
        {"missing file", "", "A", "k", kSettingsLarge, "", {}},
        {"letter case of names", "[Config1]\r\nfire_time=7\r\n", "CONFIG1", "FIRE_TIME", kSettingsLarge, "7", {}},
        {"duplicate keys: the first", "[A]\r\nk=1\r\nk=2\r\n", "A", "k", kSettingsLarge, "1", {}},
        {"duplicate sections: the first", "[A]\r\nk=1\r\n[A]\r\nk=2\r\n", "A", "k", kSettingsLarge, "1", {}},
        {"duplicate sections: a key of the second", "[A]\r\nk=1\r\n[B]\r\n[A]\r\nj=2\r\n", "A", "j", kSettingsLarge, "", {}},
        {"UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nk=1\r\n", "A", "k", kSettingsLarge, "1", {}},
        {"UTF-8 BOM, Chinese value", "\xEF\xBB\xBF[A]\r\nk=中文\r\n", "A", "k", kSettingsLarge, "中文", {}},
        // The system reads 8-bit text in its code page (1252 in a prefix made under the C locale).
        {"UTF-8 without BOM, Chinese value", "[A]\r\nk=中文\r\n", "A", "k", kSettingsLarge, "中文", InCodePage("中文")},
        {"UTF-16LE with BOM, Chinese value", Utf16File("[A]\r\nk=中文\r\n"), "A", "k", kSettingsLarge, "中文", {}},
        {"UTF-16LE, Chinese names", Utf16File("[配置]\r\n键=1\r\n"), "配置", "键", kSettingsLarge, "1", {}},
        {"LF line ends", "[A]\nk=1\nj=2\n", "A", "j", kSettingsLarge, "2", {}},
        {"lone CR line ends", "[A]\rk=1\rj=2\r", "A", "j", kSettingsLarge, "2", {}},
        {"no line end at the end", "[A]\r\nk=1", "A", "k", kSettingsLarge, "1", {}},
        {"a ; comment line is no key", "[A]\r\n;k=1\r\nk=2\r\n", "A", "k", kSettingsLarge, "2", {}},
        // The system knows no comments: a line is a key like any other when asked for by its name.
        {"a ; comment asked for", "[A]\r\n;k=1\r\n", "A", ";k", kSettingsLarge, "", "1"},
        {"a # comment asked for", "[A]\r\n#k=1\r\n", "A", "#k", kSettingsLarge, "", "1"},
        {"= and ; inside the value", "[A]\r\nk=a=b ;c\r\n", "A", "k", kSettingsLarge, "a=b ;c", {}},
        // The system drops the quotes around a quoted value.
        {"double quotes", "[A]\r\nk=\"12\"\r\n", "A", "k", kSettingsLarge, "\"12\"", "12"},
        {"single quotes", "[A]\r\nk='12'\r\n", "A", "k", kSettingsLarge, "'12'", "12"},
        {"a line without =", "[A]\r\nk\r\nj=1\r\n", "A", "k", kSettingsLarge, "", {}},
        {"empty value", "[A]\r\nk=\r\n", "A", "k", kSettingsLarge, "", {}},
        {"blank value", "[A]\r\nk=   \r\n", "A", "k", kSettingsLarge, "", {}},
        {"a key before any section", "k=1\r\n[A]\r\n", "A", "k", kSettingsLarge, "", {}},
        {"text after the section's ]", "[A] x\r\nk=1\r\n", "A", "k", kSettingsLarge, "1", {}},
        {"a section without ]", "[A\r\nk=1\r\n", "A", "k", kSettingsLarge, "", {}},
        {"letter case beyond ASCII", Utf16File("[Ä]\r\nk=1\r\n"), "ä", "k", kSettingsLarge, "", {}},
        {"ideographic spaces around the value",
         Utf16File("[A]\r\nk=\u30001\u3000\r\n"),
         "A",
         "k",
         kSettingsLarge,
         "\u30001\u3000",
         {}},
        // Wine takes Ctrl-Z (the old end-of-file mark) for a blank.
        {"Ctrl-Z after the value", "[A]\r\nk=1\x1A\r\n", "A", "k", kSettingsLarge, "1\x1A", "1"},
        {"3: 123 cut", "[A]\r\nmacroNum=123\r\n", "A", "macroNum", kMacroCount, "12", {}},
        {"3: 12 whole", "[A]\r\nmacroNum=12\r\n", "A", "macroNum", kMacroCount, "12", {}},
        {"5: 1234 whole", "[A]\r\nk=1234\r\n", "A", "k", kSettingsSmall, "1234", {}},
        {"5: 12345 cut", "[A]\r\nk=12345\r\n", "A", "k", kSettingsSmall, "1234", {}},
        {"5: cut after the blanks go", "[A]\r\nk=  12345  \r\n", "A", "k", kSettingsSmall, "1234", {}},
        {"10: 9 digits whole", "[A]\r\nk=123456789\r\n", "A", "k", kSettingsLarge, "123456789", {}},
        {"10: 10 digits cut", "[A]\r\nk=-123456789\r\n", "A", "k", kSettingsLarge, "-12345678", {}},
        {"260: 259 whole", "[A]\r\nk=" + kDigits260.substr(1) + "\r\n", "A", "k", kLayout, kDigits260.substr(1), {}},
        {"260: 260 cut", "[A]\r\nk=" + kDigits260 + "\r\n", "A", "k", kLayout, kDigits260.substr(1), {}},
        {"260: 300 cut", "[A]\r\nk=" + kDigits260 + std::string(40, '8') + "\r\n", "A", "k", kLayout, kDigits260.substr(1), {}},
        {"260: Chinese in UTF-16", Utf16File("[A]\r\nk=" + std::string("键") + "\r\n"), "A", "k", kLayout, "键", {}},
        {"macro: 3192 whole", "[Macros]\r\n0=" + kMacro + "\r\n", "Macros", "0", kWholeMacro, kMacro, {}},
        {"macro: 3193 cut", "[Macros]\r\n0=" + kMacro + "9\r\n", "Macros", "0", kWholeMacro, kMacro, {}},
        {"macro: a buffer one short", "[Macros]\r\n0=" + kMacro + "\r\n", "Macros", "0", kWholeMacro - 1, kMacro.substr(1), {}},
        {"3: Chinese cut", "\xEF\xBB\xBF[A]\r\nk=中文字\r\n", "A", "k", kMacroCount, "中文", {}},
        // The system's buffer counts UTF-16 units, the program's characters; a cut may halve one.
        {"3: characters beyond 16 bits cut", Utf16File("[A]\r\nk=😀😀\r\n"), "A", "k", kMacroCount, "😀😀", "😀"},
        {"3: cut inside a character beyond 16 bits", Utf16File("[A]\r\nk=a😀\r\n"), "A", "k", kMacroCount, "a😀", "a\uFFFD"},
    };
    Win32Folder folder;
    int n = 0;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new file name per case, read0.ini, read1.ini and so on, so no case sees an earlier
        // case's bytes and the missing-file case finds no file at its path.
        const std::string path = folder.File("read" + std::to_string(n++) + ".ini");
        if (!c.file.empty()) {
            ASSERT_TRUE(WriteBytes(path, c.file));
        }
        // The program's answer is checked on its own first, so a difference shows which reader
        // moved.
        EXPECT_EQ(ReadIniString(path, c.section, c.key, c.buffer), c.program);
        const std::string system = SystemRead(path, c.section, c.key, c.buffer);
        // Compared in their shown forms so a failing row prints control and non-ASCII bytes
        // readably; with no recorded difference the system must give the program's answer, and the
        // note appears only when a difference was recorded.
        EXPECT_EQ(Shown(system), Shown(c.system.value_or(c.program))) << (c.system ? "the recorded difference changed" : "");
    }
}

// The arguments of one write, given alike to the program's writer and to the system's call.
struct Write {
    const char* section;
    const char* key;
    std::string value;
};

// The writes run in order on an optional starting file; program holds the bytes of the program's
// file once they have all run.
struct WriteCase {
    const char* name;
    std::optional<std::string> before;  // nullopt: no file
    std::vector<Write> writes;
    std::string program;
    std::optional<std::string> system;  // when it writes otherwise
};

// Each case keeps two copies of the file, one per writer, and checks the bytes of both copies
// after every write has been made to each.
TEST(IniCompare, WritesLeaveTheSystemsBytes) {
    const WriteCase cases[] = {
        {"new file", {}, {{"A", "k", "1"}}, "[A]\r\nk=1\r\n", {}},
        {"new key", "[A]\r\nk=1\r\n", {{"A", "j", "2"}}, "[A]\r\nk=1\r\nj=2\r\n", {}},
        {"changed key", "[A]\r\nk=1\r\nj=2\r\n", {{"A", "k", "3"}}, "[A]\r\nk=3\r\nj=2\r\n", {}},
        {"new section", "[A]\r\nk=1\r\n", {{"B", "k", "2"}}, "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", {}},
        // Wine writes the whole file anew from what it read: the key's own spacing, the file's line
        // ends and its blank lines go.
        {"blanks around a changed value", "[A]\r\nk = 1\r\n", {{"A", "k", "2"}}, "[A]\r\nk = 2\r\n", "[A]\r\nk=2\r\n"},
        {"letter case of the names",
         "[config1]\r\nfire_time=1\r\n",
         {{"Config1", "FIRE_TIME", "2"}},
         "[config1]\r\nfire_time=2\r\n",
         {}},
        {"LF line ends", "[A]\nk=1\n", {{"A", "k", "2"}, {"A", "j", "3"}}, "[A]\nk=2\nj=3\n", "[A]\r\nk=2\r\nj=3\r\n"},
        {"comments and blank lines",
         "; top\r\n[A]\r\n; about k\r\nk=1\r\n\r\n[B]\r\nx=1\r\n",
         {{"A", "j", "2"}, {"A", "k", "5"}},
         "; top\r\n[A]\r\n; about k\r\nk=5\r\nj=2\r\n\r\n[B]\r\nx=1\r\n",
         "; top\r\n[A]\r\n; about k\r\nk=5\r\nj=2\r\n[B]\r\nx=1\r\n"},
        {"a new key where blank lines end the section",
         "[A]\r\nk=1\r\n\r\n\r\n[B]\r\n",
         {{"A", "j", "2"}},
         "[A]\r\nk=1\r\nj=2\r\n\r\n\r\n[B]\r\n",
         "[A]\r\nk=1\r\nj=2\r\n[B]\r\n"},
        {"no line end at the end", "[A]\r\nk=1", {{"A", "j", "2"}}, "[A]\r\nk=1\r\nj=2\r\n", {}},
        {"duplicate sections", "[A]\r\nk=1\r\n[A]\r\nj=1\r\n", {{"A", "j", "2"}}, "[A]\r\nk=1\r\nj=2\r\n[A]\r\nj=1\r\n", {}},
        {"UTF-16LE", Utf16File("[A]\r\nk=1\r\n"), {{"A", "键", "中"}, {"A", "k", "2"}}, Utf16File("[A]\r\nk=2\r\n键=中\r\n"), {}},
        {"UTF-8 BOM", "\xEF\xBB\xBF[A]\r\nk=1\r\n", {{"A", "k", "2"}}, "\xEF\xBB\xBF[A]\r\nk=2\r\n", {}},
        {"the settings file's writes",
         {},
         {{"Init", "CurConfig", "1"},
          {"Config1", "DPI_LEVEL", "2"},
          {"Config1", "FIRE_TIME", "77"},
          {"Init", "Language", "0"},
          {"Config1", "DPI_LEVEL", "3"}},
         "[Init]\r\nCurConfig=1\r\nLanguage=0\r\n[Config1]\r\nDPI_LEVEL=3\r\nFIRE_TIME=77\r\n",
         {}},
        {"a whole macro",
         {},
         {{"Macros", "macroNum", "1"}, {"Macros", "0", kMacro}},
         "[Macros]\r\nmacroNum=1\r\n0=" + kMacro + "\r\n",
         {}},
    };
    Win32Folder folder;
    int n = 0;
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both names share the case's number, own0.ini beside system0.ini; n advances only on the
        // second name.
        const std::string own = folder.File("own" + std::to_string(n) + ".ini");
        const std::string system = folder.File("system" + std::to_string(n++) + ".ini");
        // Both copies start from the same bytes; with no starting file, each copy is created by
        // its first write.
        if (c.before) {
            ASSERT_TRUE(WriteBytes(own, *c.before) && WriteBytes(system, *c.before));
        }
        // Each write goes to both writers before the next, so their order stays the same: in the
        // settings case the second DPI_LEVEL write must replace 2 with 3 in place and leave a
        // single DPI_LEVEL line.
        for (const Write& w : c.writes) {
            ASSERT_TRUE(WriteIniString(own, w.section, w.key, w.value));
            // All four arguments, the path included, go through the UTF-16 call, so the Chinese
            // key and value of the UTF-16LE case reach the system as they are.
            ASSERT_TRUE(WritePrivateProfileStringW(WideFromUtf8(w.section).c_str(), WideFromUtf8(w.key).c_str(),
                                                   WideFromUtf8(w.value).c_str(), WideFromUtf8(system).c_str()));
        }
        // Whole files are compared as bytes, so line ends, blank lines, the byte-order mark and
        // the encoding all count.
        EXPECT_EQ(Shown(ReadBytes(own)), Shown(c.program));
        EXPECT_EQ(Shown(ReadBytes(system)), Shown(c.system.value_or(c.program)))
            << (c.system ? "the recorded difference changed" : "");
    }
}

}  // namespace ini_compare_test
}  // namespace zrv
