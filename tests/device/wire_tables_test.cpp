#include "device/wire_tables.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(WireTables, FunctionCodeMapsToTheMouseFunctionAndTheFollowingFlags) {
    struct Case {
        int32_t code;
        uint8_t mouseFunction;
        bool followsDpi;
        bool cyclesRate;
    };
    const Case cases[] = {
        {0, 0, false, false},     {1, 1, false, false},       {5, 5, false, false},       {6, 6, true, false},
        {7, 0, false, false},     {10, 0, false, false},      {11, 7, false, false},      {13, 9, false, false},
        {14, 10, false, true},    {15, 11, true, false},      {16, 12, true, false},      {17, 13, false, false},
        {18, 0, false, false},    {20, 0, false, false},      {21, 0, false, false},      {39, 0, false, false},
        {41, 0, false, false},    {52, 0, false, false},      {53, 0, false, false},      {1000, 0, false, false},
        {-1, 0xFF, false, false}, {-256, 0x00, false, false}, {-250, 0x06, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MouseFunctionCode(c.code), c.mouseFunction) << c.code;
        EXPECT_EQ(FollowsDpiLevel(c.code), c.followsDpi) << c.code;
        EXPECT_EQ(CyclesReportRate(c.code), c.cyclesRate) << c.code;
    }
}

TEST(WireTables, DpiAndLightingCodes) {
    const uint8_t codes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x09, 0x0B, 0x0D, 0x0E, 0x0F};
    for (uint8_t i = 0; i < 12; ++i) EXPECT_EQ(DpiCode(i), codes[i]) << int(i);
    EXPECT_EQ(DpiCode(12), 0);
    const uint8_t leds[] = {0, 3, 6, 7, 0, 0};
    for (uint8_t i = 0; i < 6; ++i) EXPECT_EQ(LedCode(i), leds[i]) << int(i);
}

TEST(WireTables, UiButtonsInTheMousesNumbering) {
    const uint8_t events[] = {0xF1, 0xF2, 0xF3, 0xF5, 0xF4, 0xF6};
    for (int i = 0; i < kButtonCount; ++i) EXPECT_EQ(ButtonEventCode(i), events[i]) << i;
}

// The device mapping follows the ranges: only the mouse's own functions reach it.
TEST(FunctionCodes, TheDeviceMappingFollowsTheRanges) {
    for (int32_t code = -5; code <= 300; ++code) {
        const uint8_t sent = MouseFunctionCode(code);
        switch (FunctionKindOf(code)) {
        case FunctionKind::None:
        case FunctionKind::MouseButton:
        case FunctionKind::DpiSwitch: EXPECT_EQ(sent, code) << code; break;
        case FunctionKind::BuiltIn: EXPECT_EQ(sent, code - kBuiltInCodeShift) << code; break;
        case FunctionKind::Unassigned: EXPECT_EQ(sent, code < 0 ? static_cast<uint8_t>(code) : 0) << code; break;
        default: EXPECT_EQ(sent, 0) << code; break;  // the computer acts; the mouse only reports
        }
        EXPECT_EQ(FollowsDpiLevel(code), IsDpiLevelCode(code)) << code;
        EXPECT_EQ(CyclesReportRate(code), code == kReportRateCode) << code;
    }
}

TEST(WireTables, TheConsumerTablesLastEntryIsReachedByNoCode) {
    EXPECT_EQ(ConsumerKeyOf(kLastConsumerKeyCode), static_cast<int>(ConsumerKeyTable.size()) - 2);
}

}  // namespace
}  // namespace zrv
