// The desktops' side of the window-in-front sources, on a private session bus:
//   fake_desktop_bus kwin    KWin's scripting interface; prints "LOAD <file> <name>", "START",
//                            "UNLOAD <name>" as they are called (loadScript answers 7).
//   fake_desktop_bus gnome   GNOME Shell with the extension enabled: Get answers the last focus,
//                            and a line "FOCUS <appId> <class> <instance> <pid>" on standard
//                            input sets it and emits FocusChanged.
// Prints "READY" once its name is owned.
#include <unistd.h>
#include <QCoreApplication>
#include <QDBusConnection>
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

class Scripting : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")
public Q_SLOTS:
    int loadScript(const QString& file, const QString& name) {
        Say(QStringLiteral("LOAD %1 %2").arg(file, name));
        return 7;
    }
    bool unloadScript(const QString& name) {
        Say(QStringLiteral("UNLOAD %1").arg(name));
        return false;
    }
    void start() { Say(QStringLiteral("START")); }
};

class FocusedWindow : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norvane.ZRV_Vantix.FocusedWindow")
public:
    QString appId, wmClass, instance;
    uint pid = 0;
public Q_SLOTS:
    QString Get(QString& wmClassOut, QString& instanceOut, uint& pidOut) {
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
    QDBusConnection bus = QDBusConnection::sessionBus();
    Scripting scripting;
    FocusedWindow focused;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    if (mode == QLatin1String("kwin")) {
        if (!bus.registerObject(QStringLiteral("/Scripting"), &scripting, QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QStringLiteral("org.kde.KWin")))
            return 1;
    } else if (mode == QLatin1String("gnome")) {
        if (!bus.registerObject(QString::fromLatin1(zrv::kFocusedWindowPath), &focused, QDBusConnection::ExportAllSlots) ||
            !bus.registerService(QStringLiteral("org.gnome.Shell")))
            return 1;
        QObject::connect(&input, &QSocketNotifier::activated, [&] {
            char line[1024];
            const ssize_t n = read(STDIN_FILENO, line, sizeof line - 1);
            if (n <= 0) return QCoreApplication::quit();
            line[n] = '\0';
            const QStringList words = QString::fromUtf8(line).trimmed().split(QLatin1Char(' '));
            if (words.size() != 5 || words[0] != QLatin1String("FOCUS")) return;
            focused.appId = words[1] == QLatin1String("-") ? QString() : words[1];
            focused.wmClass = words[2];
            focused.instance = words[3];
            focused.pid = words[4].toUInt();
            QDBusMessage signal =
                QDBusMessage::createSignal(QString::fromLatin1(zrv::kFocusedWindowPath),
                                           QString::fromLatin1(zrv::kFocusedWindowInterface), QStringLiteral("FocusChanged"));
            signal << focused.appId << focused.wmClass << focused.instance << focused.pid;
            bus.send(signal);
            Say(QStringLiteral("SENT"));
        });
    } else {
        return 2;
    }
    Say(QStringLiteral("READY"));
    return QCoreApplication::exec();
}

#include "fake_desktop_bus.moc"
