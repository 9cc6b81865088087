// Pointer speed on KDE Plasma. On Wayland KWin owns the input devices: the mouse's
// acceleration goes through KWin's D-Bus interface, which applies it and keeps it in the
// mouse's entry of kcminputrc. On X11 Plasma reads [Mouse] of kcminputrc at login and when
// a mouse is plugged in; the running X server is changed through the X11 settings.
// The wheel's scroll lines are kdeglobals' WheelScrollLines in both (the X11 settings'
// part).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/pointer_speed.h"
#include "ports/system_settings.h"

namespace zrv {

enum class KdeSession { X11, Wayland };

// $XDG_CONFIG_HOME/kcminputrc, or ~/.config/kcminputrc; empty when neither folder is known.
std::string KcmInputPath();

class KdeSystemSettings : public SystemSettings {
public:
    // x11: the X server's pointer (X11 sessions) and the scroll lines. busAddress: the
    // session bus when empty. vendor, product: the mouse whose KWin devices are set.
    KdeSystemSettings(KdeSession session, SystemSettings& x11, uint16_t vendor, uint16_t product, std::string busAddress = {});
    ~KdeSystemSettings() override;

    bool GetPointerSpeed(int& speed) override;
    void SetPointerSpeed(int speed) override;
    // DesktopRestore puts the user's own values back; bare, the default.
    void RestorePointerSpeed() override { SetPointerSpeed(kDefaultPointerSpeed); }
    bool GetWheelScrollLines(int& lines) override { return x11_.GetWheelScrollLines(lines); }
    void SetWheelScrollLines(int lines) override { x11_.SetWheelScrollLines(lines); }
    // Pointer: each of the mouse's KWin devices by name (Wayland), or kcminputrc's text (X11,
    // "" when the key is absent), which also sets the X server to the nearest speed. Wheel:
    // the X11 settings' part.
    DesktopValues UserValues(DesktopPart part) override;
    void PutBackUserValues(DesktopPart part, const DesktopValues& values) override;
    // Writes no file of its own.
    std::string LeftAloneFile() const override { return {}; }

private:
    struct Bus;
    Bus* OpenBus();
    void SetAccel(double accel);

    KdeSession session_;
    SystemSettings& x11_;
    uint16_t vendor_;
    uint16_t product_;
    std::string busAddress_;
    std::unique_ptr<Bus> bus_;
};

}  // namespace zrv
