// What a command line asks of the running window: the same steps as the clicks that do it.
#pragma once

#include <functional>
#include <string>

#include "app/command_line.h"
#include "app/profile_commands.h"
#include "core/result.h"
#include "ports/ui_thread.h"

namespace zrv {

struct CommandRunnerHooks {
    // ApplyProfile of the live profile; the failed settings write, if any.
    std::function<Status()> apply;
    std::function<void()> hideToTray;
    std::function<void()> showFromTray;
    std::function<void()> exit;
    // --app-profile NAME N: the rule changed in the file and in effect.
    std::function<Status(const std::string& program, int profile)> appProfile;
};

class CommandRunner {
public:
    CommandRunner(ProfileCommands& profiles, UiThread& ui, CommandRunnerHooks hooks);

    // The failure of the action, if any; nothing is said in the window.
    Status Run(const CommandLine& command);

private:
    Status ApplyAndRepaint();

    ProfileCommands& profiles_;
    UiThread& ui_;
    CommandRunnerHooks hooks_;
};

}  // namespace zrv
