// A desktop panel on a private session bus: a StatusNotifier watcher and host (a helper
// process) that draws the items' menus itself.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "session_bus.h"
#include "tests/support/test_paths.h"

namespace zrv::e2e {

// The reason to skip when the helper or dbus-daemon is missing.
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
