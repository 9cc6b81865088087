#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <thread>

#include "adapters/qt/qt_single_instance.h"
#include "adapters/qt/qt_window.h"
#include "programs/qt_desktop.h"
#include "test_app.h"

namespace zrv {
namespace {

class QtHostTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }
    QTemporaryDir runtime_;
};

TEST_F(QtHostTest, SecondInstanceAsksTheFirstToShowItself) {
    const QString name = QStringLiteral("zrv_gui_test_instance");
    auto first = std::make_unique<QSingleInstance>(name);
    ASSERT_EQ(first->Start(), QSingleInstance::Role::First);
    int showRequests = 0;
    first->SetConversations([&] {
        return [&](QByteArrayView bytes) {
            if (bytes == "show\n") ++showRequests;
            return QSingleInstance::Reply{};
        };
    });

    QSingleInstance second(name);
    EXPECT_EQ(second.Start(), QSingleInstance::Role::HandedOver);
    EXPECT_TRUE(SpinUntil([&] { return showRequests == 1; }));

    // Another name is another program.
    QSingleInstance other(QStringLiteral("zrv_gui_test_other"));
    EXPECT_EQ(other.Start(), QSingleInstance::Role::First);

    // Once the first is gone, the next one to start is the first again, despite the
    // socket file a crashed instance would leave.
    first.reset();
    QSingleInstance third(name);
    EXPECT_EQ(third.Start(), QSingleInstance::Role::First);
    EXPECT_EQ(showRequests, 1);
}

TEST_F(QtHostTest, WithoutALockFileTheProgramStillStarts) {
    const QString name = QStringLiteral("zrv_gui_test_nolock");
    // A folder where the lock file belongs: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(QSingleInstance::BasePath(name) + ".lock"));
    QSingleInstance first(name);
    EXPECT_EQ(first.Start(), QSingleInstance::Role::First);
}

TEST_F(QtHostTest, RuntimeFolderHoldsTheLockAndSocket) {
    EXPECT_EQ(QSingleInstance::BasePath(QStringLiteral("CZRV_VantixApp")), runtime_.path() + "/CZRV_VantixApp");
    qputenv("XDG_RUNTIME_DIR", "");
    const QString fallback = QSingleInstance::BasePath(QStringLiteral("CZRV_VantixApp"));
    EXPECT_TRUE(fallback.endsWith("/CZRV_VantixApp-" + QString::number(getuid())));
    // The folder holding them is this user's alone.
    const QFileInfo folder(QFileInfo(fallback).path());
    EXPECT_TRUE(folder.isDir() && !folder.isSymLink());
    EXPECT_EQ(folder.ownerId(), geteuid());
    EXPECT_EQ(folder.permissions() & (QFile::WriteGroup | QFile::WriteOther), QFile::Permissions{});
}

// Another user who made the lock and the socket first: it holds the lock and listens,
// and reports through the pipe whether a show request reached it. Only system calls
// between fork and exit. As root it makes its files first and drops to nobody before
// listening (the peer's credentials are taken at listen); otherwise it stays as it is.
pid_t StartSquatter(const std::vector<QByteArray>& folders, const QByteArray& base, int report) {
    const QByteArray lock = base + ".lock";
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (const QByteArray& folder : folders) (void)mkdir(folder.constData(), 0777);
    const int lockFd = open(lock.constData(), O_RDWR | O_CREAT, 0666);
    if (lockFd < 0 || flock(lockFd, LOCK_EX) != 0) _exit(2);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, base.constData(), std::min<size_t>(base.size(), sizeof address.sun_path - 1));
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
    if (geteuid() == 0) {
        for (const QByteArray& folder : folders) (void)chown(folder.constData(), 65534, 65534);
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(4);
    }
    if (listen(server, 4) != 0) _exit(5);
    (void)!write(report, "r", 1);  // listening: the test may start
    pollfd ready{server, POLLIN, 0};
    char got = 'n';
    if (poll(&ready, 1, 3000) == 1) {
        const int client = accept(server, nullptr, nullptr);
        pollfd data{client, POLLIN, 0};
        char byte = 0;
        if (poll(&data, 1, 1000) == 1 && read(client, &byte, 1) == 1) got = 's';
    }
    (void)!write(report, &got, 1);
    _exit(0);
}

