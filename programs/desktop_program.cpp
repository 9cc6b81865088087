#include "programs/desktop_program.h"

#include <QApplication>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/linux/config_home.h"
#include "adapters/linux/exit_signals.h"
#include "adapters/linux/freed_memory.h"
#include "adapters/linux/instance_channel_socket.h"
#include "adapters/linux/xdg_autostart.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_log.h"
#include "adapters/qt/qt_power_events.h"
#include "adapters/qt/qt_window.h"
#include "adapters/x11/x11_window_class.h"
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
#include "core/product.h"
#include "core/texts.h"
#include "ports/active_window.h"
#include "ports/clock.h"
#include "ports/log.h"
#include "ports/window_picker.h"
#include "programs/program_location.h"
#include "programs/qt_desktop.h"

namespace zrv {
namespace {

// What lets the running instance's window take the focus for this start: the launcher's
// xdg-activation token on Wayland, its startup notification id on X11; empty when started otherwise.
std::string ActivationToken() {
    for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"})
        if (const QByteArray value = qgetenv(name); !value.isEmpty()) return value.toStdString();
    return {};
}

}  // namespace

int RunDesktopProgram(int argc, char** argv, HidSystem& hid, SystemSettings& os, const ProgramHooks& hooks,
                      ActiveWindowSource* activeWindow, WindowPicker* picker) {
    // The log goes to Qt's categories, silent unless QT_LOGGING_RULES enables zrv.*.
    SetLogSink(&QtLogSink);
    // The desktop entry's id names the windows (the Wayland app id here, the X11 class below),
    // so docks and task switchers find the entry's name and icon.
    QApplication::setDesktopFileName(QString::fromLatin1(kAppId));
    // Read before Qt's X connection takes DESKTOP_STARTUP_ID out of the environment.
    const std::string activationToken = ActivationToken();
    QApplication app(argc, argv);
    const X11WindowClass windowClass(kAppId);
    // Message boxes and hiding to the tray close windows; only ExitSequence ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    const std::string executable = QCoreApplication::applicationFilePath().toStdString();
    const std::string name = ProgramNameOf(executable);
    const std::vector<std::string> args(argv + 1, argv + argc);
    Expected<CommandLine> parsed = ParseCommandLine(args);
    if (!parsed) {
        // Told again in the window's language, which only the settings file knows.
        const Language language = LanguageFromStored(ReadLanguage(ResolveProgramFiles(executable).configPath));
        const std::string why = ParseCommandLine(args, language).error().what;
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", name.c_str(), why.c_str(), name.c_str());
        return 2;
    }
    CommandLine command = *parsed;
    const ProgramPaths paths = LocateProgramFiles(executable);
    if (const auto done = RunWithoutWindow(command, name, paths)) return *done;

    // A running instance acts on the command in its own window and answers how it went.
    InstanceChannelSocket instance;
    ChannelCaller caller;
    instance.SetRequest(
        QByteArray::fromStdString(FrameRequest(ChannelRequest{EncodeCommand(command), activationToken})),
        [&](QByteArrayView bytes) {
            caller.Feed(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
            return caller.Heard();
        },
        QByteArray::fromStdString(FrameRequest(kGoLine)));
    if (const auto end = EndOfLaterStart(instance.Start(), caller.Answer(), name)) return ReportLaterStart(*end);
    if (const auto done = RunFirstWithoutWindow(command, name, paths)) return *done;
    const FirstRun firstRun = RouteOf(command.action).firstRun;
    const bool inTray = firstRun == FirstRun::InTray || firstRun == FirstRun::ActsInTray;
    int exitCode = 0;

    {
        QtDesktop qt;
        const Desktop desktop = hooks.desktop ? hooks.desktop(qt.AsDesktop()) : qt.AsDesktop();
        SteadyClock clock;
        auto gate = std::make_shared<NotificationGate>();
        const auto images = MakeQtImageSource(paths.skinFolder);
        qt.popups.SetImageSource(images.get());
        // A program waiting in the tray all day keeps no pixels while its window is hidden.
        qt.window.SetHiddenSink([&images] {
            images->Forget();
            ReturnFreedMemory();
        });
        XdgAutostart autostart(ConfigHome(), paths.programFolder + "/" + paths.programName);
        ProgramController controller(paths, hid, os, desktop, clock, autostart, images.get());
        ControllerClient client(controller);
        qt.widget.Attach(&client);
        hid.SetNotificationSink([gate, &ui = desktop.ui, &controller](const DeviceNotification& notification) {
            gate->Post(ui, [&controller, notification] { controller.OnDeviceAddedOrRemoved(notification); });
        });

        instance.SetConversations(
            [&controller, &shown = desktop.window] {
                auto conversation = std::make_shared<ChannelConversation>(
                    [&controller, &shown](const std::string& line) { return AnswerRequest(controller, shown, line); });
                return [conversation](QByteArrayView bytes) {
                    ChannelConversation::Reply reply =
                        conversation->Feed(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
                    return InstanceChannelSocket::Reply{QByteArray::fromStdString(reply.bytes), reply.close};
                };
            },
            QByteArray::fromStdString(BusyRefusal()));
        // A logout or kill ends the program as "Exit Driver" does: HostExit, the pointer
        // speed back, the tray icon away. Caught from here on, acted on in the event loop.
        ExitSignals exitSignals([&controller] { controller.ExitSequence(); });

        if (controller.Start() && !qt.window.WindowDestroyed()) {
            QtPowerEvents power([&controller] { controller.OnResume(); });
            if (activeWindow) FollowActiveWindow(*activeWindow, gate, desktop.ui, controller);
            controller.SetWindowPicker(picker);
            if (hooks.started) hooks.started(controller);
            const bool acts = firstRun == FirstRun::ActsInTray;
            if (const Status done = acts ? controller.RunCommand(command) : Status(); !done) {
                std::fprintf(stderr, "%s: %s\n", name.c_str(), done.error().what.c_str());
                exitCode = 1;
            }
            if (!inTray) {
                qt.window.ShowWindow();
            } else {
                controller.StartInTray();
                // Left in the tray: the shape's mask, decoded at start, goes.
                if (!qt.widget.isVisible()) qt.window.ReleaseWhileHidden();
            }
            QApplication::exec();
            if (hooks.stopping) hooks.stopping();
        } else if (RouteOf(command.action).failsWithoutMouse) {
            exitCode = 1;  // no mouse: the command could not act
        }
        if (activeWindow) activeWindow->Stop();
        if (picker) picker->Cancel();
        gate->Close();
        instance.SetConversations({});
        qt.popups.CloseFunctionMenu();
        qt.widget.Attach(nullptr);
        qt.window.SetHiddenSink(nullptr);
        qt.popups.SetImageSource(nullptr);
    }
    if (hooks.ended) hooks.ended();
    return exitCode;
}

}  // namespace zrv
