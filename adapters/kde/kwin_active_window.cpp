/*
 * Follows the active window on KDE by having KWin run a generated script that calls this object's
 * Activated slot over D-Bus. Start connects to the bus, records KWin's unique name and watches it
 * for changes, exports the object and writes the script file. It then asks KWin, without waiting,
 * to unload any old copy, load the new one and start it. Activated accepts only calls from the
 * recorded KWin name and hands each window to the sink. Stop unloads the script, removes its file,
 * unexports the object and clears the sink; the destructor and a failed Start run it too.
 */
#include "adapters/kde/kwin_active_window.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "adapters/linux/private_folder.h"
#include "adapters/linux/process_name.h"
#include "adapters/linux/unique_fd.h"
#include "ports/log.h"

namespace zrv {
namespace {

constexpr const char* kPluginName = "zrv-vantix-active-window";
constexpr const char* kKwinService = "org.kde.KWin";
// The bus itself answers at once; KWin gets longer, and is never waited for.
constexpr int kBusTimeoutMs = 500;
constexpr int kKwinTimeoutMs = 2000;
constexpr const char* kObjectPath = "/ActiveWindow";

QDBusConnection BusAt(const std::string& address) {
    if (address.empty()) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("zrv-kwin-active-window"));
}

// Builds a call to KWin's scripting object; the caller appends any arguments.
QDBusMessage Scripting(const char* method) {
    return QDBusMessage::createMethodCall(QString::fromLatin1(kKwinService), QStringLiteral("/Scripting"),
                                          QStringLiteral("org.kde.kwin.Scripting"), QString::fromLatin1(method));
}

}  // namespace

// The given service name is spliced into the script as a string literal, so every Activated call
// is addressed to that bus name; without an active window the script sends empty strings and 0.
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

KwinActiveWindow::KwinActiveWindow(std::string scriptFolder, std::string busAddress)
    : scriptFolder_(std::move(scriptFolder)), busAddress_(std::move(busAddress)) {}

KwinActiveWindow::~KwinActiveWindow() { Stop(); }

