// The parts that act on the program's state, each wired to the others and to the controller.
// Declared in the order they are made; they go in the reverse order.
#pragma once

#include "app/app_profile_switcher.h"
#include "app/command_runner.h"
#include "app/dispatch.h"
#include "app/function_menu.h"
#include "app/language_switch.h"
#include "app/led_preview.h"
#include "app/macro_editor.h"
#include "app/macro_exchange.h"
#include "app/macro_recorder.h"
#include "app/profile_applier.h"
#include "app/profile_commands.h"
#include "app/program_state.h"
#include "app/system_menu.h"
#include "app/tray_icon.h"
#include "ports/autostart.h"
#include "ports/clock.h"
#include "ports/desktop.h"
#include "ports/system_settings.h"
#include "skin/skin_image.h"

namespace zrv {

class ProgramController;

struct ProgramParts {
    // The wiring: which part gets which state, port and neighbour, and what each one's hooks
    // call on the controller.
    ProgramParts(ProgramController& controller, ProgramState& state, SystemSettings& os, Desktop desktop, Clock& clock,
                 Autostart& autostart, const ImageSource* images);
    ProgramParts(const ProgramParts&) = delete;
    ProgramParts& operator=(const ProgramParts&) = delete;

    LedPreview preview;
    MacroEditor editor;
    MacroRecorder recorder;
    MacroExchange exchange;
    LanguageSwitch languages;
    TrayIcon tray;
    ProfileApplier applier;
    AppProfileSwitcher appProfiles;
    ProfileCommands profiles;
    FunctionMenu functionMenu;
    SystemMenu systemMenu;
    CommandRunner commands;
    Dispatcher dispatcher;
};

}  // namespace zrv
