// What the settings file keeps of an apply: the current profile's number, the last applied
// copy and the profile's own slot, written around the reports the apply sends.
#pragma once

#include <cstdint>
#include <string>

#include "config/profile.h"
#include "core/result.h"
#include "device/apply.h"

namespace zrv {

struct ApplyRecord {
    std::string configPath;
    int32_t curConfig = 0;
};

// The 13 reports, the pointer speed and wheel lines, and the settings writes, in order.
// The settings file is replaced once, after the reports; its failure is returned (and logged).
Status ApplyProfile(const ProfileSettings& profile, const ApplyContext& context, const ApplyRecord& record);

}  // namespace zrv
