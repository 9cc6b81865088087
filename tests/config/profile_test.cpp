/*
 * Checks the DPI table, whose entries pair an index with a DPI value and a device code, and the
 * reverse lookup from code to DPI. It also checks the pointer speed and scroll line tables of the
 * operating system.
 */
#include "config/profile.h"

#include <gtest/gtest.h>

namespace zrv {
namespace {

TEST(Profile, DpiCodesAndValues) {
    struct Case {
        uint8_t index;
        int dpi;
        uint8_t code;
    };
    const Case cases[] = {{0, 200, 0x01},  {4, 1000, 0x05}, {6, 1600, 0x07},  {7, 2000, 0x09},
                          {8, 2400, 0x0B}, {9, 3200, 0x0D}, {10, 4000, 0x0E}, {11, 4800, 0x0F}};
    for (const Case& c : cases) {
        EXPECT_EQ(DpiValue(c.index), c.dpi) << int(c.index);
        EXPECT_EQ(DpiTable[c.index].code, c.code) << int(c.index);
        EXPECT_EQ(DpiValueOfCode(c.code), c.dpi) << int(c.code);
    }
    // Codes never sent, and none applied yet, show as 200.
    for (const uint8_t code : std::initializer_list<uint8_t>{0x00, 0x08, 0x0A, 0x0C, 0x10, 0xFF})
        EXPECT_EQ(DpiValueOfCode(code), 200) << int(code);
}

TEST(Profile, OperatingSystemTables) {
    const int speeds[] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18};
    for (uint8_t i = 0; i < 10; ++i) EXPECT_EQ(PointerSpeed(i), speeds[i]) << int(i);
    // Indices past the last entry give its value, 18.
    for (const uint8_t i : std::initializer_list<uint8_t>{10, 100, 255}) EXPECT_EQ(PointerSpeed(i), 18) << int(i);
    // Scroll lines are the index plus one, so 0 gives 1 and 9 gives 10.
    EXPECT_EQ(ScrollLines(0), 1);
    EXPECT_EQ(ScrollLines(9), 10);
    // 255 + 1 wraps to 0 in eight bits.
    EXPECT_EQ(ScrollLines(255), 0);  // computed in 8 bits
}

}  // namespace
}  // namespace zrv
