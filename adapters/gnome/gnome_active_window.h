// The window in front on GNOME Shell: our Shell extension publishes the focused window on
// the session bus (its Get and its FocusChanged signal). Until the user enables it the
// program hears nothing and says how to enable it.
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QObject>
#include <QString>
#include <string>

#include "ports/active_window.h"

namespace zrv {

class GnomeActiveWindow final : public QObject, public ActiveWindowSource {
    Q_OBJECT
public:
    // busAddress: empty for the session bus; shellService: who publishes it (GNOME Shell).
    explicit GnomeActiveWindow(std::string busAddress = {}, QString shellService = QStringLiteral("org.gnome.Shell"));
    ~GnomeActiveWindow() override;

    // Asks the extension without waiting: false until it has told a window once (its answer
    // or a signal); its signals are heard once it is enabled. The sink is called on the window thread.
    bool Start(Sink sink) override;
    void Stop() override;
    bool WaitsForShellExtension() const override { return listening_ && !answered_; }

private Q_SLOTS:
    void OnFocusChanged(const QString& appId, const QString& wmClass, const QString& wmClassInstance, uint pid);

private:
    std::string busAddress_;
    // Made at Start: a connection needs the Qt application, which comes after this object.
    QDBusConnection bus_{QString()};
    QString shell_;
    Sink sink_;
    bool listening_ = false;
    bool answered_ = false;                       // the extension told a window
    QDBusPendingCallWatcher* pending_ = nullptr;  // the Get under way
};

// How long the Shell has to answer before the program takes it as not there.
inline constexpr int kShellTimeoutMs = 1000;

}  // namespace zrv
