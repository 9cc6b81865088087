// Applying a profile to the mouse and the operating system, and the end of the link.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "config/profile.h"
#include "core/result.h"
#include "device/device_link.h"
#include "ports/system_settings.h"

namespace zrv {

// What the mouse was last told; read by the button-action thread and the painting.
struct AppliedState {
    std::atomic<uint8_t> ledMode{0};
    std::array<std::atomic<uint8_t>, 4> dpiCode{};
    std::array<std::atomic<bool>, 6> reportsDpiLevel{};
    std::array<std::atomic<bool>, 6> cyclesReportRate{};
};

struct ApplyContext {
    DeviceLink& link;
    SystemSettings& os;
    AppliedState& applied;
    std::string configPath;
    int32_t curConfig = 0;
    std::function<void()> repaint;
};

// The 13 reports and the pointer speed and wheel lines, in the apply's order; nothing is
// written.
void SendProfile(const ProfileSettings& profile, const ApplyContext& context);
// The 13 reports, the pointer speed and wheel lines, and the settings writes, in order.
// The settings file is replaced once, after the reports; its failure is returned (and logged).
Status ApplyProfile(const ProfileSettings& profile, const ApplyContext& context);
// HostExit when the write handle is open, the link closed, then the pointer speed back
// (RestorePointerSpeed). The device threads must have ended.
void ShutdownLink(DeviceLink& link, SystemSettings& os);

}  // namespace zrv