TEST_F(QtHostTest, AnotherUsersLockAndSocketAreNotTrusted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
    using Role = QSingleInstance::Role;
    const QString name = QStringLiteral("CZRV_VantixApp");
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QByteArray uid = QByteArray::number(geteuid());
    struct Case {
        const char* name;
        bool runtime;  // XDG_RUNTIME_DIR set (our own folder), or the shared temporary folder
        std::vector<QByteArray> folders;
        QByteArray base;
        QByteArray cache;  // XDG_CACHE_HOME
        Role first;        // what a start makes of it
        bool secondFindsFirst;
    };
    const QByteArray tmp = QFile::encodeName(temp.path());
    const QByteArray ownCache = tmp + "/cache", theirCache = tmp + "/their-cache";
    const Case cases[] = {
        // Without a runtime folder, where the lock and socket were kept in the shared folder.
        {"shared folder, old place", false, {}, tmp + "/" + name.toUtf8() + "-" + uid, ownCache, Role::First, true},
        // The cache folder takes its place, and a second start finds the first there.
        {"shared folder, private folder taken",
         false,
         {tmp + "/zrv-" + uid},
         tmp + "/zrv-" + uid + "/" + name.toUtf8() + "-" + uid,
         ownCache,
         Role::First,
         true},
        // No folder of our own left: no start at all rather than one beside another.
        {"shared folder and cache folder taken",
         false,
         {tmp + "/zrv-" + uid, theirCache},
         tmp + "/zrv-" + uid + "/" + name.toUtf8() + "-" + uid,
         theirCache,
         Role::NoSafePlace,
         false},
        // In our own runtime folder only the socket's peer shows the stranger.
        {"own runtime folder", true, {}, QFile::encodeName(runtime_.path()) + "/" + name.toUtf8(), ownCache, Role::First, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("TMPDIR", tmp);
        qputenv("XDG_CACHE_HOME", c.cache);
        if (c.runtime) qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
        else qunsetenv("XDG_RUNTIME_DIR");
        int report[2];
        ASSERT_EQ(pipe(report), 0);
        const pid_t squatter = StartSquatter(c.folders, c.base, report[1]);
        close(report[1]);
        char listening = 0;
        ASSERT_EQ(read(report[0], &listening, 1), 1) << "the other user's socket did not listen";
        ASSERT_EQ(listening, 'r');

        {
            QSingleInstance instance(name);
            EXPECT_EQ(instance.Start(), c.first);  // nothing of ours answered
            if (c.secondFindsFirst) {
                QSingleInstance second(name);
                EXPECT_EQ(second.Start(), Role::HandedOver);
            }
        }
        char got = 0;
        EXPECT_EQ(read(report[0], &got, 1), 1);
        EXPECT_EQ(got, 'n') << "the show request went to the other user";
        close(report[0]);
        int status = 0;
        waitpid(squatter, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        QDir(temp.path()).removeRecursively();
        QDir().mkpath(temp.path());
        QFile::remove(runtime_.path() + "/" + name);
        QFile::remove(runtime_.path() + "/" + name + ".lock");
    }
    qunsetenv("TMPDIR");
    qunsetenv("XDG_CACHE_HOME");
}

TEST_F(QtHostTest, PostedWorkRunsOnTheWindowThread) {
    QtDesktop host;
    std::atomic<bool> ran{false};
    std::thread::id ranOn;
    std::thread worker([&] {
        host.ui.PostToWindowThread([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    worker.join();
    EXPECT_FALSE(ran);  // queued, not run on the caller's thread
    ASSERT_TRUE(SpinUntil([&] { return ran.load(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(QtHostTest, ClosingHidesTheWindowAndDestroyEndsTheLoop) {
    QtDesktop host;
    host.window.SetWindowTitle("Halvex Gaming Mouse");
    host.window.ShowWindow();
    ASSERT_TRUE(SpinUntil([&] { return host.widget.isVisible(); }));
    host.widget.close();
    EXPECT_TRUE(SpinUntil([&] { return !host.widget.isVisible(); }));
    EXPECT_FALSE(host.window.WindowDestroyed());
    host.window.ShowAndRestore();
    EXPECT_TRUE(host.widget.isVisible());
    EXPECT_FALSE(host.widget.windowState() & Qt::WindowMinimized);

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
    QTimer::singleShot(0, [act] {
        QDeadlineTimer deadline(2000);
        Box* box = nullptr;
        while (!(box = qobject_cast<Box*>(QApplication::activeModalWidget())) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (box) act(*box);
    });
}

// Each of the three buttons gives its answer; Escape and closing the box lose nothing.
TEST_F(QtHostTest, TheUnsavedMacrosQuestionHasThreeAnswers) {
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
            if (!c.click) return box.reject();
            for (QAbstractButton* button : box.buttons())
                if (button->text() == QString::fromUtf8(c.click)) button->click();
        });
        EXPECT_EQ(host.dialogs.AskUnsavedMacros({"ZRV_Vantix", "宏有未保存的更改。", "保存", "不保存", "取消"}), c.answer);
        EXPECT_TRUE(seen.contains(QString::fromUtf8("保存")));
        EXPECT_TRUE(seen.contains(QString::fromUtf8("不保存")));
        EXPECT_TRUE(seen.contains(QString::fromUtf8("宏有未保存的更改。")));
    }
}

// An exit that comes while a box or menu waits in its own loop (a signal, --quit; the main
// loop has not run yet) ends the wait at once, with the answer that changes nothing.
TEST_F(QtHostTest, DestroyingTheWindowEndsEveryWaitingBoxAndMenu) {
    struct Case {
        const char* name;
        std::function<std::string(QtDesktop&)> wait;
        std::string answer;
    };
    const std::string folder = runtime_.path().toStdString();
    const Case cases[] = {
        {"message box", [](QtDesktop& h) { return h.dialogs.MessageBox("ZRV_Vantix", "请插入【Norvane】USB鼠标"), std::string("closed"); },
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
             return std::string(h.tray.TrackTrayMenu({{"Show Window", 32801, {}}, {"Exit Driver", 32800, {}}}) ? "chosen" : "none");
         },
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QtDesktop host;
        bool timedOut = false;
        // Timers of this case alone: they go with it.
        QTimer exit, guard;
        exit.setSingleShot(true);
        guard.setSingleShot(true);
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
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A save dialog adds the default suffix and asks before it replaces a file.
TEST_F(QtHostTest, TheSaveDialogConfirmsOverwriting) {
    QtDesktop host;
    bool checked = false;
    WhenOpen<QFileDialog>([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog.defaultSuffix(), "dat");
        EXPECT_FALSE(dialog.testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dialog.nameFilters(), QStringList{"All Files(*.dat)"});
        checked = true;
        dialog.reject();
    });
    EXPECT_EQ(host.dialogs.ChooseFile({true, runtime_.path().toStdString(), "All Files(*.dat)", "dat"}), std::nullopt);
    EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace zrv
