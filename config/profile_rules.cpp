/*
 * Edits the live record under the profile rules. Each editor first checks its button, level or
 * cell index and does nothing (or returns false) when it is out of range. It then changes only the
 * fields it names. The fire-time helpers turn slider positions and steps into values within
 * 0..kMaxFireTime.
 */
#include "config/profile_rules.h"

#include <algorithm>
#include "core/index.h"

namespace zrv {

namespace {

bool ValidButton(int button) { return button >= 0 && button < kButtonCount; }
bool ValidLevel(int level) { return level >= 0 && level < kDpiLevelCount; }

}  // namespace

bool HasPrimaryClick(const ProfileSettings& profile) {
    return std::find(profile.K.begin(), profile.K.end(), kPrimaryClickCode) != profile.K.end();
}

void SetButtonFunctionKeepingPrimary(ProfileSettings& profile, int button, int32_t code) {
    if (!ValidButton(button)) return;
    At(profile.K, button) = code;
    if (HasPrimaryClick(profile)) return;
    // The button after the edited one gets the primary click back. Button 5 has no next button, so
    // clearing the only primary click on K[5] puts it straight back on K[5].
    const int keeper = button < kButtonCount - 1 ? button + 1 : button;
    At(profile.K, keeper) = kPrimaryClickCode;
}

bool NeedsPrimaryClickWarning(const ProfileSettings& profile, int button) {
    ProfileSettings others = profile;
    // Blanking the edited button on a copy asks whether any other button keeps the primary click;
    // an out-of-range button leaves all six to be checked.
    if (ValidButton(button)) At(others.K, button) = kNoFunctionCode;
    return !HasPrimaryClick(others);
}

void ToggleDpiLevelEnabled(ProfileSettings& profile, int level) {
    if (!ValidLevel(level)) return;
    if (!At(profile.DPI_SET_EN, level)) {
        At(profile.DPI_SET_EN, level) = 1;
        return;
    }
    At(profile.DPI_SET_EN, level) = 0;
    if (level != profile.DPI_LEVEL) return;
    // Tries the other levels cyclically from level + 1. For example, disabling current level 3
    // while level 0 is enabled moves DPI_LEVEL to 0.
    for (int step = 1; step < kDpiLevelCount; ++step) {
        const int next = (level + step) % kDpiLevelCount;
        if (At(profile.DPI_SET_EN, next)) {
            profile.DPI_LEVEL = next;
            return;
        }
    }
    // No other level is enabled, so the level just disabled is turned back on.
    At(profile.DPI_SET_EN, level) = 1;
}

bool SelectDpiLevel(ProfileSettings& profile, int level) {
    if (!ValidLevel(level) || !At(profile.DPI_SET_EN, level)) return false;
    profile.DPI_LEVEL = level;
    return true;
}

void SetDpiFromGridCell(ProfileSettings& profile, int cell) {
    if (cell < 0 || cell >= kDpiLevelCount * kDpiGridColumns) return;
    At(profile.DPI_SET, cell / kDpiGridColumns) = static_cast<uint8_t>(cell % kDpiGridColumns);
}

int32_t FireTimeFromSlider(int32_t offset, int32_t width) {
    // The hit test keeps offset inside [0, width); clamping keeps a stray caller in range too.
    if (width <= 0) return 0;
    // Example: offset 150 on width 200 gives 150 * 300 / 200 = 225. The 64-bit product cannot
    // overflow for any int32 width.
    const uint64_t inside = static_cast<uint64_t>(std::clamp(offset, 0, width - 1));
    return static_cast<int32_t>(inside * kMaxFireTime / static_cast<uint64_t>(width));
}

int32_t StepFireTime(int32_t fireTime, int step) {
    // Widened to 64 bits so that a fireTime near the int32 maximum plus step cannot overflow
    // before the clamp.
    const int64_t next = static_cast<int64_t>(fireTime) + step;
    return static_cast<int32_t>(std::clamp<int64_t>(next, 0, kMaxFireTime));
}

}  // namespace zrv
