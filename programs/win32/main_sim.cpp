// ZRV_Vantix-sim.exe: the program on a simulated mouse, on Windows. It reads and prints the
// same lines as on Linux (see programs/main_sim.cpp) and shows the Win32 desktop.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "adapters/win32/handle_input_stream.h"
#include "adapters/win32/process_arguments.h"
#include "adapters/win32/win32_active_window.h"
#include "adapters/win32/win32_clock.h"
#include "app/program_controller.h"
#include "programs/win32/windows_program.h"
#include "sim/memory_autostart.h"
#include "sim/printing_desktop.h"
#include "sim/sim_command_actions.h"
#include "sim/sim_hid.h"
#include "sim/sim_input.h"
#include "sim/sim_output.h"
#include "sim/sim_system_settings.h"

int main() {
    // The lines are UTF-8 and end in a bare line feed, as on Linux.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    // --unplugged is the simulation's own; the rest is the program's command line.
    bool unplugged = false;
    std::vector<std::string> args;
    for (std::string& arg : zrv::ProcessArguments()) {
        if (arg == "--unplugged") unplugged = true;
        else args.push_back(std::move(arg));
    }

    zrv::SimOutput out(stdout);
    zrv::SimHidSystem hid(out, !unplugged);
    zrv::SimSystemSettings os(out);
    zrv::Win32Clock clock;
    std::unique_ptr<zrv::PrintingDesktop> printing;
    const HANDLE standardInputHandle = GetStdHandle(STD_INPUT_HANDLE);
    zrv::HandleInputStream standardInput(standardInputHandle);
    std::unique_ptr<zrv::SimInputReader> input;

    zrv::ProgramHooks hooks;
    // A box no one can see is answered at once.
    hooks.desktop = [&](const zrv::Desktop& own) {
        printing = std::make_unique<zrv::PrintingDesktop>(own, out, GetFileType(standardInputHandle) == FILE_TYPE_CHAR);
        return printing->AsDesktop();
    };
    hooks.started = [&](zrv::ProgramController&) {
        input = std::make_unique<zrv::SimInputReader>(standardInput, zrv::SimCommandActions(hid, *printing),
                                                      [&hid] { hid.Unplug(); });
    };
    hooks.stopping = [&] { input.reset(); };
    hooks.ended = [&] { out.Line("EXIT"); };
    // The start at login stays in memory: a simulation leaves the user's Run key alone.
    zrv::MemoryAutostart autostart;
    zrv::Win32ActiveWindow activeWindow;
    return zrv::RunWindowsProgram(args, hid, os, clock, autostart, hooks, &activeWindow);
}
