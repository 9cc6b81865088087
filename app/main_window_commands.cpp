// What a command line asks of the window: the same steps as the clicks that do it.
#include <filesystem>

#include "app/main_window.h"
#include "config/settings.h"

namespace zrv {

Status MainWindow::RunCommand(const CommandLine& command) {
    using Action = CommandLine::Action;
    switch (command.action) {
    case Action::Profile: {
        // The profile button, then Apply.
        state_.curConfig = command.profile;
        ProfileSettings profile;
        // The profile is filled from the stored slot before it becomes live.
        LoadProfile(state_.configPath, command.profile, false, state_.storedLanguage, profile);
        state_.profile.Set(profile);
        Status applied = Apply();
        // The repaint is asked for even when the apply failed, since the live profile has already
        // changed.
        desktop_.ui.RequestRepaint();
        return applied;
    }
    case Action::Import: {
        Expected<ProfileSettings> imported = ImportProfile(command.file, kExchangeProfile);
        // A refused or unreadable file returns before anything is touched: the live profile and
        // the mouse stay as they were.
        if (!imported) return imported.error();
        state_.profile.Set(*imported);
        Status applied = Apply();
        desktop_.ui.RequestRepaint();
        return applied;
    }
    // The live profile goes to the exchange section as it stands, applied or not.
    case Action::Export: return SaveProfile(command.file, kExchangeProfile, state_.profile.Get());
    case Action::Hide: HideToTray(); return {};
    case Action::Quit: ExitSequence(); return {};
    case Action::Start:
    case Action::Show: ShowFromTray(); return {};
    // These have nothing for the window to do.
    case Action::List:
    case Action::Version:
    case Action::Help: return {};
    }
    return {};
}

}  // namespace zrv
