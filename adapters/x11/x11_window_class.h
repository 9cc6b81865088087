// The X11 class of every window the program makes: the desktop entry's id, so docks and task
// switchers find the entry's name and icon (its StartupWMClass). Qt takes the class from the
// application's name, which also names windows without a title; that name stays as it is.
#pragma once

#include <QByteArray>
#include <QObject>

namespace zrv {

class X11WindowClass : public QObject {
public:
    // Installed on the application while the object lives; does nothing off X11.
    explicit X11WindowClass(const char* windowClass);
    ~X11WindowClass() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QByteArray property_;  // instance NUL class NUL, as WM_CLASS holds them
};

}  // namespace zrv
