/*
 * Carries out, in the running window, a command sent by a later start, using the same calls the
 * clicks make. Choosing a profile or importing one is followed by apply and a repaint; export,
 * tray, exit and app-rule commands go straight to their part. An unset hook does nothing and
 * counts as success.
 */
#include "app/command_runner.h"

#include "app/command_routes.h"

namespace zrv {

CommandRunner::CommandRunner(ProfileCommands& profiles, UiThread& ui, CommandRunnerHooks hooks)
    : profiles_(profiles), ui_(ui), hooks_(std::move(hooks)) {}

// The repaint happens even when apply fails, since Choose or the import has already changed what
// the window shows.
Status CommandRunner::ApplyAndRepaint() {
    Status applied = hooks_.apply ? hooks_.apply() : Status();
    ui_.RequestRepaint();
    return applied;
}

Status CommandRunner::Run(const CommandLine& command) {
    using Action = CommandLine::Action;
    auto call = [](const std::function<void()>& hook) {
        if (hook) hook();
    };
    // Answered by the starting process; a running program has nothing to do for them.
    if (RouteOf(command.action).firstRun == FirstRun::AnsweredAlone) return {};
    switch (command.action) {
    case Action::Profile:
        // The profile button, then Apply.
        profiles_.Choose(command.profile);
        return ApplyAndRepaint();
    case Action::Import:
        // A failed import returns before apply is called.
        if (Status imported = profiles_.ImportFile(command.file); !imported) return imported;
        return ApplyAndRepaint();
    case Action::Export: return profiles_.ExportFile(command.file);
    case Action::Hide: call(hooks_.hideToTray); return {};
    case Action::Quit: call(hooks_.exit); return {};
    case Action::Start:
    case Action::Show: call(hooks_.showFromTray); return {};
    case Action::AppProfile: return hooks_.appProfile ? hooks_.appProfile(command.program, command.profile) : Status();
    default: return {};
    }
}

}  // namespace zrv
