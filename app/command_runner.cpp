#include "app/command_runner.h"

namespace zrv {

CommandRunner::CommandRunner(ProfileCommands& profiles, UiThread& ui, CommandRunnerHooks hooks)
    : profiles_(profiles), ui_(ui), hooks_(std::move(hooks)) {}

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
    switch (command.action) {
    case Action::Profile:
        // The profile button, then Apply.
        profiles_.Choose(command.profile);
        return ApplyAndRepaint();
    case Action::Import:
        if (Status imported = profiles_.ImportFile(command.file); !imported) return imported;
        return ApplyAndRepaint();
    case Action::Export: return profiles_.ExportFile(command.file);
    case Action::Hide: call(hooks_.hideToTray); return {};
    case Action::Quit: call(hooks_.exit); return {};
    case Action::Start:
    case Action::Show: call(hooks_.showFromTray); return {};
    case Action::AppProfile: return hooks_.appProfile ? hooks_.appProfile(command.program, command.profile) : Status();
    case Action::AppProfiles:
    case Action::List:
    case Action::Version:
    case Action::Help: return {};
    }
    return {};
}

}  // namespace zrv
