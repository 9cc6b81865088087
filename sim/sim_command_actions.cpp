/*
 * Builds the dispatcher that hands each parsed command to the simulated HID system or to the
 * printing desktop.
 */
#include "sim/sim_command_actions.h"

namespace zrv {

std::function<void(const SimCommand&)> SimCommandActions(SimHidSystem& hid, PrintingDesktop& printing) {
    return [&hid, &printing](const SimCommand& command) {
        switch (command.kind) {
        case SimCommand::Kind::Unplug: hid.Unplug(); break;
        case SimCommand::Kind::File: printing.dialogs.QueueFileAnswer(command.file); break;
        // The callback runs on the reader's thread, so tray clicks and keys are posted to the
        // window thread. The posted tasks hold references, so the tray and keyboard must outlive
        // them.
        case SimCommand::Kind::TrayClick: {
            PrintingTray& tray = printing.tray;
            printing.real.ui.PostToWindowThread([&tray, id = command.trayCommand] { tray.ClickTrayMenuItem(id); });
            break;
        }
        case SimCommand::Kind::Key: {
            PrintingKeyboardCapture& keyboard = printing.keyboard;
            printing.real.ui.PostToWindowThread([&keyboard, key = command.key] { keyboard.InjectKey(key); });
            break;
        }
        case SimCommand::Kind::Input: hid.QueueInput(command.bytes); break;
        }
    };
}

}  // namespace zrv
