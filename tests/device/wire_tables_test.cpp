#include "device/wire_tables.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

// Codes 0..6 go as they are, the mouse's own 11..17 less 4, a negative code as its low
// byte; every other code leaves the mouse only reporting the press.
TEST(WireTables, FunctionCodeMapsToTheMouseFunction) {
    struct Case {
        int32_t code;
        uint8_t mouseFunction;
    };
    const Case cases[] = {
        {0, 0},   {1, 1},   {5, 5},   {6, 6},  {7, 0},  {10, 0},   {11, 7},    {13, 9},      {14, 10},
        {15, 11}, {16, 12}, {17, 13}, {18, 0}, {20, 0}, {21, 0},   {30, 0},    {31, 0},      {38, 0},
        {39, 0},  {40, 0},  {41, 0},  {52, 0}, {53, 0}, {1000, 0}, {-1, 0xFF}, {-256, 0x00}, {-250, 0x06},
    };
    for (const Case& c : cases) EXPECT_EQ(MouseFunctionCode(c.code), c.mouseFunction) << c.code;
}

TEST(WireTables, OnlyCode14CyclesTheReportRate) {
    EXPECT_TRUE(CyclesReportRate(14));
    for (int32_t code : {-14, 0, 6, 10, 13, 15, 16, 17, 24, 46}) EXPECT_FALSE(CyclesReportRate(code)) << code;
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

TEST(WireTables, ConsumerKeyCodesSendTheirUsages) {
    EXPECT_EQ(ConsumerKeyTable[static_cast<size_t>(ConsumerKeyOf(21))], 0x0223);  // AC Home
    EXPECT_EQ(ConsumerKeyTable[static_cast<size_t>(ConsumerKeyOf(28))], 0x00E2);  // Mute
    EXPECT_EQ(ConsumerKeyTable[static_cast<size_t>(ConsumerKeyOf(30))], 0x0192);  // AL Calculator
    // Stop, the eleventh entry, is reached by no code.
    EXPECT_EQ(ConsumerKeyTable.size(), 11u);
}

}  // namespace
}  // namespace zrv
