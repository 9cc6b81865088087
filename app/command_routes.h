// Where each command of the command line is carried out: by the starting process alone, by
// the running program, or, when none runs yet, on the files or by the program it starts.
#pragma once

#include <array>
#include <cstddef>

#include "app/command_line.h"

namespace zrv {

// What a command does when no program runs yet.
enum class FirstRun {
    AnsweredAlone,  // help, version, the lists: the starting process answers; never sent to a running program
    Nothing,        // nothing to end
    OnFiles,        // done on the settings or rules file, without a window
    Shown,          // the program starts with its window
    InTray,         // the program starts in the tray
    ActsInTray,     // the program starts in the tray and carries the command out
};

struct CommandRoute {
    CommandLine::Action action;
    FirstRun firstRun;
    bool waitsForMouse;      // a running program refuses it until its window has started on the mouse
    bool failsWithoutMouse;  // the start it makes, finding no mouse, ends with the failure's exit status
};

// In the order of CommandLine::Action.
inline constexpr std::array<CommandRoute, 12> kCommandRoutes{{
    {CommandLine::Action::Start, FirstRun::Shown, true, false},
    {CommandLine::Action::Profile, FirstRun::ActsInTray, true, true},
    {CommandLine::Action::Show, FirstRun::Shown, true, true},
    {CommandLine::Action::Hide, FirstRun::InTray, true, true},
    {CommandLine::Action::Quit, FirstRun::Nothing, false, false},
    {CommandLine::Action::Export, FirstRun::OnFiles, true, false},
    {CommandLine::Action::Import, FirstRun::ActsInTray, true, true},
    {CommandLine::Action::List, FirstRun::AnsweredAlone, true, false},
    {CommandLine::Action::Version, FirstRun::AnsweredAlone, true, false},
    {CommandLine::Action::Help, FirstRun::AnsweredAlone, true, false},
    {CommandLine::Action::AppProfile, FirstRun::OnFiles, true, false},
    {CommandLine::Action::AppProfiles, FirstRun::AnsweredAlone, true, false},
}};

static_assert([] {
    for (size_t i = 0; i < kCommandRoutes.size(); ++i)
        if (static_cast<size_t>(kCommandRoutes[i].action) != i) return false;
    return static_cast<size_t>(CommandLine::Action::AppProfiles) + 1 == kCommandRoutes.size();
}());

constexpr const CommandRoute& RouteOf(CommandLine::Action action) { return kCommandRoutes[static_cast<size_t>(action)]; }

}  // namespace zrv
