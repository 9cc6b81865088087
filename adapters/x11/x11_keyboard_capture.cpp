#include "adapters/x11/x11_keyboard_capture.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <memory>

// The XKB header names a member "explicit".
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include "core/physical_keys.h"
#include "ports/log.h"

namespace zrv {
namespace {

// X keycodes are evdev codes + 8 on every server that uses the evdev or libinput driver.
constexpr uint32_t kEvdevOffset = 8;

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* X11Connection() {
    auto* app = qGuiApp;
    if (!app) return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Auto-repeat as X sends it by default is a release and a press per repeat; with detectable
// auto-repeat only the presses repeat, which the recorder takes for one held key. Returns
// whether the flag had to be switched on.
bool SwitchOnDetectableRepeat(xcb_connection_t* c) {
    const uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    Reply<xcb_xkb_use_extension_reply_t> use(
        xcb_xkb_use_extension_reply(c, xcb_xkb_use_extension(c, XCB_XKB_MAJOR_VERSION, XCB_XKB_MINOR_VERSION), nullptr));
    if (!use || !use->supported) return false;
    Reply<xcb_xkb_per_client_flags_reply_t> before(
        xcb_xkb_per_client_flags_reply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 0, 0, 0), nullptr));
    if (!before || (before->value & flag) != 0) return false;
    Reply<xcb_xkb_per_client_flags_reply_t> after(
        xcb_xkb_per_client_flags_reply(c, xcb_xkb_per_client_flags(c, XCB_XKB_ID_USE_CORE_KBD, flag, flag, 0, 0, 0), nullptr));
    return after && (after->value & flag) != 0;
}

}  // namespace

X11KeyboardCapture::~X11KeyboardCapture() { Stop(); }

bool X11KeyboardCapture::Start(std::function<void(CapturedKey)> sink) {
    Stop();
    if (!sink || !QCoreApplication::instance()) return false;
    sink_ = std::move(sink);
    if (Grab()) return true;
    LogWarning(LogArea::Macro, "no keyboard grab: recording only the keys typed into the program's windows");
    // Without a grab, the keys that reach the program's windows; swallowed, so that Enter or
    // Escape closes nothing while recording.
    QCoreApplication::instance()->installEventFilter(this);
    focusFilter_ = true;
    return false;
}

bool X11KeyboardCapture::Grab() {
    xcb_connection_t* c = X11Connection();
    if (!c) return false;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen) return false;
    // The filter is in place before the first grabbed key can arrive.
    QCoreApplication::instance()->installNativeEventFilter(this);
    Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr));
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        return false;
    }
    grabbed_ = c;
    restoreRepeat_ = SwitchOnDetectableRepeat(c);
    xcb_flush(c);
    if (!popupFilter_) QCoreApplication::instance()->installEventFilter(this);
    popupFilter_ = true;
    return true;
}

void X11KeyboardCapture::GrabAgainAfterPopup() {
    if (!grabbed_) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(grabbed_)).data;
    Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
        grabbed_, xcb_grab_keyboard(grabbed_, 0, screen->root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    if (!reply || reply->status != XCB_GRAB_STATUS_SUCCESS)
        LogWarning(LogArea::Macro, "the keyboard grab was lost to another program");
}

void X11KeyboardCapture::Stop() {
    sink_ = nullptr;
    QCoreApplication* app = QCoreApplication::instance();
    if ((focusFilter_ || popupFilter_) && app) app->removeEventFilter(this);
    focusFilter_ = false;
    popupFilter_ = false;
    if (!grabbed_) return;
    // Without the application its connection is gone, and the grab with it.
    if (app) {
        xcb_ungrab_keyboard(grabbed_, XCB_CURRENT_TIME);
        if (restoreRepeat_)
            xcb_xkb_per_client_flags(grabbed_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT, 0, 0, 0,
                                     0);
        xcb_flush(grabbed_);
        app->removeNativeEventFilter(this);
    }
    grabbed_ = nullptr;
    restoreRepeat_ = false;
}

void X11KeyboardCapture::Deliver(uint32_t xKeycode, bool down) {
    if (xKeycode < kEvdevOffset || !sink_) return;
    const auto key = VirtualKeyOfEvdev(xKeycode - kEvdevOffset);
    if (!key) return;
    // A copy: the sink may stop the capture, which empties sink_.
    const auto sink = sink_;
    sink(CapturedKey{*key, down});
}

bool X11KeyboardCapture::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!grabbed_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    // Every key event while grabbed is the grab's: none reaches a widget.
    Deliver(static_cast<const xcb_key_press_event_t*>(message)->detail, type == XCB_KEY_PRESS);
    return true;
}

bool X11KeyboardCapture::eventFilter(QObject* watched, QEvent* event) {
    if (popupFilter_ && event->type() == QEvent::Hide) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // After Qt has released the popup's grab, which it does once the hide is handled.
        if (widget && widget->windowType() == Qt::Popup) QTimer::singleShot(0, this, [this] { GrabAgainAfterPopup(); });
        return false;
    }
    if (!focusFilter_) return QObject::eventFilter(watched, event);
    // A modal box (the notice that no grab could be had among them) is answered with its keys;
    // they are not the macro's.
    if (QApplication::activeModalWidget()) return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken by the recording, so no shortcut fires.
        event->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        const bool down = event->type() == QEvent::KeyPress;
        // Qt reports auto-repeat as release and press pairs; only the presses repeat here.
        if (down || !key->isAutoRepeat()) Deliver(key->nativeScanCode(), down);
        return true;
    }
    default: return false;
    }
}

}  // namespace zrv
