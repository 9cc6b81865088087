// The window thread is Qt's main thread: work from other threads goes through its event loop.
#pragma once

#include <chrono>
#include <functional>

#include "ports/ui_thread.h"

class QWidget;

namespace zrv {

class QtUiThread : public UiThread {
public:
    // Repaints `window`, which outlives this object.
    explicit QtUiThread(QWidget& window) : window_(window) {}

    void RequestRepaint() override;
    void PostToWindowThread(std::function<void()> fn) override;
    void PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) override;

private:
    QWidget& window_;
};

}  // namespace zrv
