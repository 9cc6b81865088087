// Applying the live profile to the mouse and the pointer settings, and sending it again after
// a resume from sleep.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "app/device_state.h"
#include "config/live_profile.h"
#include "core/result.h"
#include "ports/system_settings.h"
#include "ports/ui_thread.h"

namespace zrv {

class ProfileApplier {
public:
    // leftAlone: told once, the first time the desktop's values were left unchanged (the file
    // the user's own could not be kept in).
    ProfileApplier(DeviceState& device, const LiveProfile& profile, SystemSettings& os, UiThread& ui, std::string configPath,
                   std::function<void(const std::string&)> leftAlone = {});

    // ApplyProfile of the live profile; the failed settings write, if any (already logged).
    Status Apply();
    // The mouse and the system settings get again what was last applied; nothing is
    // written, and unapplied edits stay in the window.
    void ResendLastApplied();
    // Sends a stored profile in place of the applied one (a program in front has a rule
    // for it); nothing is written and the applied one stays for ResendLastApplied.
    void SendInstead(const ProfileSettings& profile);
    // At the exit, before the pointer speed goes back: nothing is sent or written after it.
    void Stop() { stopped_ = true; }

private:
    void TellLeftAlone();

    DeviceState& device_;
    const LiveProfile& profile_;
    SystemSettings& os_;
    UiThread& ui_;
    std::string configPath_;
    // What the mouse was last told by an apply.
    std::optional<ProfileSettings> lastApplied_;
    bool stopped_ = false;
    std::function<void(const std::string&)> leftAlone_;
    bool toldLeftAlone_ = false;
};

}  // namespace zrv
