/*
 * Under X11, sets WM_CLASS on each native window the program makes. The constructor builds the
 * property from the application's name and the given class, each ending in a NUL, and installs the
 * object as an event filter on the whole application. eventFilter writes the property when a
 * QWindow's platform surface is created. Off xcb the property stays empty and no filter is
 * installed.
 */
#include "adapters/x11/x11_window_class.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QWindow>

namespace zrv {

X11WindowClass::X11WindowClass(const char* windowClass) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
    // The instance stays Qt's: the executable's name.
    property_ = QCoreApplication::applicationName().toLocal8Bit() + '\0' + QByteArray(windowClass) + '\0';
    QCoreApplication::instance()->installEventFilter(this);
}

X11WindowClass::~X11WindowClass() {
    if (!property_.isEmpty()) QCoreApplication::instance()->removeEventFilter(this);
}

// Set as each native window is made, before it is mapped: a window manager reads it then.
bool X11WindowClass::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::PlatformSurface ||
        static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() != QPlatformSurfaceEvent::SurfaceCreated)
        return false;
    auto* window = qobject_cast<QWindow*>(watched);
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!window || !x11 || !x11->connection()) return false;
    // Format 8 with property_.size(), which counts both NULs: an application name "zr" and class
    // "Zr" give 6 bytes.
    xcb_change_property(x11->connection(), XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window->winId()), XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(property_.size()), property_.constData());
    // Returns false so that Qt and any other filters still see the event.
    return false;
}

}  // namespace zrv
