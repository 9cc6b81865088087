/*
 * Pins down how a 32-bit function code splits into kinds and how codes in the ranged kinds map to
 * zero-based entries. Each range is tested at its edges and just outside them, and each failing
 * row is reported by its code or label.
 */
#include "core/function_codes.h"

#include <gtest/gtest.h>

#include <climits>

#include "macro/macro_table.h"

namespace zrv {
namespace {

TEST(FunctionCodes, KindOfEachBoundary) {
    struct Case {
        int32_t code;
        FunctionKind kind;
    };
    // As asserted: negative codes are unassigned, 0 is none, 1–5 are buttons, 6 is the DPI switch
    // and 11–17 are built-in. Then 21–30 are consumer keys, 31–38 presets and 41–52 user macros,
    // with 39 and 40 single codes. The gaps 7–10 and 18–20, and everything from 53 up, are
    // unassigned.
    const Case cases[] = {
        {INT32_MIN, FunctionKind::Unassigned}, {-1, FunctionKind::Unassigned},  {0, FunctionKind::None},
        {1, FunctionKind::MouseButton},        {5, FunctionKind::MouseButton},  {6, FunctionKind::DpiSwitch},
        {7, FunctionKind::Unassigned},         {10, FunctionKind::Unassigned},  {11, FunctionKind::BuiltIn},
        {17, FunctionKind::BuiltIn},           {18, FunctionKind::Unassigned},  {20, FunctionKind::Unassigned},
        {21, FunctionKind::ConsumerKey},       {30, FunctionKind::ConsumerKey}, {31, FunctionKind::PresetMacro},
        {38, FunctionKind::PresetMacro},       {39, FunctionKind::Calculator},  {40, FunctionKind::Terminal},
        {41, FunctionKind::UserMacro},         {52, FunctionKind::UserMacro},   {53, FunctionKind::Unassigned},
        {INT32_MAX, FunctionKind::Unassigned},
    };
    for (const Case& c : cases) EXPECT_EQ(FunctionKindOf(c.code), c.kind) << c.code;
}

TEST(FunctionCodes, UserMacroCodesAreTheTwelveFrom41) {
    for (int32_t code : {40, 53, 0, -41}) EXPECT_FALSE(IsUserMacroCode(code)) << code;
    EXPECT_TRUE(IsUserMacroCode(41));
    EXPECT_TRUE(IsUserMacroCode(52));
    // Ties the width of the 41–52 range to the slot count of the macro table, so changing either
    // one alone fails here.
    EXPECT_EQ(kUserMacroCount, kUserMacroSlots);
}

TEST(FunctionCodes, EntriesOfTheRangesCountFromZero) {
    struct Case {
        const char* name;
        int actual;
        int expected;
    };
    // Each index is the code minus the first code of its range, for example 52 − 41 = 11 and 38 −
    // 31 = 7.
    const Case cases[] = {
        {"user macro of 41", UserMacroSlotOf(41), 0},     {"user macro of 52", UserMacroSlotOf(52), 11},
        {"code of user macro 0", UserMacroCodeOf(0), 41}, {"code of user macro 11", UserMacroCodeOf(11), 52},
        {"preset of 31", PresetMacroOf(31), 0},           {"preset of 38", PresetMacroOf(38), 7},
        {"consumer key of 21", ConsumerKeyOf(21), 0},     {"consumer key of 30", ConsumerKeyOf(30), 9},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// The DPI switch and the mouse's two further DPI-level functions; the report-rate switch
// between them is not one.
TEST(FunctionCodes, DpiLevelCodes) {
    for (int32_t code : {6, 15, 16}) EXPECT_TRUE(IsDpiLevelCode(code)) << code;
    for (int32_t code : {-6, 0, 5, 7, 11, 14, 17, 46}) EXPECT_FALSE(IsDpiLevelCode(code)) << code;
}

}  // namespace
}  // namespace zrv
