/*
 * Sends each notice as an asynchronous Notify call on the session bus and keeps at most one call
 * in flight. While a call is unanswered, a newer notice is held in next_, replacing any held
 * before it. The reply handler stores the service's id for the next call to replace, then sends
 * the held notice.
 */
#include "adapters/qt/qt_notices.h"

#include <QCoreApplication>
#include <QString>
#include <QVariantMap>
#include <utility>

#ifdef ZRV_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

#include "core/product.h"

namespace zrv {
namespace {

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QtNotices::QtNotices(QObject* parent) : QObject(parent) {}

void QtNotices::ShowNotice(const Notice& notice) {
    if (waitingForAnswer_) {
        next_ = notice;
        return;
    }
    Send(notice);
}

void QtNotices::Send(const Notice& notice) {
#ifdef ZRV_HAVE_DBUS
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the notice is dropped and waitingForAnswer_ stays false.
    if (!bus.isConnected()) return;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                                       QStringLiteral("/org/freedesktop/Notifications"),
                                                       QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // Transient: a notice of a moment's state has no place in the desktop's history.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QString::fromUtf8(kAppId)},
                            {QStringLiteral("transient"), true},
                            {QStringLiteral("urgency"), QVariant::fromValue(uchar{0})}};
    // Notify takes, in order: app name, id to replace (0 for a fresh notice), icon, summary, body,
    // actions (none here), hints and timeout.
    call << QCoreApplication::applicationName() << shownId_ << QString::fromUtf8(kAppId) << Q(notice.summary) << Q(notice.body)
         << QStringList() << hints << qint32{kExpireMs};
    waitingForAnswer_ = true;
    // The reply may take twice the notice's life (4000 ms) before it counts as an error, which
    // still clears waitingForAnswer_.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kExpireMs * 2), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        const QDBusPendingReply<uint32_t> reply = *finished;
        finished->deleteLater();
        // Without a service (or after an error) the next notice starts afresh.
        shownId_ = reply.isError() ? 0 : reply.value();
        waitingForAnswer_ = false;
        // next_ is emptied before Send runs, so a notice arriving during that call is held anew
        // and never sent twice.
        if (next_) Send(*std::exchange(next_, std::nullopt));
    });
#else
    (void)notice;
#endif
}

}  // namespace zrv
