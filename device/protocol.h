// Feature report 7: one send operation per command. Each returns whether the report
// reached the mouse: false with no write interface open, and for a refused report, which
// is logged with the command's name.
#pragma once

#include <cstdint>

#include "device/device_link.h"
#include "device/feature_command.h"
#include "ports/clock.h"

namespace zrv {

bool SetDpiLevel(DeviceLink& link, int32_t currentLevel, int levelIndex, uint8_t dpiCode, uint8_t enableMask);
bool SetButtonFunction(DeviceLink& link, uint8_t mouseButton, uint8_t mouseFunction);
bool SetWheelMode(DeviceLink& link, int32_t wheelStatus);
bool SetFireInterval(DeviceLink& link, int32_t milliseconds);
bool SetLighting(DeviceLink& link, uint8_t lightingCode);
bool SendConsumerKey(DeviceLink& link, uint16_t usage);
bool HostExit(DeviceLink& link);

// Updates the held keys or buttons and sends PressKeys or PressButtons.
bool SendMacroEvent(DeviceLink& link, uint8_t code, uint8_t action);
// Releases every held button, then every held key, 10 ms apart.
bool ReleaseAll(DeviceLink& link, Clock& clock);

}  // namespace zrv
