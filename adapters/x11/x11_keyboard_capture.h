// Keys typed while a macro is recorded. On X11 the keyboard is grabbed on the root window, so
// every key comes here, also while the pointer or the focus is elsewhere, another page is shown
// or the window is hidden. Where no grab can be had (Wayland, another client holds a grab) only
// the keys that reach the program's own windows come, and only while they have the focus.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <functional>

#include "ports/keyboard_capture.h"

struct xcb_connection_t;

namespace zrv {

class X11KeyboardCapture : public QObject, public QAbstractNativeEventFilter, public KeyboardCapture {
    Q_OBJECT
public:
    X11KeyboardCapture() = default;
    // Releases the grab. A crash needs no such care: the X server drops the grab with the
    // connection.
    ~X11KeyboardCapture() override;
    X11KeyboardCapture(const X11KeyboardCapture&) = delete;
    X11KeyboardCapture& operator=(const X11KeyboardCapture&) = delete;

    // Run on the window thread; a second Start replaces the sink.
    bool Start(std::function<void(CapturedKey)> sink) override;
    void Stop() override;

    bool Capturing() const { return static_cast<bool>(sink_); }
    bool Grabbed() const { return grabbed_ != nullptr; }

protected:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Grab();
    // A popup of the program's own (a menu) takes the keyboard from the grab while it is open
    // and releases it when it closes; the grab is then taken again.
    void GrabAgainAfterPopup();
    void Deliver(uint32_t xKeycode, bool down);

    std::function<void(CapturedKey)> sink_;
    xcb_connection_t* grabbed_ = nullptr;  // the connection holding the grab
    bool restoreRepeat_ = false;           // detectable auto-repeat was off before the grab
    bool focusFilter_ = false;
    bool popupFilter_ = false;
};

}  // namespace zrv
