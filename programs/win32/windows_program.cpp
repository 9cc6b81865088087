#include "programs/win32/windows_program.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "adapters/win32/console_exit.h"
#include "adapters/win32/instance_channel_pipe.h"
#include "adapters/win32/known_folders.h"
#include "adapters/win32/win32_ui_thread.h"
#include "app/channel_caller.h"
#include "app/channel_conversation.h"
#include "app/channel_frames.h"
#include "app/command_actions.h"
#include "app/command_routes.h"
#include "app/instance_requests.h"
#include "app/later_start.h"
#include "app/notification_gate.h"
#include "app/program_controller.h"
#include "app/program_paths.h"
#include "config/settings.h"
#include "core/file_path.h"
#include "core/product.h"
#include "ports/log.h"
#include "sim/headless_desktop.h"
#include "sim/memory_autostart.h"

namespace zrv {

namespace {

ProgramPaths WindowsPaths(const std::string& executable, bool prepare) {
    const std::string folder = ProgramFolderOf(executable);
    ProgramPaths paths = ResolveWindowsPaths(
        {folder, RoamingAppDataFolder(), FileExists(JoinPath(folder, kPortableMarkerName)), FolderWritable(folder)});
    paths.programName = ProgramNameOf(executable);
    if (prepare)
        if (const Status prepared = PrepareUserFolder(paths); !prepared) LogWarning(LogArea::App, prepared.error().what);
    return paths;
}

}  // namespace

ProgramPaths WindowsProgramPaths() { return WindowsPaths(ExecutablePath(), false); }

int RunWindowsProgram(const std::vector<std::string>& args, HidSystem& hid, SystemSettings& os, Clock& clock,
                      const ProgramHooks& hooks) {
    const std::string executable = ExecutablePath();
    const std::string name = ProgramNameOf(executable);
    Expected<CommandLine> parsed = ParseCommandLine(args);
    if (!parsed) {
        // Told again in the window's language, which only the settings file knows.
        const Language language = LanguageFromStored(ReadLanguage(WindowsPaths(executable, false).configPath));
        const std::string why = ParseCommandLine(args, language).error().what;
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), why.c_str(), name.c_str());
        return 2;
    }
    CommandLine command = *parsed;
    const ProgramPaths paths = WindowsPaths(executable, true);
    if (const auto done = RunWithoutWindow(command, name, paths)) return *done;

    // A running instance acts on the command in its own window and answers how it went.
    InstanceChannelPipe instance;
    ChannelCaller caller;
    instance.SetRequest(
        FrameRequest(ChannelRequest{EncodeCommand(command), {}}),
        [&caller](std::string_view bytes) {
            caller.Feed(bytes);
            return caller.Heard();
        },
        FrameRequest(kGoLine));
    if (const auto end = EndOfLaterStart(instance.Start(), caller.Answer(), name)) return ReportLaterStart(*end);
    if (const auto done = RunFirstWithoutWindow(command, name, paths)) return *done;
    const FirstRun firstRun = RouteOf(command.action).firstRun;
    const bool inTray = firstRun == FirstRun::InTray || firstRun == FirstRun::ActsInTray;
    int exitCode = 0;

    {
        Win32UiThread ui;
        if (!ui.Valid()) {
            std::fprintf(stderr, "%s: cannot start the window thread\n", name.c_str());
            return 1;
        }
        HeadlessDesktop headless([&ui] { ui.Quit(); }, false, [&ui](const std::function<bool()>& done) { ui.RunUntil(done); });
        const Desktop own = headless.AsDesktop(ui);
        const Desktop desktop = hooks.desktop ? hooks.desktop(own) : own;
        auto gate = std::make_shared<NotificationGate>();
        // The start at login comes with the Windows desktop; until then it is kept in memory.
        MemoryAutostart autostart;
        ProgramController controller(paths, hid, os, desktop, clock, autostart, nullptr);
        hid.SetNotificationSink([gate, &ui = desktop.ui, &controller](const DeviceNotification& notification) {
            gate->Post(ui, [&controller, notification] { controller.OnDeviceAddedOrRemoved(notification); });
        });
        instance.SetConversations(
            [&controller, &shown = desktop.window] {
                auto conversation = std::make_shared<ChannelConversation>(
                    [&controller, &shown](const std::string& line) { return AnswerRequest(controller, shown, line); });
                return [conversation](std::string_view bytes) {
                    ChannelConversation::Reply reply = conversation->Feed(bytes);
                    return InstanceChannelPipe::Reply{reply.bytes, reply.close};
                };
            },
            BusyRefusal(), [gate, &ui = desktop.ui](std::function<void()> feed) { gate->Post(ui, std::move(feed)); });
        // A logout, shutdown or Ctrl+C ends the program as "Exit Driver" does.
        ConsoleExit consoleExit(
            [gate, &ui = desktop.ui, &controller] { gate->Post(ui, [&controller] { controller.ExitSequence(); }); });

        if (controller.Start()) {
            if (hooks.started) hooks.started(controller);
            const bool acts = firstRun == FirstRun::ActsInTray;
            if (const Status done = acts ? controller.RunCommand(command) : Status(); !done) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), done.error().what.c_str());
                exitCode = 1;
            }
            // The desktop's own window, as the Qt one is shown: a start is no restore.
            if (!inTray) own.window.ShowAndRestore();
            else controller.StartInTray();
            if (!controller.Exited()) ui.Run();
            if (hooks.stopping) hooks.stopping();
        } else if (RouteOf(command.action).failsWithoutMouse) {
            exitCode = 1;  // no mouse: the command could not act
        }
        gate->Close();
        instance.Stop();
        consoleExit.Finished();
    }
    if (hooks.ended) hooks.ended();
    return exitCode;
}

}  // namespace zrv
