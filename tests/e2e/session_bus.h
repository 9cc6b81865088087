// A session bus of the test's own, and the desktop panel (a StatusNotifier watcher and host
// that draws the items' menus itself) on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "child_process.h"
#include "tests/support/test_paths.h"

namespace zrv::e2e {

// Stopped with the object.
class PrivateSessionBus {
public:
    PrivateSessionBus()
        : daemon_("/usr/bin/dbus-daemon", {"--session", "--nofork", "--print-address=1"}, EnvironmentWith({}), "/") {
        if (const auto address = daemon_.WaitForFirstLine(kTimeout)) address_ = *address;
    }
    bool Started() const { return !address_.empty(); }
    std::string Variable() const { return "DBUS_SESSION_BUS_ADDRESS=" + address_; }

private:
    ChildProcess daemon_;
    std::string address_;
};

// The reason to skip when the panel helper or dbus-daemon is missing.
inline std::optional<std::string> MissingPanel() {
    if (!std::filesystem::exists(zrv::test::BinDir() + "/zrv_status_notifier_host")) return "built without QtDBus";
    if (!std::filesystem::exists("/usr/bin/dbus-daemon")) return "/usr/bin/dbus-daemon missing: install it (scripts/deps.sh)";
    return std::nullopt;
}

// The panel, its lines as the helper prints them, ready for commands.
inline std::unique_ptr<ChildProcess> StartPanel(const PrivateSessionBus& bus) {
    auto panel = std::make_unique<ChildProcess>(zrv::test::BinDir() + "/zrv_status_notifier_host", std::vector<std::string>{},
                                                EnvironmentWith({bus.Variable()}), "/");
    EXPECT_TRUE(panel->WaitForLine("READY", kTimeout));
    return panel;
}

}  // namespace zrv::e2e
