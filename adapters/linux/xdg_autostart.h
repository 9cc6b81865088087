// The opt-in XDG autostart entry: a desktop file in $XDG_CONFIG_HOME/autostart that starts
// the program in the tray when the user logs in. Present means on.
#pragma once

#include <string>
#include <string_view>

#include "core/result.h"
#include "ports/autostart.h"

namespace zrv {

// configHome/autostart/<app id>.desktop; empty when configHome is.
std::string AutostartPathOf(const std::string& configHome);
// One argument of a desktop file's Exec key, quoted and escaped where it needs it.
std::string DesktopExecArgument(std::string_view argument);
// The entry's text for that executable.
std::string AutostartEntry(const std::string& executable);

bool AutostartEnabled(const std::string& path);
// Writes (creating the folder) or removes the entry.
Status SetAutostart(const std::string& path, const std::string& executable, bool on);

// The entry of `executable` in configHome (ConfigHomeOf the environment; empty when unknown).
class XdgAutostart : public Autostart {
public:
    XdgAutostart(const std::string& configHome, std::string executable);
    bool Enabled() const override;
    Status Set(bool on) override;

private:
    std::string path_;
    std::string executable_;
};

}  // namespace zrv
