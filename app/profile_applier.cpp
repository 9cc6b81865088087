#include "app/profile_applier.h"

#include "device/apply_record.h"

namespace zrv {

ProfileApplier::ProfileApplier(DeviceState& device, const LiveProfile& profile, SystemSettings& os, UiThread& ui,
                               std::string configPath, std::function<void(const std::string&)> leftAlone)
    : device_(device),
      profile_(profile),
      os_(os),
      ui_(ui),
      configPath_(std::move(configPath)),
      leftAlone_(std::move(leftAlone)) {}

void ProfileApplier::TellLeftAlone() {
    if (toldLeftAlone_ || !leftAlone_) return;
    const std::string file = os_.LeftAloneFile();
    if (file.empty()) return;
    toldLeftAlone_ = true;
    leftAlone_(file);
}

Status ProfileApplier::Apply() {
    if (stopped_) return MakeError("the program is ending");
    ApplyContext context{device_.link, os_, device_.applied, [this] { ui_.RequestRepaint(); }};
    lastApplied_ = profile_.Get();
    Status written = ApplyProfile(*lastApplied_, context, {configPath_, device_.curConfig});  // a failed settings write is logged
    TellLeftAlone();
    return written;
}

// Resending the live profile would also store edits the user never applied. The level
// is the live one: only the mouse changes it, so it is what the mouse was last at.
void ProfileApplier::ResendLastApplied() {
    if (!lastApplied_ || stopped_) return;
    ProfileSettings profile = *lastApplied_;
    profile.DPI_LEVEL = profile_.Get().DPI_LEVEL;
    SendProfile(profile, {device_.link, os_, device_.applied, [this] { ui_.RequestRepaint(); }});
    TellLeftAlone();
}

void ProfileApplier::SendInstead(const ProfileSettings& profile) {
    if (stopped_) return;
    SendProfile(profile, {device_.link, os_, device_.applied, [this] { ui_.RequestRepaint(); }});
    TellLeftAlone();
}

}  // namespace zrv
