#include "device/apply_record.h"

#include "config/settings.h"

namespace zrv {

Status ApplyProfile(const ProfileSettings& p, const ApplyContext& c, const ApplyRecord& record) {
    // The three settings writes are gathered and the file replaced once, at the place of
    // the last: nothing reads the file while the reports go out, and a level the
    // button-action thread stores meanwhile is overwritten there as before.
    SettingsWrite settings(record.configPath);
    settings.CurrentProfileNumber(record.curConfig);
    settings.Profile(kLastAppliedProfile, p);
    SendProfile(p, c);
    settings.Profile(record.curConfig, p);
    return settings.Commit();
}

}  // namespace zrv
