// Pointer speed and wheel scroll lines through SystemParametersInfoW, stored in the user's
// profile as the system's own control panel stores them.
#pragma once

#include <string>

#include "core/pointer_speed.h"
#include "ports/system_settings.h"

namespace zrv {

class Win32SystemSettings : public SystemSettings {
public:
    bool GetPointerSpeed(int& speed) override;
    // The speed travels in the pointer argument itself, as the system reads it.
    void SetPointerSpeed(int speed) override;
    // DesktopRestore puts the user's own values back; bare, the default.
    void RestorePointerSpeed() override { SetPointerSpeed(kDefaultPointerSpeed); }
    bool GetWheelScrollLines(int& lines) override;
    void SetWheelScrollLines(int lines) override;
    // Pointer: "MouseSpeed" (1..20); wheel: "WheelScrollLines" (0..100, or the whole page).
    DesktopValues UserValues(DesktopPart part) override;
    void PutBackUserValues(DesktopPart part, const DesktopValues& values) override;
    // Writes no file of its own.
    std::string LeftAloneFile() const override { return {}; }
};

}  // namespace zrv
