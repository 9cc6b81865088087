// Pointer speed through X11 (libinput acceleration, or the core pointer control), and
// wheel scroll lines where the desktop keeps such a setting (KDE Plasma).
#pragma once

#include <string>

#include "core/pointer_speed.h"
#include "ports/system_settings.h"

namespace zrv {

// Speed 1..20 (10 the default) onto libinput's acceleration -1..1, linear on each side of 10.
double LibinputAccelOfSpeed(int speed);

// The file that holds KDE's WheelScrollLines: $XDG_CONFIG_HOME/kdeglobals, or
// ~/.config/kdeglobals; empty when neither folder is known.
std::string KdeGlobalsPath();

class X11SystemSettings : public SystemSettings {
public:
    bool GetPointerSpeed(int& speed) override;
    void SetPointerSpeed(int speed) override;
    // DesktopRestore puts the user's own values back; bare, the default.
    void RestorePointerSpeed() override { SetPointerSpeed(kDefaultPointerSpeed); }
    bool GetWheelScrollLines(int& lines) override;
    void SetWheelScrollLines(int lines) override;
    // Pointer: the core pointer's acceleration (numerator, denominator, threshold) and each
    // libinput device's "libinput Accel Speed" by its name. Wheel: kdeglobals'
    // WheelScrollLines ("" when the key is absent, KDE's 3).
    DesktopValues UserValues(DesktopPart part) override;
    void PutBackUserValues(DesktopPart part, const DesktopValues& values) override;
    // Writes no file of its own.
    std::string LeftAloneFile() const override { return {}; }
};

}  // namespace zrv
