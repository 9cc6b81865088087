// The one application object of the gui tests. A QApplication serves both widget and
// image tests; it is never destroyed, because Qt's own statics may go first at exit.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <functional>

namespace zrv {

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "zrv_gui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        return created;
    }();
    return *app;
}

// Runs the event loop until done() or the time passed; done() at the end.
inline bool SpinUntil(const std::function<bool()>& done, int ms = 3000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A few turns of the event loop, for what a call posts to it.
inline void Spin() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace zrv
