/*
 * Runs the program on Windows from the command line to the exit code. It parses the arguments,
 * settles the paths, and lets commands that need no window finish early. It then offers the
 * command over the pipe to a running instance. Only when no instance takes the command does it
 * build the window thread, the desktop and the controller. Device, session, console and pipe
 * events reach the controller through one notification gate on the window thread. After the
 * message loop, the sinks that point at block-local objects are cleared before those objects go.
 */
#include "programs/win32/windows_program.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "adapters/win32/console_exit.h"
#include "adapters/win32/instance_channel_pipe.h"
#include "adapters/win32/known_folders.h"
#include "adapters/win32/wic_image_source.h"
#include "adapters/win32/win32_ui_thread.h"
#include "app/active_window_follow.h"
#include "app/channel_caller.h"
#include "app/channel_conversation.h"
#include "app/channel_frames.h"
#include "app/command_actions.h"
#include "app/command_routes.h"
#include "app/controller_client.h"
#include "app/instance_requests.h"
#include "app/later_start.h"
#include "app/notification_gate.h"
#include "app/program_controller.h"
#include "app/program_paths.h"
#include "config/settings.h"
#include "core/file_path.h"
#include "core/product.h"
#include "ports/log.h"
#include "programs/win32/win32_desktop.h"

namespace zrv {

namespace {

// With prepare false the paths are only resolved; with true the user folder is also prepared, and
// a failure is only logged. The portable marker beside the executable and whether that folder is
// writable both feed ResolveWindowsPaths.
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
                      Autostart& autostart, const ProgramHooks& hooks, ActiveWindowSource* activeWindow) {
    const std::string executable = ExecutablePath();
    const std::string name = ProgramNameOf(executable);
    Expected<CommandLine> parsed = ParseCommandLine(args);
    // Exit code 2 marks a bad command line. Paths are resolved unprepared here, so a rejected
    // command creates no folder.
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
    // Each chunk read back is fed to caller, and the lambda's result tells the pipe whether a
    // whole answer has been heard.
    instance.SetRequest(
        FrameRequest(ChannelRequest{EncodeCommand(command), {}}),
        [&caller](std::string_view bytes) {
            caller.Feed(bytes);
            return caller.Heard();
        },
        FrameRequest(kGoLine));
    // A value here means another instance has taken the command and its answer decides this exit
    // code; otherwise this process carries on as the first instance.
    if (const auto end = EndOfLaterStart(instance.Start(), caller.Answer(), name)) return ReportLaterStart(*end);
    if (const auto done = RunFirstWithoutWindow(command, name, paths)) return *done;
    const FirstRun firstRun = RouteOf(command.action).firstRun;
    // InTray and ActsInTray both start in the tray; only ActsInTray also runs the command once the
    // controller has started.
    const bool inTray = firstRun == FirstRun::InTray || firstRun == FirstRun::ActsInTray;
    int exitCode = 0;

    {
        Win32UiThread ui;
        if (!ui.Valid()) {
            std::fprintf(stderr, "%s: cannot start the window thread\n", name.c_str());
            return 1;
        }
        Win32Desktop win(ui);
        if (!win.Valid()) {
            std::fprintf(stderr, "%s: cannot make the window\n", name.c_str());
            return 1;
        }
        // A hook may return ports that wrap the real ones; whichever set is chosen serves the
        // whole run.
        const Desktop desktop = hooks.desktop ? hooks.desktop(win.AsDesktop()) : win.AsDesktop();
        // Each posting lambda holds the gate through a shared pointer, so it lives as long as they
        // do; it is closed after the loop.
        auto gate = std::make_shared<NotificationGate>();
        const auto images = MakeWicImageSource(paths.skinFolder);
        win.popups.SetImageSource(images.get());
        // A program waiting in the tray all day keeps no pixels while its window is hidden.
        win.window.SetHiddenSink([&images] { images->Forget(); });
        ProgramController controller(paths, hid, os, desktop, clock, autostart, images.get());
        ControllerClient client(controller);
        win.widget.Attach(&client);
        win.widget.SetPowerResumeSink([&controller] { controller.OnResume(); });
        // A logout or shutdown ends the program as "Exit Driver" does, before the system ends it.
        win.widget.SetEndSessionSink([&controller] {
            if (!controller.Exited()) controller.ExitSequence();
        });
        // Device notifications are posted to the window thread through the gate instead of calling
        // the controller directly; the notification is copied into the posted call.
        hid.SetNotificationSink([gate, &ui = desktop.ui, &controller](const DeviceNotification& notification) {
            gate->Post(ui, [&controller, notification] { controller.OnDeviceAddedOrRemoved(notification); });
        });
        // Each connection gets its own ChannelConversation, so the lines of two callers never mix;
        // fed bytes are posted to the window thread through the gate.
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
        // Ctrl+C or a closed console ends the program as "Exit Driver" does.
        ConsoleExit consoleExit(
            [gate, &ui = desktop.ui, &controller] { gate->Post(ui, [&controller] { controller.ExitSequence(); }); });

        // If Start fails, for example with no mouse, or the window is already gone, neither the
        // command nor the loop runs.
        if (controller.Start() && !win.window.WindowDestroyed()) {
            if (activeWindow) FollowActiveWindow(*activeWindow, gate, desktop.ui, controller);
            if (hooks.started) hooks.started(controller);
            const bool acts = firstRun == FirstRun::ActsInTray;
            // A command that is not meant to act in the tray counts as done. A failure is printed
            // and sets exit code 1, but the program keeps running.
            if (const Status done = acts ? controller.RunCommand(command) : Status(); !done) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), done.error().what.c_str());
                exitCode = 1;
            }
            if (!inTray) {
                win.window.ShowWindow();
            } else {
                controller.StartInTray();
                // Left in the tray: what only a shown window needs goes.
                if (!IsWindowVisible(win.widget.Handle())) win.window.ReleaseWhileHidden();
            }
            if (!controller.Exited()) ui.Run();
            if (hooks.stopping) hooks.stopping();
        } else if (RouteOf(command.action).failsWithoutMouse) {
            exitCode = 1;  // no mouse: the command could not act
        }
        // Sources of posts stop first, then the gate closes, then the sinks that refer to the
        // client and the image source are cleared, before the block destroys them.
        if (activeWindow) activeWindow->Stop();
        gate->Close();
        instance.Stop();
        consoleExit.Finished();
        win.popups.CloseFunctionMenu();
        win.widget.Attach(nullptr);
        win.window.SetHiddenSink(nullptr);
        win.popups.SetImageSource(nullptr);
    }
    if (hooks.ended) hooks.ended();
    return exitCode;
}

}  // namespace zrv
