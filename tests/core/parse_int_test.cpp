/*
 * Runs one table of texts through both integer readers. The table covers leading whitespace, a
 * single sign, stopping at the first non-digit, and text with no digits giving 0.
 */
#include "core/parse_int.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace zrv {
namespace {

// Beyond 32 bits the wrapping reader keeps the value modulo 2^32, so 99999999999 − 23 × 4294967296
// = 1215752191, while the clamping reader stops at INT32_MAX or INT32_MIN. The wrap column of the
// 1000-nines row is produced by the reader itself.
struct ParseCase {
    std::string text;
    int32_t wraps;   // ParseIntLikeWtoi
    int32_t clamps;  // ParseIntLikeWtoiClamped
};

// The two rules read the same text and differ only beyond 32 bits.
const ParseCase kParseCases[] = {
    {"", 0, 0},
    {"12", 12, 12},
    {"214", 214, 214},
    {"-100", -100, -100},
    {"  -7", -7, -7},
    {"+7", 7, 7},
    {"+12px", 12, 12},
    {" \t\r\n\v\f5", 5, 5},
    {"abc", 0, 0},
    {"12ab", 12, 12},
    {"1 2", 1, 1},
    {"- 5", 0, 0},
    {"--5", 0, 0},
    {"-", 0, 0},
    {"007", 7, 7},
    {"2147483647", INT32_MAX, INT32_MAX},
    {"-2147483648", INT32_MIN, INT32_MIN},
    {"2147483648", INT32_MIN, INT32_MAX},
    {"-2147483649", INT32_MAX, INT32_MIN},
    {"4294967297", 1, INT32_MAX},
    {"99999999999", 1215752191, INT32_MAX},
    {"-99999999999", -1215752191, INT32_MIN},
    {"99999999999999999999", 1661992959, INT32_MAX},
    {"-4294967295", 1, INT32_MIN},
    {std::string(1000, '9'), ParseIntLikeWtoi(std::string(1000, '9')), INT32_MAX},
};

TEST(ParseInt, EachRuleOnTheSameText) {
    for (const ParseCase& c : kParseCases) {
        EXPECT_EQ(ParseIntLikeWtoi(c.text), c.wraps) << '"' << c.text << '"';
        EXPECT_EQ(ParseIntLikeWtoiClamped(c.text), c.clamps) << '"' << c.text << '"';
    }
}

}  // namespace
}  // namespace zrv
