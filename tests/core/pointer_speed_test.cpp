/*
 * Tests the mapping, both ways, between whole pointer speeds 1–20 and accelerations on the -1..1
 * scale, and the text form in which an acceleration is written and read back.
 */
#include "core/pointer_speed.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace zrv {
namespace {

TEST(PointerSpeedTest, EverySpeedComesBackFromItsAcceleration) {
    for (int speed = 1; speed <= 20; ++speed) EXPECT_EQ(PointerSpeedOfAccel(AccelOfPointerSpeed(speed)), speed);
}

TEST(PointerSpeedTest, AccelerationsRoundToTheNearestSpeed) {
    struct Case {
        double accel;
        int speed;
    };
    // GNOME and KDE store any value of -1..1; each side of 0 has its own step.
    const Case cases[] = {{0.0, 10},  {-1.0, 1},  {1.0, 20}, {-0.05, 10}, {-0.06, 9},
                          {0.04, 10}, {0.06, 11}, {-3.0, 1}, {7.5, 20},   {NAN, 10}};
    // Speed 1 is -1, 10 is 0 and 20 is 1, so if the steps are even a step is about 0.111 below
    // zero and 0.1 above. That makes -0.05 under half a step, which stays 10, while -0.06 gives 9.
    // Values off the scale clamp to an end, and NaN gives 10.
    for (const Case& c : cases) EXPECT_EQ(PointerSpeedOfAccel(c.accel), c.speed) << c.accel;
}

TEST(PointerSpeedTest, AccelerationTextReadsBackExactly) {
    for (const double accel : {0.37, -2.0 / 9, 0.30000001192092896, -1.0, 1.0, 0.0})
        EXPECT_EQ(AccelOfText(AccelText(accel)), accel) << AccelText(accel);
    EXPECT_EQ(AccelText(0.37), "0.37");
}

TEST(PointerSpeedTest, OnlyAWholeAccelerationWithinTheScaleIsRead) {
    for (const char* text : {"", "x", "0.5x", " 0.5", "1.01", "-1.5", "nan", "inf", "0,5"})
        EXPECT_EQ(AccelOfText(text), std::nullopt) << text;
    EXPECT_EQ(AccelOfText("-0.25"), -0.25);
    EXPECT_EQ(AccelOfText("1"), 1.0);
}

}  // namespace
}  // namespace zrv
