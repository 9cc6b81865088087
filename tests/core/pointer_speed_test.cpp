#include "core/pointer_speed.h"

#include <gtest/gtest.h>

#include <cmath>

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
    for (const Case& c : cases) EXPECT_EQ(PointerSpeedOfAccel(c.accel), c.speed) << c.accel;
}

}  // namespace
}  // namespace zrv
