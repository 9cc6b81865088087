/*
 * Follows the focused window on GNOME Shell over D-Bus and hands each one to the sink as an
 * ActiveProgram. Start opens the bus, subscribes to FocusChanged and sends an asynchronous Get;
 * the Get's reply goes through OnFocusChanged, the same path as the signal. listening_, pending_,
 * sink_ and answered_ are shared by Start, Stop and the reply lambda. Stop drops the subscription
 * and any Get under way, and clears the sink so late arrivals are ignored.
 */
#include "adapters/gnome/gnome_active_window.h"

#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

#include "adapters/linux/process_name.h"
#include "core/product.h"
#include "ports/log.h"

namespace zrv {
namespace {

QDBusConnection BusAt(const std::string& address) {
    // An empty address means the shared session bus; any other address opens a named private
    // connection.
    if (address.empty()) return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("zrv-gnome-active-window"));
}

}  // namespace

GnomeActiveWindow::GnomeActiveWindow(std::string busAddress, QString shellService)
    : busAddress_(std::move(busAddress)), shell_(std::move(shellService)) {}

GnomeActiveWindow::~GnomeActiveWindow() { Stop(); }

bool GnomeActiveWindow::Start(Sink sink) {
    // The bus is reopened only while not subscribed, so a repeated Start keeps the connection its
    // subscription belongs to.
    if (!listening_) bus_ = BusAt(busAddress_);
    if (!bus_.isConnected()) return false;
    sink_ = std::move(sink);
    // listening_ records whether the subscription took; when connect fails it stays false and the
    // next Start tries again.
    if (!listening_)
        listening_ = bus_.connect(shell_, QString::fromLatin1(kFocusedWindowPath), QString::fromLatin1(kFocusedWindowInterface),
                                  QStringLiteral("FocusChanged"), this, SLOT(OnFocusChanged(QString, QString, QString, uint)));
    // Start-up does not wait for the Shell: the answer, when it comes, tells the window in front.
    const QDBusMessage get = QDBusMessage::createMethodCall(shell_, QString::fromLatin1(kFocusedWindowPath),
                                                            QString::fromLatin1(kFocusedWindowInterface), QStringLiteral("Get"));
    // A Get from an earlier Start is dropped before the new one replaces it.
    delete pending_;
    pending_ = new QDBusPendingCallWatcher(bus_.asyncCall(get, kShellTimeoutMs), this);
    connect(pending_, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        // Only the watcher still recorded in pending_ is acted on; any other finished watcher is
        // only disposed of.
        if (call != pending_) return;
        pending_ = nullptr;
        const QDBusMessage reply = call->reply();
        const QVariantList args = reply.arguments();
        // Anything but a proper reply with exactly four arguments (app id, class, instance, pid)
        // counts as no extension, and answered_ stays false.
        if (reply.type() != QDBusMessage::ReplyMessage || args.size() != 4) {
            LogDebug(LogArea::App, std::string("the GNOME Shell extension ") + kGnomeExtensionUuid + " does not answer");
            return;
        }
        OnFocusChanged(args[0].toString(), args[1].toString(), args[2].toString(), args[3].toUInt());
    });
    // The reply has not come yet on a first Start, so this is false then; after one signal or
    // reply has set answered_, a later Start returns true.
    return answered_;
}

void GnomeActiveWindow::Stop() {
    if (listening_)
        bus_.disconnect(shell_, QString::fromLatin1(kFocusedWindowPath), QString::fromLatin1(kFocusedWindowInterface),
                        QStringLiteral("FocusChanged"), this, SLOT(OnFocusChanged(QString, QString, QString, uint)));
    listening_ = false;
    delete pending_;
    pending_ = nullptr;
    sink_ = nullptr;
}

void GnomeActiveWindow::OnFocusChanged(const QString& appId, const QString& wmClass, const QString& wmClassInstance, uint pid) {
    // Without a sink (before Start or after Stop) a late signal or reply is dropped and does not
    // mark the extension as present.
    if (!sink_) return;
    answered_ = true;  // the extension is there
    ActiveProgram program;
    program.appId = appId.toStdString();
    program.windowClass = wmClass.toStdString();
    program.instance = wmClassInstance.toStdString();
    // A pid of 0 means unknown, so executable stays empty and ours stays false; a pid equal to
    // getpid() marks one of this program's own windows.
    if (pid > 0) {
        program.executable = ExecutableNameOf(static_cast<int>(pid));
        program.ours = static_cast<pid_t>(pid) == getpid();
    }
    sink_(program);
}

}  // namespace zrv
