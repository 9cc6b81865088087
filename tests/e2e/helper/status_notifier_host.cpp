// A StatusNotifier watcher with a host registered, on the session bus DBUS_SESSION_BUS_ADDRESS
// names, as a desktop panel that draws the items' menus itself (through DBusMenu) would be.
// Standard input: MENU (open the last item's menu as a panel does: AboutToShow, then
// GetLayout), CLICK <label> (the item with this label in the menu last read, as a click),
// CONTEXT and ACTIVATE (the item's ContextMenu and Activate, as a right- and a left-click on
// its icon), RESTART (the watcher leaves the bus and comes back, as when the panel restarts).
// Standard output: READY, ITEM <n> for the n-th item registration, MENU "<label>" ...
// (the top level's items in order), CLICKED <label>, DONE (after CONTEXT, ACTIVATE, RESTART),
// ERROR <what>.
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QSocketNotifier>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");

void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

class Watcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    explicit Watcher(QObject* parent) : QDBusAbstractAdaptor(parent) {}

    QStringList RegisteredStatusNotifierItems() const { return items_; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    const QStringList& Items() const { return items_; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString& service) {
        items_.append(service);
        Print("ITEM " + std::to_string(items_.size()));
        Q_EMIT StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();
    void StatusNotifierHostUnregistered();

private:
    QStringList items_;
};

// A DBusMenu layout node: (ia{sv}av), its children as variants of the same.
struct LayoutItem {
    int id = 0;
    QVariantMap properties;
    std::vector<LayoutItem> children;
};

void Read(const QDBusArgument& argument, LayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        LayoutItem node;
        Read(child.variant().value<QDBusArgument>(), node);
        item.children.push_back(std::move(node));
    }
    argument.endArray();
    argument.endStructure();
}

class Panel {
public:
    explicit Panel(QDBusConnection bus) : bus_(std::move(bus)) {}

    bool Start() {
        if (!bus_.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root_)) return false;
        return Come();
    }

    void Run(const std::string& command) {
        if (command == "MENU") return Menu();
        if (command.rfind("CLICK ", 0) == 0) return Click(command.substr(6));
        if (command == "CONTEXT" || command == "ACTIVATE") return CallItem(command == "CONTEXT" ? "ContextMenu" : "Activate");
        if (command == "RESTART") {
            bus_.unregisterService(kWatcherService);
            Print(Come() ? "DONE" : "ERROR restart");
            return;
        }
        Print("ERROR unknown " + command);
    }

private:
    // The name taken and the host announced, as a panel's start does.
    bool Come() {
        if (!bus_.registerService(kWatcherService)) return false;
        Q_EMIT watcher_->StatusNotifierHostRegistered();
        return true;
    }

    QString ItemService() const { return watcher_->Items().isEmpty() ? QString() : watcher_->Items().back(); }

    QDBusMessage ItemCall(const QString& path, const QString& interface, const QString& method, const QVariantList& args) {
        QDBusMessage call = QDBusMessage::createMethodCall(ItemService(), path, interface, method);
        call.setArguments(args);
        return bus_.call(call);
    }

    void Menu() {
        const QDBusMessage got =
            ItemCall(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                     QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        if (got.type() != QDBusMessage::ReplyMessage) return Print("ERROR no menu property");
        menuPath_ = got.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        const QString dbusmenu = QStringLiteral("com.canonical.dbusmenu");
        ItemCall(menuPath_, dbusmenu, QStringLiteral("AboutToShow"), {0});
        const QDBusMessage layout = ItemCall(menuPath_, dbusmenu, QStringLiteral("GetLayout"), {0, -1, QStringList()});
        if (layout.type() != QDBusMessage::ReplyMessage || layout.arguments().size() != 2) return Print("ERROR no layout");
        LayoutItem root;
        Read(layout.arguments().at(1).value<QDBusArgument>(), root);
        items_.clear();
        std::string line = "MENU";
        for (const LayoutItem& item : root.children) {
            const std::string label = item.properties.value(QStringLiteral("label")).toString().toStdString();
            items_.emplace_back(label, item.id);
            line += " \"" + label + "\"";
        }
        Print(line);
    }

    void Click(const std::string& label) {
        for (const auto& [text, id] : items_) {
            if (text != label) continue;
            ItemCall(menuPath_, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                     {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
            return Print("CLICKED " + label);
        }
        Print("ERROR no item " + label);
    }

    void CallItem(const char* method) {
        ItemCall(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"), QString::fromLatin1(method),
                 {0, 0});
        Print("DONE");
    }

    QDBusConnection bus_;
    QObject root_;
    Watcher* watcher_ = new Watcher(&root_);
    QString menuPath_;
    std::vector<std::pair<std::string, int>> items_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Panel panel(QDBusConnection::sessionBus());
    if (!panel.Start()) {
        Print("ERROR no bus");
        return 1;
    }
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
        if (n <= 0) return QCoreApplication::quit();
        pending.append(chunk, static_cast<size_t>(n));
        for (size_t newline = pending.find('\n'); newline != std::string::npos; newline = pending.find('\n')) {
            const std::string command = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            panel.Run(command);
        }
    });
    Print("READY");
    return QCoreApplication::exec();
}

#include "status_notifier_host.moc"
