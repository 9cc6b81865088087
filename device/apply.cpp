/*
 * Pushes a profile to the mouse and the desktop, noting in AppliedState what each button and DPI
 * level was given so other threads read what the mouse now has. ShutdownLink ends the link and
 * restores the pointer speed.
 */
#include "device/apply.h"

#include "core/function_codes.h"
#include "core/index.h"
#include "device/protocol.h"
#include "device/wire_tables.h"

namespace zrv {

void SendProfile(const ProfileSettings& p, const ApplyContext& c) {
    for (int i = 0; i < kButtonCount; ++i) {
        At(c.applied.reportsDpiLevel, i) = IsDpiLevelCode(At(p.K, i));
        At(c.applied.cyclesReportRate, i) = CyclesReportRate(At(p.K, i));
        SetButtonFunction(c.link, At(DeviceButtonTable, i), MouseFunctionCode(At(p.K, i)));
    }
    SetWheelMode(c.link, p.WHEEL_STATUS);

    // Bit j is set for each enabled level, so levels 0 and 2 on give 0b101. Every level's report
    // carries that same mask.
    uint8_t mask = 0;
    for (int j = 0; j < kDpiLevelCount; ++j)
        if (At(p.DPI_SET_EN, j)) mask |= static_cast<uint8_t>(1u << j);
    for (int j = 0; j < kDpiLevelCount; ++j) {
        const uint8_t code = DpiCode(At(p.DPI_SET, j));
        At(c.applied.dpiCode, j) = code;
        SetDpiLevel(c.link, p.DPI_LEVEL, j, code, mask);
    }

    c.applied.ledMode = p.LED_STATUS;
    SetLighting(c.link, LedCode(p.LED_STATUS));
    if (c.repaint) c.repaint();

    // The desktop's speed and lines are changed only when their current value can first be read;
    // probe only receives that value.
    int probe = 20;
    if (c.os.GetPointerSpeed(probe)) c.os.SetPointerSpeed(PointerSpeed(p.DPI_SPEED));
    probe = 0;
    if (c.os.GetWheelScrollLines(probe)) c.os.SetWheelScrollLines(ScrollLines(p.WHEEL_SPEED));

    SetFireInterval(c.link, p.FIRE_TIME);
}

void ShutdownLink(DeviceLink& link, SystemSettings& os) {
    if (link.writeHandle.load()) HostExit(link);
    // HostExit is the last word: the handles close, so nothing later reaches the mouse.
    link.writeHandle = nullptr;
    link.readHandle = nullptr;
    link.connected = false;
    int probe = 20;
    if (os.GetPointerSpeed(probe)) os.RestorePointerSpeed();
}

}  // namespace zrv
