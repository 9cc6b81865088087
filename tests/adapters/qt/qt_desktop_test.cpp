// The Qt desktop's ports on the offscreen platform: the window's life, posted work and the
// dialogs' answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <thread>

#include "adapters/qt/qt_window.h"
#include "programs/qt_desktop.h"
#include "test_app.h"

namespace zrv {
namespace {

// Points XDG_RUNTIME_DIR at a temporary folder for each test, so files the desktop makes there go
// away with the fixture.
class QtDesktopTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    QTemporaryDir runtime_;
};

TEST_F(QtDesktopTest, PostedWorkRunsOnTheWindowThread) {
    QtDesktop host;
    std::atomic<bool> ran{false};
    // Written on the worker's queued call and read only after ran is seen true, which the atomic
    // orders.
    std::thread::id ranOn;
    std::thread worker([&] {
        host.ui.PostToWindowThread([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    worker.join();
    // The worker has joined, so if the job ran on the caller's thread, ran would already be true.
    EXPECT_FALSE(ran);  // queued, not run on the caller's thread
    ASSERT_TRUE(SpinUntil([&] { return ran.load(); }));
    // SpinUntil runs the main event loop, which runs the job on this thread.
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QtDesktopTest, ClosingHidesTheWindowAndDestroyEndsTheLoop) {
    QtDesktop host;
    host.window.SetWindowTitle("Halvex Gaming Mouse");
    host.window.ShowWindow();
    ASSERT_TRUE(SpinUntil([&] { return host.widget.isVisible(); }));
    // Closing only hides the window; the window is not destroyed and can be shown and restored
    // again.
    host.widget.close();
    EXPECT_TRUE(SpinUntil([&] { return !host.widget.isVisible(); }));
    EXPECT_FALSE(host.window.WindowDestroyed());
    host.window.ShowAndRestore();
    EXPECT_TRUE(host.widget.isVisible());
    EXPECT_FALSE(host.widget.windowState() & Qt::WindowMinimized);

    // DestroyWindow is queued to run inside exec, so it must end the loop. The guard exits with
    // code 1 after 5 s, so a hang fails instead of blocking.
    QTimer::singleShot(0, [&] { host.window.DestroyWindow(); });
    QTimer guard;
    guard.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(host.window.WindowDestroyed());
    EXPECT_FALSE(host.widget.isVisible());
}

// The box the program is waiting in, once it is open.
template <class Box>
void WhenOpen(const std::function<void(Box&)>& act) {
    // The lambda holds its own copy of act, because WhenOpen returns before the timer fires. It
    // runs in the dialog's own loop and polls for up to 2 s for the modal box; if no box opens,
    // act is not called.
    QTimer::singleShot(0, [act] {
        QDeadlineTimer deadline(2000);
        Box* box = nullptr;
        while (!(box = qobject_cast<Box*>(QApplication::activeModalWidget())) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (box) act(*box);
    });
}

// Each of the three buttons gives its answer; Escape and closing the box lose nothing.
TEST_F(QtDesktopTest, TheUnsavedMacrosQuestionHasThreeAnswers) {
    struct Case {
        const char* click;  // nullptr: Escape
        UnsavedMacrosAnswer answer;
    };
    const Case cases[] = {
        {"保存", UnsavedMacrosAnswer::Save},
        {"不保存", UnsavedMacrosAnswer::Discard},
        {"取消", UnsavedMacrosAnswer::Cancel},
        {nullptr, UnsavedMacrosAnswer::Cancel},
    };
    QtDesktop host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click ? c.click : "Escape");
        QStringList seen;
        WhenOpen<QMessageBox>([&](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons()) seen << button->text();
            seen << box.text();
            // reject is what Escape or closing the box does.
            if (!c.click) return box.reject();
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QString::fromUtf8(c.click)) button->click();
        });
        // seen is filled inside the box, so the box must have shown all three button texts and the
        // message.
        EXPECT_EQ(host.dialogs.AskUnsavedMacros({"ZRV_Vantix", "宏有未保存的更改。", "保存", "不保存", "取消"}), c.answer);
        EXPECT_TRUE(seen.contains(QString::fromUtf8("保存")));
        EXPECT_TRUE(seen.contains(QString::fromUtf8("不保存")));
        EXPECT_TRUE(seen.contains(QString::fromUtf8("宏有未保存的更改。")));
    }
}

// An exit that comes while a box or menu waits in its own loop (a signal, --quit; the main
// loop has not run yet) ends the wait at once, with the answer that changes nothing.
TEST_F(QtDesktopTest, DestroyingTheWindowEndsEveryWaitingBoxAndMenu) {
    struct Case {
        const char* name;
        std::function<std::string(QtDesktop&)> wait;
        std::string answer;
    };
    const std::string folder = runtime_.path().toStdString();
    const Case cases[] = {
        {"message box",
         [](QtDesktop& h) { return h.dialogs.MessageBox("ZRV_Vantix", "请插入【Norvane】USB鼠标"), std::string("closed"); },
         "closed"},
        {"unsaved macros",
         [](QtDesktop& h) {
             const auto answer = h.dialogs.AskUnsavedMacros({"ZRV_Vantix", "宏有未保存的更改。", "保存", "不保存", "取消"});
             return std::string(answer == UnsavedMacrosAnswer::Cancel ? "cancel" : "changed");
         },
         "cancel"},
        {"file dialog",
         [folder](QtDesktop& h) {
             return std::string(h.dialogs.ChooseFile({false, folder, "All Files(*.ini)", ""}) ? "chosen" : "none");
         },
         "none"},
        {"tray menu",
         [](QtDesktop& h) {
             return std::string(h.tray.TrackTrayMenu({{"Show Window", 32801, {}}, {"Exit Driver", 32800, {}}}) ? "chosen"
                                                                                                               : "none");
         },
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so a destroyed window does not carry into the next one.
        QtDesktop host;
        bool timedOut = false;
        // Timers of this case alone: they go with it.
        QTimer exit, guard;
        exit.setSingleShot(true);
        guard.setSingleShot(true);
        // At 300 ms the window is destroyed while the box waits in its own loop. At 5 s the guard
        // hides every top-level widget, so a wait that did not end still returns and the test
        // fails instead of hanging.
        QObject::connect(&exit, &QTimer::timeout, [&] { host.window.DestroyWindow(); });
        QObject::connect(&guard, &QTimer::timeout, [&] {
            timedOut = true;
            for (QWidget* widget : QApplication::topLevelWidgets()) widget->hide();
        });
        exit.start(300);
        guard.start(5000);
        EXPECT_EQ(c.wait(host), c.answer);
        EXPECT_FALSE(timedOut);
        EXPECT_TRUE(host.window.WindowDestroyed());
        // No box may stay open after its wait has returned.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A save dialog adds the default suffix and asks before it replaces a file.
TEST_F(QtDesktopTest, TheSaveDialogConfirmsOverwriting) {
    QtDesktop host;
    bool checked = false;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.defaultSuffix(), "dat");
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.nameFilters(), QStringList{"All Files(*.dat)"});
        checked = true;
        // Rejecting after the checks makes ChooseFile return no file.
        dialog.reject();
    });
    EXPECT_EQ(host.dialogs.ChooseFile({true, runtime_.path().toStdString(), "All Files(*.dat)", "dat"}), std::nullopt);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace zrv
