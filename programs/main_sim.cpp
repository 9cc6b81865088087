// ZRV_Vantix-sim: the same program on a simulated mouse. Standard input drives the mouse
// ("INPUT 06 F5 01 00 00 00 00 00", "UNPLUG"; end of input unplugs) and the tray menu
// ("TRAY CLICK 32800"), a running keyboard capture ("KEY down a") and the file dialogs
// ("FILE /tmp/m.dat", "FILE CANCEL"); standard output shows every effect, one line each.
#include <unistd.h>

#include <cstring>
#include <memory>

#include "programs/desktop_program.h"
#include "sim/sim_hid.h"
#include "sim/sim_host.h"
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
    std::unique_ptr<zrv::PrintingHost> printing;
    std::unique_ptr<zrv::SimInputReader> input;

    zrv::DesktopHooks hooks;
    // A box no one can see is answered at once.
    hooks.wrapHost = [&](zrv::DesktopServices& qtHost) -> zrv::DesktopServices& {
        printing = std::make_unique<zrv::PrintingHost>(qtHost, out, isatty(STDIN_FILENO) != 0);
        return *printing;
    };
    hooks.started = [&](zrv::MainWindow&) {
        input = std::make_unique<zrv::SimInputReader>(
            STDIN_FILENO,
            [&hid, &printing](const zrv::SimCommand& command) {
                if (command.kind == zrv::SimCommand::Kind::Unplug) {
                    hid.Unplug();
                } else if (command.kind == zrv::SimCommand::Kind::File) {
                    printing->QueueFileAnswer(command.file);
                } else if (command.kind == zrv::SimCommand::Kind::TrayClick) {
                    zrv::PrintingHost& host = *printing;
                    host.PostToWindowThread([&host, id = command.trayCommand] { host.ClickTrayMenuItem(id); });
                } else if (command.kind == zrv::SimCommand::Kind::Key) {
                    zrv::PrintingHost& host = *printing;
                    host.PostToWindowThread([&host, key = command.key] { host.InjectKey(key); });
                } else {
                    hid.QueueInput(command.bytes);
                }
            },
            [&hid] { hid.Unplug(); });
    };
    hooks.stopping = [&] { input.reset(); };
    hooks.ended = [&] { out.Line("EXIT"); };
    return zrv::RunDesktopProgram(argc, argv, hid, os, hooks);
}
