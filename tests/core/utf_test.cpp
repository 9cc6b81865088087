/*
 * Checks the UTF-8 and UTF-16 conversions against one table: Utf8ToUtf16 must give each row's
 * UTF-16, and RepairUtf8 must give the same text in UTF-8, checked by converting back and forth.
 * Other tests cover lone UTF-16 surrogates and AppendCodePoint, which writes a surrogate value as
 * its own three bytes.
 */
#include "core/utf.h"

#include <gtest/gtest.h>

#include <string>

namespace zrv {
namespace {

struct UtfCase {
    const char* name;
    std::string utf8;
    std::u16string utf16;  // what Utf8ToUtf16 gives
};

// Each bad byte becomes its own U+FFFD: the overlong "\xC0\xAF" gives two, and the cut-off
// "1\xE4\xB8" gives one for each leftover byte.
const UtfCase kUtfCases[] = {
    {"ASCII", "Macro 1", u"Macro 1"},
    {"two, three and four bytes", "\u00E9中\U0001F600", u"\u00E9中\U0001F600"},
    {"lone continuation byte",
     "a\x80"
     "b",
     u"a\uFFFDb"},
    {"bad lead bytes", "\xC0\xC1\xF5\xFF", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"overlong form", "\xC0\xAF", u"\uFFFD\uFFFD"},
    {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"cut short at the end", "1\xE4\xB8", u"1\uFFFD\uFFFD"},
    {"bad continuation moves one byte",
     "\xE4"
     "A",
     u"\uFFFDA"},
};

TEST(Utf, Utf8ToUtf16ReplacesEachBadByte) {
    for (const UtfCase& c : kUtfCases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16) << c.name;
}

TEST(Utf, RepairedUtf8IsTheSameTextAsUtf16) {
    for (const UtfCase& c : kUtfCases) {
        EXPECT_EQ(RepairUtf8(c.utf8), Utf16ToUtf8(c.utf16)) << c.name;
        EXPECT_EQ(Utf8ToUtf16(RepairUtf8(c.utf8)), c.utf16) << c.name;
    }
}

TEST(Utf, LoneSurrogatesOfUtf16BecomeReplacementCharacters) {
    EXPECT_EQ(Utf16ToUtf8(u"a\xD800"
                          u"b"),
              "a\uFFFDb");
    // A low surrogate first and a high one with nothing after it are each replaced on their own.
    EXPECT_EQ(Utf16ToUtf8(u"\xDC00\xD83D"), "\uFFFD\uFFFD");
    EXPECT_EQ(Utf16ToUtf8(u"\xD83D\xDE00"), "\U0001F600");
}

TEST(Utf, SurrogateCodePointKeepsItsOwnBytes) {
    std::string out;
    AppendCodePoint(out, 0xD800);
    EXPECT_EQ(out, "\xED\xA0\x80");
}

}  // namespace
}  // namespace zrv
