// The mouse as the program holds it: the link, what was last applied, the hand-over between
// the device threads and the current profile's number.
#pragma once

#include <atomic>
#include <cstdint>

#include "device/apply.h"
#include "device/device_link.h"
#include "device/device_threads.h"

namespace zrv {

struct DeviceState {
    DeviceLink link;
    AppliedState applied;
    HandOver handOver;
    // CurConfig: 1..5, 0 when the settings file names none. The button-action thread reads it.
    std::atomic<int32_t> curConfig{0};
    // Set by the button-action thread while it plays a macro.
    std::atomic<bool> macroPlaying{false};
};

}  // namespace zrv
