// Operating-system pointer settings that an apply changes.
#pragma once

namespace zrv {

class SystemSettings {
public:
    virtual ~SystemSettings() = default;
    // Probes: true when the setting can be read here.
    virtual bool GetPointerSpeed(int& speed) = 0;
    virtual void SetPointerSpeed(int speed) = 0;  // 1..20, 10 the default
    // The exit's speed: 10, or on desktops that keep the user's own value, that value as it
    // was before the first SetPointerSpeed (nothing when there was none).
    virtual void RestorePointerSpeed() { SetPointerSpeed(10); }
    virtual bool GetWheelScrollLines(int& lines) = 0;
    virtual void SetWheelScrollLines(int lines) = 0;
};

}  // namespace zrv
