// A private headless GNOME Shell for the extension's tests: its own system and session buses,
// data and settings folders, and a mount namespace that hides systemd's seats from it (without
// systemd the Shell runs only when /run/systemd/seats is missing). Stopped with the object.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/e2e/session_bus.h"
#include "tests/support/temp_folder.h"

namespace zrv::e2e {

// The reason to skip when GNOME Shell or a tool it needs here is missing.
std::optional<std::string> MissingGnomeShell();

class PrivateGnomeShell {
public:
    // The extensions in the folder are installed for the session's user and enabled; desktop
    // entries (file name, text) go where the Shell's app tracker reads them.
    PrivateGnomeShell(const std::string& extensionFolder, const std::vector<std::pair<std::string, std::string>>& entries);
    // The buses run; the Shell starts only with Start(), so that a test can listen first.
    bool BusesStarted() const { return bus_.Started() && !systemBus_.empty(); }
    const std::string& SessionBus() const { return bus_.Address(); }
    bool Start();
    // The environment a Wayland client of this Shell starts with.
    std::vector<std::string> ClientEnvironment() const;

private:
    std::vector<std::string> Environment() const;

    test::TempFolder folder_{"zrv-gnome-shell"};
    PrivateSessionBus bus_;
    std::unique_ptr<ChildProcess> systemDaemon_;
    std::string systemBus_;
    std::unique_ptr<ChildProcess> shell_;
};

}  // namespace zrv::e2e
