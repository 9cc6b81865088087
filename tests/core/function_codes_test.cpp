#include "core/function_codes.h"

#include <gtest/gtest.h>

#include <climits>

#include "config/profile.h"
#include "config/profile_rules.h"
#include "macro/macro_table.h"

namespace zrv {
namespace {

TEST(FunctionCodes, RangesAreOrderedAndDisjoint) {
    for (size_t i = 0; i < std::size(kFunctionRanges); ++i) {
        EXPECT_LE(kFunctionRanges[i].first, kFunctionRanges[i].last) << i;
        if (i > 0) {
            EXPECT_LT(kFunctionRanges[i - 1].last, kFunctionRanges[i].first) << i;
        }
    }
}

TEST(FunctionCodes, EveryCodeBelongsToExactlyOneRangeAndTheHelpersAgree) {
    for (int32_t code = -300; code <= 300; ++code) {
        int holding = 0;
        for (const FunctionRange& range : kFunctionRanges) holding += code >= range.first && code <= range.last;
        ASSERT_LE(holding, 1) << code;
        const FunctionKind kind = FunctionKindOf(code);
        EXPECT_EQ(holding == 0, kind == FunctionKind::Unassigned) << code;
        EXPECT_EQ(IsUserMacroCode(code), kind == FunctionKind::UserMacro) << code;
        EXPECT_EQ(IsPresetMacroCode(code), kind == FunctionKind::PresetMacro) << code;
        EXPECT_EQ(IsConsumerKeyCode(code), kind == FunctionKind::ConsumerKey) << code;
        EXPECT_EQ(IsBuiltInCode(code), kind == FunctionKind::BuiltIn) << code;
    }
}

TEST(FunctionCodes, KindOfEachBoundary) {
    struct Case {
        int32_t code;
        FunctionKind kind;
    };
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

TEST(FunctionCodes, SlotsOfTheRangesCountFromZero) {
    EXPECT_EQ(kUserMacroCount, kUserMacroSlots);
    for (int slot = 0; slot < kUserMacroCount; ++slot) {
        EXPECT_TRUE(IsUserMacroCode(UserMacroCodeOf(slot))) << slot;
        EXPECT_EQ(UserMacroSlotOf(UserMacroCodeOf(slot)), slot);
    }
    EXPECT_EQ(UserMacroSlotOf(kLastUserMacroCode), kUserMacroSlots - 1);
    EXPECT_EQ(PresetMacroOf(kFirstPresetMacroCode), 0);
    EXPECT_EQ(PresetMacroOf(kLastPresetMacroCode), 7);
    EXPECT_EQ(kPresetFirstSlot + PresetMacroOf(kLastPresetMacroCode), 20);
    EXPECT_EQ(ConsumerKeyOf(kFirstConsumerKeyCode), 0);
}

}  // namespace
}  // namespace zrv
