// A desktop's notification service (org.freedesktop.Notifications) on the session bus that
// DBUS_SESSION_BUS_ADDRESS names, as a test's stand-in for the desktop's own. Each Notify is
// one line on standard output: NOTIFY <replaces_id> <expire_timeout> <summary> | <body>;
// the ids it answers count from 1, and a replaced notice keeps its id. READY once it owns
// the name; the end of standard input ends it.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>
#include <string>

namespace {

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class Notifications : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit Notifications(QObject* parent) : QDBusAbstractAdaptor(parent) {}

public Q_SLOTS:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon, const QString& summary, const QString& body,
                const QStringList& actions, const QVariantMap& hints, int expireTimeout) {
        (void)appName;
        (void)appIcon;
        (void)actions;
        (void)hints;
        Print("NOTIFY " + std::to_string(replacesId) + " " + std::to_string(expireTimeout) + " " + summary.toStdString() + " | " +
              body.toStdString());
        return replacesId != 0 ? replacesId : ++lastId_;
    }
    void CloseNotification(uint) {}
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("zrv_notification_server");
    }

private:
    uint lastId_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject root;
    new Notifications(&root);
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &root) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        Print("ERROR no bus");
        return 1;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        if (read(STDIN_FILENO, chunk, sizeof chunk) <= 0) QCoreApplication::quit();
    });
    Print("READY");
    return QCoreApplication::exec();
}

#include "notification_server.moc"
