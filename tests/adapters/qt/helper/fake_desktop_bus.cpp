// The desktops' side of the window-in-front sources, on a private session bus:
//   fake_desktop_bus kwin    KWin's scripting interface; prints "LOAD <file> <name>", "START",
//                            "UNLOAD <name>" as they are called (loadScript answers 7). A line
//                            "CALL <service> <appId> <class> <instance> <pid>" on standard input
//                            calls Activated there, as the script does from KWin's connection.
//   fake_desktop_bus gnome   GNOME Shell with the extension enabled: Get answers the last focus,
//                            and a line "FOCUS <appId> <class> <instance> <pid>" on standard
//                            input sets it and emits FocusChanged.
//   ... held                 A desktop that hangs: loadScript or Get answers only when a line
//                            "ANSWER" comes on standard input.
// Prints "READY" once its name is owned.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>
#include <QTextStream>
#include <cstdio>

#include "core/product.h"

namespace {

void Say(const QString& line) {
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// A call held until "ANSWER", with the reply it then gets.
struct Held {
    bool holds = false;
    QDBusMessage call;
    QVariantList reply;
};

class Scripting : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public:
    Held* held = nullptr;
public Q_SLOTS:
    int loadScript(const QString& file, const QString& name) {
        Say(QStringLiteral("LOAD %1 %2").arg(file, name));
        if (held->holds) {
            setDelayedReply(true);
            held->call = message();
            held->reply = {7};
        }
        return 7;
    }
    bool unloadScript(const QString& name) {
        Say(QStringLiteral("UNLOAD %1").arg(name));
        return false;
    }
    void start() { Say(QStringLiteral("START")); }
};

class FocusedWindow : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norvane.ZRV_Vantix.FocusedWindow")
public:
    QString appId, wmClass, instance;
    uint pid = 0;
    Held* held = nullptr;
public Q_SLOTS:
    QString Get(QString& wmClassOut, QString& instanceOut, uint& pidOut) {
        Say(QStringLiteral("GET"));
        if (held->holds) {
            setDelayedReply(true);
            held->call = message();
            held->reply = {appId, wmClass, instance, pid};
        }
        wmClassOut = wmClass;
        instanceOut = instance;
        pidOut = pid;
        return appId;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    Held held;
    held.holds = argc > 2 && QLatin1String(argv[2]) == QLatin1String("held");
    QDBusConnection bus = QDBusConnection::sessionBus();
    Scripting scripting;
    scripting.held = &held;
    FocusedWindow focused;
    focused.held = &held;
    if (mode == QLatin1String("kwin")) {
        if (!bus.registerObject(QStringLiteral("/Scripting"), &scripting, QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QStringLiteral("org.kde.KWin")))
            return 1;
    } else if (mode == QLatin1String("gnome")) {
        if (!bus.registerObject(QString::fromLatin1(zrv::kFocusedWindowPath), &focused, QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QStringLiteral("org.gnome.Shell")))
            return 1;
    } else {
        return 2;
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[1024];
        const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
        if (n <= 0) return QCoreApplication::quit();
        line[n] = '\0';
        const QStringList words = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '));
        const QString none = QStringLiteral("-");
        if (words.size() == 1 && words[0] == QLatin1String("ANSWER") && held.call.type() == QDBusMessage::MethodCallMessage) {
            bus.send(held.call.createReply(held.reply));
            Say(QStringLiteral("ANSWERED"));
        } else if (words.size() == 6 && words[0] == QLatin1String("CALL")) {
            QDBusMessage call = QDBusMessage::createMethodCall(words[1], QStringLiteral("/ActiveWindow"),
                                                               QStringLiteral("com.norvane.ZRV_Vantix.ActiveWindow"),
                                                               QStringLiteral("Activated"));
            call << (words[2] == none ? QString() : words[2]) << (words[3] == none ? QString() : words[3])
                 << (words[4] == none ? QString() : words[4]) << words[5].toInt();
            bus.send(call);
            Say(QStringLiteral("CALLED"));
        } else if (words.size() == 5 && words[0] == QLatin1String("FOCUS")) {
            focused.appId = words[1] == none ? QString() : words[1];
            focused.wmClass = words[2];
            focused.instance = words[3];
            focused.pid = words[4].toUInt();
            QDBusMessage signal =
                QDBusMessage::createSignal(QString::fromLatin1(zrv::kFocusedWindowPath),
                                           QString::fromLatin1(zrv::kFocusedWindowInterface), QStringLiteral("FocusChanged"));
            signal << focused.appId << focused.wmClass << focused.instance << focused.pid;
            bus.send(signal);
            Say(QStringLiteral("SENT"));
        }
    });
    Say(QStringLiteral("READY"));
    return QCoreApplication::exec();
}

#include "fake_desktop_bus.moc"
