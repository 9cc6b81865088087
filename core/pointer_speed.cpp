/*
 * Converts pointer speeds to accelerations and back, with one straight line on each side of speed
 * 10, and turns an acceleration into text and back.
 */
#include "core/pointer_speed.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace zrv {

double AccelOfPointerSpeed(int speed) {
    const int s = std::clamp(speed, 1, 20);
    // Speed 1 gives -1, 10 gives 0 and 20 gives 1; speed 5 gives -5/9.
    return s <= 10 ? (s - 10) / 9.0 : (s - 10) / 10.0;
}

int PointerSpeedOfAccel(double accel) {
    if (std::isnan(accel)) return kDefaultPointerSpeed;
    const double a = std::clamp(accel, -1.0, 1.0);
    // The inverse rounded to the nearest speed: acceleration 0.25 gives 12.5, which lround takes
    // to 13.
    return static_cast<int>(std::lround(a <= 0 ? 10 + 9 * a : 10 + 10 * a));
}

std::string AccelText(double accel) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, accel).ptr;
    return std::string(text, end);
}

std::optional<double> AccelOfText(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The negated range test also turns away a parsed "nan".
    if (error != std::errc() || end != text.data() + text.size() || !(value >= -1.0 && value <= 1.0)) return std::nullopt;
    return value;
}

}  // namespace zrv
