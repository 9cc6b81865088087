// The window in front on KDE Plasma (Wayland and X11 alike): KWin runs a small script of ours,
// loaded through its scripting interface, that calls back over the session bus each time a
// window is activated.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

#include "ports/active_window.h"

namespace zrv {

// The script, reporting to the bus name given (the program's own unique name).
std::string KwinScriptText(const std::string& service);

class KwinActiveWindow final : public QObject, protected QDBusContext, public ActiveWindowSource {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.norvane.ZRV_Vantix.ActiveWindow")
public:
    // scriptFolder: where the script file is written for KWin to read (the runtime folder);
    // busAddress: empty for the session bus.
    KwinActiveWindow(std::string scriptFolder, std::string busAddress = {});
    ~KwinActiveWindow() override;

    // False without KWin on the bus or where the script cannot be written; KWin loads the
    // script afterwards, never waited for. The sink is called on the window thread.
    bool Start(Sink sink) override;
    void Stop() override;
    // Only GNOME Shell's source waits for our extension.
    bool WaitsForShellExtension() const override { return false; }

public Q_SLOTS:
    // What the script calls; an empty app id and class with pid 0 is "no window". Calls of
    // anyone but KWin are refused.
    Q_NOREPLY void Activated(const QString& appId, const QString& resourceClass, const QString& resourceName, int pid);

private:
    bool WriteScript();

    std::string scriptFolder_;
    std::string busAddress_;
    std::string scriptPath_;  // written at Start, removed at Stop
    // Made at Start: a connection needs the Qt application, which comes after this object.
    QDBusConnection bus_{QString()};
    QString kwinOwner_;  // the unique name of KWin's connection
    std::unique_ptr<QDBusServiceWatcher> watcher_;
    QDBusPendingCallWatcher* loading_ = nullptr;
    Sink sink_;
    bool started_ = false;
};

}  // namespace zrv
