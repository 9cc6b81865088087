/*
 * Queues work from any thread on the application object, so it runs in Qt's main thread; a repaint
 * is such work calling the window's update.
 */
#include "adapters/qt/qt_ui_thread.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <utility>

namespace zrv {

void QtUiThread::RequestRepaint() {
    PostToWindowThread([this] { window_.update(); });
}

void QtUiThread::PostToWindowThread(std::function<void()> fn) {
    // Without an application object the work is dropped; queued, it runs on a later loop pass even
    // when posted from the main thread.
    if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

void QtUiThread::PostToWindowThreadAfter(std::chrono::milliseconds delay, std::function<void()> fn) {
    // The application as the timer's context runs fn in the main thread.
    if (QCoreApplication* app = QCoreApplication::instance()) QTimer::singleShot(delay, app, std::move(fn));
}

}  // namespace zrv
