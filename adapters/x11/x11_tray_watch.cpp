/*
 * Tells which tray the icon can use now, and calls back whenever one may have appeared.
 * CurrentTray asks the session bus for a StatusNotifier host first, then the X server for the
 * owner of the screen's _NET_SYSTEM_TRAY selection. X11TrayWatch listens on both sides: the
 * watcher service's registration and its host-registered signal on D-Bus, and MANAGER client
 * messages through Qt's native event filter. Every source funnels into Appeared, which queues the
 * callback.
 */
#include "adapters/x11/x11_tray_watch.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <memory>
#include <string>
#ifdef ZRV_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusServiceWatcher>
#endif

namespace zrv {
namespace {

constexpr const char* kWatcherService = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

bool StatusNotifierHostRegistered() {
#ifdef ZRV_HAVE_DBUS
    const QString watcher = QString::fromLatin1(kWatcherService);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The property is read only once the watcher service is on the bus, so a missing bus or
    // watcher reports no host.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher)) return false;
    QDBusInterface iface(watcher, QString::fromLatin1(kWatcherPath), watcher, bus);
    return iface.property("IsStatusNotifierHostRegistered").toBool();
#else
    // Without D-Bus support the StatusNotifier path is never taken, and CurrentTray can only find
    // an XEmbed tray.
    return false;
#endif
}

xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const std::string& name) {
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The tray's manager selection of the display's screen.
xcb_atom_t TraySelection(xcb_connection_t* c) {
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // xcb_parse_display reads $DISPLAY and returns nonzero on success, when host must be freed;
    // ":0.1" gives screen 1 and the atom _NET_SYSTEM_TRAY_S1, and a failed parse keeps screen 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) != 0) std::free(host);
    return Atom(c, "_NET_SYSTEM_TRAY_S" + std::to_string(screen));
}

bool XEmbedTrayOwned() {
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    const xcb_atom_t selection = TraySelection(c);
    if (selection == XCB_ATOM_NONE) return false;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    // An owner window means a tray manager is running on that screen.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

TrayKind CurrentTray() {
    if (StatusNotifierHostRegistered()) return TrayKind::StatusNotifier;
    if (XEmbedTrayOwned()) return TrayKind::XEmbed;
    return TrayKind::None;
}

X11TrayWatch::X11TrayWatch(std::function<void()> appeared) : appeared_(std::move(appeared)) {
#ifdef ZRV_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        // A watcher that comes may have its host already; one that is there reports the host's coming.
        const QString watcher = QString::fromLatin1(kWatcherService);
        auto* services = new QDBusServiceWatcher(watcher, bus, QDBusServiceWatcher::WatchForRegistration, this);
        connect(services, &QDBusServiceWatcher::serviceRegistered, this, &X11TrayWatch::Appeared);
        bus.connect(QString(), QString::fromLatin1(kWatcherPath), watcher, QStringLiteral("StatusNotifierHostRegistered"), this,
                    SLOT(OnHostRegistered()));
    }
#endif
    // A tray manager announces itself to every client on the root window (the manager
    // selection's MANAGER message), which Qt's X connection receives.
    if (xcb_connection_t* c = X11Connection()) {
        managerAtom_ = Atom(c, "MANAGER");
        selectionAtom_ = TraySelection(c);
        // managerAtom_ stays 0 without Qt's X connection, which tells the destructor that no
        // filter was installed.
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11TrayWatch::~X11TrayWatch() {
    if (managerAtom_ != 0 && QCoreApplication::instance()) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool X11TrayWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // A manager selection's MANAGER message carries the selection atom in its second word, so only
    // a tray taking this screen's selection counts.
    if (client->type == managerAtom_ && client->format == 32 && client->data.data32[1] == selectionAtom_) Appeared();
    // Always false, so Qt and any other filter still get the message.
    return false;
}

void X11TrayWatch::OnHostRegistered() { Appeared(); }

// Queued: the check makes round trips to the bus or the X server, which have no place inside
// the handling of their own events.
void X11TrayWatch::Appeared() {
    // With this as the context, the queued call is dropped if the watch is destroyed before the
    // event loop runs it.
    QMetaObject::invokeMethod(
        this, [this] { appeared_(); }, Qt::QueuedConnection);
}

}  // namespace zrv
