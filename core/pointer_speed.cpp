#include "core/pointer_speed.h"

#include <algorithm>
#include <cmath>

namespace zrv {

double AccelOfPointerSpeed(int speed) {
    const int s = std::clamp(speed, 1, 20);
    return s <= 10 ? (s - 10) / 9.0 : (s - 10) / 10.0;
}

int PointerSpeedOfAccel(double accel) {
    if (std::isnan(accel)) return kDefaultPointerSpeed;
    const double a = std::clamp(accel, -1.0, 1.0);
    return static_cast<int>(std::lround(a <= 0 ? 10 + 9 * a : 10 + 10 * a));
}

}  // namespace zrv
