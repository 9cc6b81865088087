#include "programs/desktop_program.h"

#include <QApplication>
#include <memory>
#include <mutex>

#include "app/main_window.h"
#include "app/program_paths.h"
#include "core/texts.h"
#include "ports/clock.h"
#include "adapters/qt/qt_canvas.h"
#include "adapters/qt/qt_exit_signals.h"
#include "adapters/qt/qt_host.h"
#include "adapters/qt/qt_log.h"
#include "adapters/qt/qt_power_events.h"
#include "adapters/qt/qt_single_instance.h"
#include "adapters/qt/qt_window.h"
#include "programs/main_window_client.h"

namespace zrv {
namespace {

// Notifications come from the HID system's own thread and may still arrive while the
// window goes away; after Close they are dropped.
class NotificationGate {
public:
    void Post(UiThread& ui, std::function<void()> fn) {
        std::lock_guard lock(mutex_);
        if (open_) ui.PostToWindowThread(std::move(fn));
    }
    void Close() {
        std::lock_guard lock(mutex_);
        open_ = false;
    }

private:
    std::mutex mutex_;
    bool open_ = true;
};

}  // namespace

int RunDesktopProgram(int argc, char** argv, HidSystem& hid, SystemSettings& os, const DesktopHooks& hooks) {
    // The log goes to Qt's categories, silent unless QT_LOGGING_RULES enables zrv.*.
    SetLogSink(&QtLogSink);
    QApplication app(argc, argv);
    // Message boxes and hiding to the tray close windows; only ExitSequence ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    QSingleInstance instance;
    if (!instance.Start()) return 0;

    {
        QtHost qtHost;
        DesktopServices& host = hooks.wrapHost ? hooks.wrapHost(qtHost) : qtHost;
        QObject::connect(&instance, &QSingleInstance::showRequested, &qtHost, [&host] { host.ShowAndRestore(); });

        ProgramState state;
        const std::string executable = QCoreApplication::applicationFilePath().toStdString();
        state.programFolder = ProgramFolderOf(executable);
        state.programName = ProgramNameOf(executable);

        SteadyClock clock;
        auto gate = std::make_shared<NotificationGate>();
        const auto images = MakeQtImageSource(PathsOf(state.programFolder).skinFolder);
        qtHost.SetImageSource(images.get());
        MainWindow window(state, hid, os, host.AsDesktop(), clock, images.get());
        MainWindowClient client(window);
        qtHost.Window().Attach(&client);
        hid.SetNotificationSink([gate, &host, &window](const DeviceNotification& notification) {
            gate->Post(host, [&window, notification] { window.OnDeviceChange(notification); });
        });

        // A logout or kill ends the program as "Exit Driver" does: HostExit, the pointer
        // speed back, the tray icon away. Caught from here on, acted on in the event loop.
        QtExitSignals exitSignals([&window] { window.ExitSequence(); });

        if (window.OnInitDialog() && !qtHost.WindowDestroyed()) {
            const Texts& texts = TextsOf(state.language);
            qtHost.SetTrayMenu(texts.trayShow, texts.trayExit, [&window] { window.ShowFromTray(); },
                               [&window] { window.ExitSequence(); });
            QtPowerEvents power([&window] { window.OnPowerBroadcast(); });
            if (hooks.started) hooks.started(window);
            qtHost.ShowWindow();
            QApplication::exec();
            if (hooks.stopping) hooks.stopping();
        }
        gate->Close();
        qtHost.CloseFunctionMenu();
        qtHost.Window().Attach(nullptr);
        qtHost.SetImageSource(nullptr);
    }
    if (hooks.ended) hooks.ended();
    return 0;
}

}  // namespace zrv