bool KwinActiveWindow::WriteScript() {
    // KWin reads the file by name: in a folder only this user writes, under a fresh name
    // renamed into place, so a link planted there is replaced, never followed.
    if (!OnlyThisUserWrites(scriptFolder_)) {
        LogWarning(LogArea::App, "the runtime folder " + scriptFolder_ + " is not this user's alone: no KWin script");
        return false;
    }
    // The script is addressed to this connection's unique name, so its calls reach only this
    // connection.
    const std::string text = KwinScriptText(bus_.baseService().toStdString());
    std::string temporary = scriptFolder_ + "/.zrv-vantix-kwin.js.XXXXXX";
    // mkostemp fills in the XXXXXX suffix and creates the file exclusively; O_CLOEXEC keeps the
    // descriptor out of child processes.
    UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
    const bool created = fd.Valid();
    bool written = created;
    // Writes until the whole text is out: EINTR retries, while a zero or failed write stops the
    // loop with written false.
    for (size_t done = 0; written && done < text.size();) {
        const ssize_t n = write(fd.Get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        written = n > 0;
        if (written) done += static_cast<size_t>(n);
    }
    // The close must succeed as well, and the rename only runs after a full write, replacing
    // scriptPath_ in one step.
    written = fd.Close() && written && rename(temporary.c_str(), scriptPath_.c_str()) == 0;
    if (!written) {
        // The temporary is removed only when mkostemp created it; otherwise temporary still holds
        // the template, not a file.
        if (created) (void)unlink(temporary.c_str());
        LogWarning(LogArea::App, "cannot write the KWin script to " + scriptPath_);
    }
    return written;
}

bool KwinActiveWindow::Start(Sink sink) {
    // A second Start while running keeps the first sink and returns true.
    if (started_) return true;
    bus_ = BusAt(busAddress_);
    if (!bus_.isConnected() || scriptFolder_.empty()) return false;
    // Only KWin calls back: the name owning its service now, told anew when it changes.
    QDBusMessage owner =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner << QString::fromLatin1(kKwinService);
    // Blocks at most kBusTimeoutMs for the bus daemon; with no owner of KWin's name the reply is
    // an error and Start fails.
    const QDBusReply<QString> kwin = bus_.call(owner, QDBus::Block, kBusTimeoutMs);
    if (!kwin.isValid()) {
        LogDebug(LogArea::App, "no KWin on the session bus: the window in front is not followed");
        return false;
    }
    kwinOwner_ = kwin.value();
    watcher_ =
        std::make_unique<QDBusServiceWatcher>(QString::fromLatin1(kKwinService), bus_, QDBusServiceWatcher::WatchForOwnerChange);
    // Keeps kwinOwner_ current, so a restarted KWin's new name is accepted and the old one no
    // longer is.
    connect(watcher_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& now) { kwinOwner_ = now; });
    // Exporting all slots makes Activated callable at kObjectPath on this connection.
    if (!bus_.registerObject(QString::fromLatin1(kObjectPath), this,
                             QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportAllSlots))
        return false;
    scriptPath_ = scriptFolder_ + "/zrv-vantix-kwin.js";
    if (!WriteScript()) {
        // Stop undoes the watcher and the export; started_ is still false here, so no unload is
        // sent.
        Stop();
        return false;
    }
    sink_ = std::move(sink);
    started_ = true;
    // Nothing here waits for KWin: a script of an earlier run that ended without unloading
    // it goes first (calls to one name arrive in order), then ours is loaded and started.
    QDBusMessage unload = Scripting("unloadScript");
    unload << QString::fromLatin1(kPluginName);
    // NoBlock sends without waiting for the reply; both calls go to the same name in order, so
    // KWin handles the unload before the load.
    bus_.call(unload, QDBus::NoBlock);
    QDBusMessage load = Scripting("loadScript");
    load << QString::fromStdString(scriptPath_) << QString::fromLatin1(kPluginName);
    // loading_ holds only the current load; Stop deletes it so that a late reply is never acted
    // on.
    loading_ = new QDBusPendingCallWatcher(bus_.asyncCall(load, kKwinTimeoutMs), this);
    connect(loading_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        if (call != loading_) return;
        loading_ = nullptr;
        const QDBusPendingReply<int> id = *call;
        // loadScript answers with a script id; an error or a negative id means KWin did not load
        // it, and start is not sent.
        if (id.isError() || id.value() < 0) {
            LogWarning(LogArea::App, "KWin does not load our script: the window in front is not followed");
            return;
        }
        // start runs the loaded scripts; its reply is not awaited.
        bus_.call(Scripting("start"), QDBus::NoBlock);
    });
    return true;
}

void KwinActiveWindow::Stop() {
    if (started_) {
        // Also a load still under way: KWin takes the unload after it.
        QDBusMessage unload = Scripting("unloadScript");
        unload << QString::fromLatin1(kPluginName);
        bus_.call(unload, QDBus::NoBlock);
        (void)unlink(scriptPath_.c_str());
        started_ = false;
    }
    // Deleting the watcher drops a load reply still to come, so start is never sent after Stop.
    delete loading_;
    loading_ = nullptr;
    watcher_.reset();
    // Unexporting frees the path so a later Start can register it again.
    bus_.unregisterObject(QString::fromLatin1(kObjectPath));
    sink_ = nullptr;
}

void KwinActiveWindow::Activated(const QString& appId, const QString& resourceClass, const QString& resourceName, int pid) {
    // Over D-Bus the sender's unique name must equal KWin's recorded owner, while direct C++ calls
    // pass; the slot is declared no-reply, so an error goes back only when the caller asks for a
    // reply.
    if (calledFromDBus() && message().service() != kwinOwner_) {
        if (message().isReplyRequired())
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("only KWin tells the window in front"));
        return;
    }
    // After Stop, or before Start, the call is dropped.
    if (!sink_) return;
    ActiveProgram program;
    program.appId = appId.toStdString();
    program.windowClass = resourceClass.toStdString();
    program.instance = resourceName.toStdString();
    // The script sends 0 when KWin knows no pid, so executable stays empty and ours stays false.
    if (pid > 0) {
        program.executable = ExecutableNameOf(pid);
        program.ours = pid == getpid();
    }
    sink_(program);
}

}  // namespace zrv
