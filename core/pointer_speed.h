// The pointer speed 1..20 (10 the default) on the desktops' acceleration scale -1..1, which
// libinput, GNOME and KDE share: linear on each side of 10.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zrv {

inline constexpr int kDefaultPointerSpeed = 10;

// Speeds outside 1..20 count as the nearest end.
double AccelOfPointerSpeed(int speed);
// The nearest speed of an acceleration; values outside -1..1 count as the nearest end.
int PointerSpeedOfAccel(double accel);

// An acceleration as the shortest text that reads back as the same double.
std::string AccelText(double accel);
// The whole text as an acceleration within -1..1; nullopt for anything else.
std::optional<double> AccelOfText(std::string_view text);

}  // namespace zrv
