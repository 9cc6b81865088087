// ZRV_Vantix-sim: the same program on a simulated mouse. Standard input drives the mouse
// ("INPUT 06 F5 01 00 00 00 00 00", "UNPLUG"; end of input unplugs) and the tray menu
// ("TRAY CLICK 32800"), a running keyboard capture ("KEY down a") and the file dialogs
// ("FILE /tmp/m.dat", "FILE CANCEL"); standard output shows every effect, one line each.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "adapters/linux/fd_input_stream.h"
#include "programs/active_window_choice.h"
#include "programs/desktop_program.h"
#include "sim/printing_desktop.h"
#include "sim/sim_command_actions.h"
#include "sim/sim_hid.h"
#include "sim/sim_input.h"
#include "sim/sim_output.h"
#include "sim/sim_system_settings.h"

int main(int argc, char** argv) {
    // --unplugged is the simulation's own; the rest is the program's command line.
    bool unplugged = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--unplugged") == 0) unplugged = true;
        else argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;

    zrv::SimOutput out(stdout);
    zrv::SimHidSystem hid(out, !unplugged);
    zrv::SimSystemSettings os(out);
    std::unique_ptr<zrv::PrintingDesktop> printing;
    zrv::FdInputStream standardInput(STDIN_FILENO);
    std::unique_ptr<zrv::SimInputReader> input;

    zrv::ProgramHooks hooks;
    // A box no one can see is answered at once.
    hooks.desktop = [&](const zrv::Desktop& qt) {
        printing = std::make_unique<zrv::PrintingDesktop>(qt, out, isatty(STDIN_FILENO) != 0);
        return printing->AsDesktop();
    };
    hooks.started = [&](zrv::ProgramController&) {
        input = std::make_unique<zrv::SimInputReader>(standardInput, zrv::SimCommandActions(hid, *printing),
                                                      [&hid] { hid.Unplug(); });
    };
    hooks.stopping = [&] { input.reset(); };
    hooks.ended = [&] { out.Line("EXIT"); };
    // The window in front comes from the real desktop, as it would for the real program.
    const std::unique_ptr<zrv::ActiveWindowSource> activeWindow = zrv::ActiveWindowSourceOfSession();
    const std::unique_ptr<zrv::WindowPicker> picker = zrv::WindowPickerOfSession();
    return zrv::RunDesktopProgram(argc, argv, hid, os, hooks, activeWindow.get(), picker.get());
}
