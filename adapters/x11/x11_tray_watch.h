// Which tray the icon can show in, and the moment one appears: a StatusNotifier host
// registering on the session bus, or an XEmbed tray taking its manager selection on X11.
// Both arrive as events (a D-Bus signal, an X client message); nothing polls.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <functional>

namespace zrv {

enum class TrayKind { None, StatusNotifier, XEmbed };

// The tray there is now. A registered StatusNotifier host comes first, as in Qt's own choice
// between the two.
TrayKind CurrentTray();

class X11TrayWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // appeared runs on the window thread, later, whenever a tray may have come.
    explicit X11TrayWatch(std::function<void()> appeared);
    ~X11TrayWatch() override;
    X11TrayWatch(const X11TrayWatch&) = delete;
    X11TrayWatch& operator=(const X11TrayWatch&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private Q_SLOTS:
    void OnHostRegistered();

private:
    void Appeared();

    std::function<void()> appeared_;
    uint32_t managerAtom_ = 0;
    uint32_t selectionAtom_ = 0;
};

}  // namespace zrv
