// Sending a profile to the mouse and the operating system, and the end of the link. What the
// settings file keeps of an apply is device/apply_record.h's.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>

#include "config/profile.h"
#include "device/device_link.h"
#include "ports/system_settings.h"

namespace zrv {

// What the mouse was last told; read by the button-action thread and the painting.
struct AppliedState {
    std::atomic<uint8_t> ledMode{0};
    std::array<std::atomic<uint8_t>, kDpiLevelCount> dpiCode{};
    std::array<std::atomic<bool>, kButtonCount> reportsDpiLevel{};
    std::array<std::atomic<bool>, kButtonCount> cyclesReportRate{};
};

struct ApplyContext {
    DeviceLink& link;
    SystemSettings& os;
    AppliedState& applied;
    std::function<void()> repaint;
};

// The 13 reports and the pointer speed and wheel lines, in the apply's order; nothing is
// written.
void SendProfile(const ProfileSettings& profile, const ApplyContext& context);
// HostExit when the write handle is open, the link closed, then the pointer speed back
// (RestorePointerSpeed). The device threads must have ended.
void ShutdownLink(DeviceLink& link, SystemSettings& os);

}  // namespace zrv
