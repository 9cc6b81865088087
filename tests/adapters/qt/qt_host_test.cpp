/*
 * Tests the Qt host and its single-instance guard, with a fresh runtime folder for each test so
 * lock and socket files never carry over. The instance tests start guards by name and check which
 * one wins and which one is asked to show itself. The host tests post work across threads and
 * drive the window through show, close, restore and destroy. SpinUntil is the shared way to wait
 * for queued Qt work without hanging.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "adapters/qt/qt_host.h"
#include "adapters/qt/qt_single_instance.h"
#include "adapters/qt/qt_window.h"
#include "test_app.h"

namespace zrv {
namespace {

// Runs the event loop until done() or two seconds passed.
bool SpinUntil(const std::function<bool()>& done) {
    // Each wait is bounded, so a signal that never comes fails the test instead of hanging it;
    // each pass handles events for at most 20 ms.
    QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Checked once more after the loop, so a condition met on the last pass still counts.
    return done();
}

class QtHostTest : public testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before any Qt object the test makes.
        TestApp();
        ASSERT_TRUE(runtime_.isValid());
        // Set before any guard works out its paths; BasePath reads it, as
        // RuntimeFolderHoldsTheLockAndSocket shows.
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    QTemporaryDir runtime_;
};

TEST_F(QtHostTest, SecondInstanceAsksTheFirstToShowItself) {
    const QString name = QStringLiteral("zrv_gui_test_instance");
    auto first = std::make_unique<QSingleInstance>(name);
    ASSERT_TRUE(first->Start());
    int showRequests = 0;
    QObject::connect(first.get(), &QSingleInstance::showRequested, [&] { ++showRequests; });

    QSingleInstance second(name);
    // False means another instance holds the name; the show request reaches the first only once
    // events run, hence the spin.
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(SpinUntil([&] { return showRequests == 1; }));

    // Another name is another program.
    QSingleInstance other(QStringLiteral("zrv_gui_test_other"));
    EXPECT_TRUE(other.Start());

    // Once the first is gone, the next one to start is the first again, despite the
    // socket file a crashed instance would leave.
    first.reset();
    QSingleInstance third(name);
    EXPECT_TRUE(third.Start());
    // The third start sends no request, so the count stays at the one from the second.
    EXPECT_EQ(showRequests, 1);
}

TEST_F(QtHostTest, WithoutALockFileTheProgramStillStarts) {
    const QString name = QStringLiteral("zrv_gui_test_nolock");
    // A folder where the lock file belongs: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(QSingleInstance::BasePath(name) + ".lock"));
    QSingleInstance first(name);
    EXPECT_TRUE(first.Start());
}

TEST_F(QtHostTest, RuntimeFolderHoldsTheLockAndSocket) {
    EXPECT_EQ(QSingleInstance::BasePath(QStringLiteral("CZRV_VantixApp")), runtime_.path() + "/CZRV_VantixApp");
    // An empty value counts as unset: the path then ends in the name, a dash and the user id.
    qputenv("XDG_RUNTIME_DIR", "");
    EXPECT_TRUE(QSingleInstance::BasePath(QStringLiteral("CZRV_VantixApp")).endsWith(
        "/CZRV_VantixApp-" + QString::number(getuid())));
}

TEST_F(QtHostTest, PostedWorkRunsOnTheWindowThread) {
    QtHost host;
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        // Returns on the worker thread without running the work.
        host.PostToWindowThread([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    worker.join();
    EXPECT_FALSE(ran);  // queued, not run on the caller's thread
    ASSERT_TRUE(SpinUntil([&] { return ran.load(); }));
    // The work ran on the test's own thread, the one spinning the event loop.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QtHostTest, ClosingHidesTheWindowAndDestroyEndsTheLoop) {
    QtHost host;
    host.SetWindowTitle("Halvex Gaming Mouse");
    host.ShowWindow();
    ASSERT_TRUE(SpinUntil([&] { return host.Window().isVisible(); }));
    // A close from the window hides it; the host stays alive and the window is not destroyed.
    host.Window().close();
    EXPECT_TRUE(SpinUntil([&] { return !host.Window().isVisible(); }));
    EXPECT_FALSE(host.WindowDestroyed());
    // Takes effect at once, with no spin: visible and not minimized.
    host.ShowAndRestore();
    EXPECT_TRUE(host.Window().isVisible());
    EXPECT_FALSE(host.Window().windowState() & Qt::WindowMinimized);

    // Runs inside exec, so the test sees whether destroying the window ends the loop.
    QTimer::singleShot(0, [&] { host.DestroyWindow(); });
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    // If the loop is still running after five seconds, it is ended with code 1 so the test fails
    // instead of hanging.
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    // Only the destroy path returns 0 here; the guard's exit returns 1.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(host.WindowDestroyed());
    EXPECT_FALSE(host.Window().isVisible());
}

}  // namespace
}  // namespace zrv
