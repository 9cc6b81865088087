/*
 * Follows the active window under KWin. Start writes a JavaScript file into the script folder and
 * registers this object at /ActiveWindow so the script's callDBus reaches Activated. It then loads
 * and starts that script through KWin's Scripting interface. Activated turns each report into an
 * ActiveProgram for the sink, adding the executable name and whether the window belongs to this
 * process. Stop, which the destructor also calls, unloads the script, unregisters the object and
 * drops the sink.
 */
#include "adapters/qt/qt_kwin_active_window.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusReply>
#include <QFile>

#include "adapters/linux/process_name.h"
#include "ports/log.h"

namespace zrv {
namespace {

// The script's name for KWin, used for both loading and unloading, so a copy left loaded by an
// earlier run can be removed by name.
constexpr const char* kPluginName = "zrv-vantix-active-window";
constexpr const char* kObjectPath = "/ActiveWindow";

// An empty address means the session bus; any other address gets a named connection of its own.
QDBusConnection BusAt(const std::string& address) {
    if (address.empty()) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("zrv-kwin-active-window"));
}

// Only builds the call to KWin's Scripting object; callers append the arguments with <<.
QDBusMessage Scripting(const char* method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
                                          QStringLiteral("org.kde.kwin.Scripting"), QString::fromLatin1(method));
}

}  // namespace

// The service string is spliced as is into a JavaScript string literal. The object path and the
// four-argument Activated call must match kObjectPath and the slot. A missing window is reported
// as three empty strings and pid 0.
std::string KwinScriptText(const std::string& service) {
    return R"(// Reports each activated window to ZRV_Vantix, which switches the mouse's profile for it.
(function () {
    var service = ")" +
           service + R"(";
    function report(window) {
        if (!window) {
            callDBus(service, "/ActiveWindow", "com.norvane.ZRV_Vantix.ActiveWindow", "Activated", "", "", "", 0);
            return;
        }
        callDBus(service, "/ActiveWindow", "com.norvane.ZRV_Vantix.ActiveWindow", "Activated",
                 String(window.desktopFileName || ""), String(window.resourceClass || ""),
                 String(window.resourceName || ""), Number(window.pid || 0));
    }
    // KWin 6 names it windowActivated, KWin 5 clientActivated.
    var activated = workspace.windowActivated || workspace.clientActivated;
    activated.connect(report);
    report(workspace.activeWindow || workspace.activeClient);
})();
)";
}

QtKwinActiveWindow::QtKwinActiveWindow(std::string scriptFolder, std::string busAddress)
    : scriptFolder_(std::move(scriptFolder)), busAddress_(std::move(busAddress)) {}

QtKwinActiveWindow::~QtKwinActiveWindow() { Stop(); }

bool QtKwinActiveWindow::Start(Sink sink) {
    // A repeated Start while loaded succeeds at once and keeps the first sink.
    if (loaded_) return true;
    bus_ = BusAt(busAddress_);
    if (!bus_.isConnected() || scriptFolder_.empty()) return false;
    // Exporting the slots is what makes Activated callable from the script.
    if (!bus_.registerObject(QString::fromLatin1(kObjectPath), this,
                             QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllSlots))
        return false;
    // Set before loading: the script reports the current window as soon as it runs.
    sink_ = std::move(sink);
    const QString path = QString::fromStdString(scriptFolder_) + QStringLiteral("/zrv-vantix-kwin.js");
    QFile file(path);
    // The connection's unique name is the address the script calls back on.
    const std::string text = KwinScriptText(bus_.baseService().toStdString());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        LogWarning(LogArea::App, "cannot write the KWin script to " + path.toStdString());
        // Stop unregisters the object and clears the sink; loaded_ is still false, so no unload is
        // sent.
        Stop();
        return false;
    }
    file.close();
    // A script of an earlier run that ended without unloading it goes first.
    QDBusMessage unload = Scripting("unloadScript");
    unload << QString::fromLatin1(kPluginName);
    // The reply is not checked: this call only clears a leftover, with a 2000 ms limit.
    bus_.call(unload, QDBus::Block, 2000);
    QDBusMessage load = Scripting("loadScript");
    load << path << QString::fromLatin1(kPluginName);
    // loadScript answers with the script's id; an error reply or a negative id means KWin did not
    // load it.
    const QDBusReply<int> id = bus_.call(load, QDBus::Block, 2000);
    if (!id.isValid() || id.value() < 0) {
        LogDebug(LogArea::App, "KWin does not load scripts here: the window in front is not followed");
        Stop();
        return false;
    }
    loaded_ = true;
    // The reply to start is not checked; success rests on the load alone.
    bus_.call(Scripting("start"), QDBus::Block, 2000);
    return true;
}

void QtKwinActiveWindow::Stop() {
    if (loaded_) {
        QDBusMessage unload = Scripting("unloadScript");
        unload << QString::fromLatin1(kPluginName);
        // NoBlock keeps Stop, also run from the destructor, from waiting on KWin.
        bus_.call(unload, QDBus::NoBlock);
        loaded_ = false;
    }
    // Runs even when nothing was loaded, undoing the registration of a Start that failed later.
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    sink_ = nullptr;
}

void QtKwinActiveWindow::Activated(const QString& appId, const QString& resourceClass, const QString& resourceName, int pid) {
    // Reports that arrive before Start or after Stop are dropped.
    if (!sink_) return;
    ActiveProgram program;
    program.appId = appId.toStdString();
    program.windowClass = resourceClass.toStdString();
    program.instance = resourceName.toStdString();
    // A pid of 0 leaves the executable empty and `ours` false.
    if (pid > 0) {
        program.executable = ExecutableNameOf(pid);
        program.ours = pid == getpid();
    }
    sink_(program);
}

}  // namespace zrv
