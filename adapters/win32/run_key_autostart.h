// The opt-in start at login on Windows: a value of the user's Run key that starts the program
// in the tray. Present means on.
#pragma once

#include <string>

#include "ports/autostart.h"

namespace zrv {

// The Run key's value for that executable: its quoted path and --hide.
std::string RunCommandOf(const std::string& executable);

class RunKeyAutostart : public Autostart {
public:
    // key: below HKEY_CURRENT_USER, the Run key unless a test gives its own.
    explicit RunKeyAutostart(std::string executable, std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    bool Enabled() const override;
    Status Set(bool on) override;

private:
    std::string executable_;
    std::string key_;
};

}  // namespace zrv
