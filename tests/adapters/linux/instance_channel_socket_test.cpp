// The first instance's socket against its clients: whatever they do, it keeps answering.
#include "adapters/linux/instance_channel_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/channel_caller.h"
#include "app/channel_conversation.h"
#include "app/channel_frames.h"
#include "tests/adapters/qt/test_app.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;
using Role = InstanceChannelSocket::Role;

// A raw client, as any program of this user could be.
class RawClient {
public:
    explicit RawClient(const QString& path) {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return connected_; }
    // Sends what fits without blocking; the count sent.
    size_t Send(std::string_view bytes) const {
        const ssize_t sent = send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return sent > 0 ? static_cast<size_t>(sent) : 0;
    }
    // What arrived so far; closed once the server ended the connection.
    std::string Received() {
        char buffer[4096];
        for (;;) {
            const ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
            if (got > 0) {
                received_.append(buffer, static_cast<size_t>(got));
                continue;
            }
            if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closed_ = true;
            return received_;
        }
    }
    bool Closed() {
        (void)Received();
        return closed_;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
    std::string received_;
};

class InstanceChannelSocketTest : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(runtime_.isValid());
        qputenv("XDG_RUNTIME_DIR", runtime_.path().toUtf8());
    }

    // A first instance that answers "echo X" with X and anything else as unknown.
    std::unique_ptr<InstanceChannelSocket> StartFirst(SingleInstanceLimits limits) {
        auto first = std::make_unique<InstanceChannelSocket>(kName, nullptr, limits);
        EXPECT_EQ(first->Start(), Role::First);
        first->SetConversations(
            [this] {
                auto conversation = std::make_shared<ChannelConversation>([this](const std::string& request) -> ChannelAnswer {
                    ++requests_;
                    if (request.rfind("echo ", 0) == 0) return {0, request.substr(5)};
                    return {2, "unknown request: " + request};
                });
                return [conversation](QByteArrayView bytes) {
                    const auto reply = conversation->Feed(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
                    return InstanceChannelSocket::Reply{QByteArray::fromStdString(reply.bytes), reply.close};
                };
            },
            "1 busy\n");
        return first;
    }
    QString Path() const { return runtime_.path() + "/" + kName; }

    // A later start, on a thread of its own while this one serves: its answer, if any.
    std::optional<ChannelAnswer> Ask(const std::string& request, Role* role = nullptr, SingleInstanceLimits limits = {}) {
        auto asked = std::async(std::launch::async, [&] {
            InstanceChannelSocket later(kName, nullptr, limits);
            ChannelCaller caller;
            SetCallerRequest(later, caller, request);
            const Role started = later.Start();
            return std::make_pair(started, caller.Answer());
        });
        EXPECT_TRUE(SpinUntil([&] { return asked.wait_for(0ms) == std::future_status::ready; }, 10000));
        const auto [started, answer] = asked.get();
        if (role) *role = started;
        return answer;
    }

    // As the program's later start asks: the request, what it hears, and its go.
    static void SetCallerRequest(InstanceChannelSocket& later, ChannelCaller& caller, const std::string& request) {
        later.SetRequest(
            QByteArray::fromStdString(FrameRequest(request)),
            [&caller](QByteArrayView bytes) {
                caller.Feed(std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
                if (caller.Done()) return InstanceChannelSocket::Heard::Answered;
                return caller.Taken() ? InstanceChannelSocket::Heard::Taken : InstanceChannelSocket::Heard::Nothing;
            },
            QByteArray::fromStdString(FrameRequest(kGoLine)));
    }

    static inline const QString kName = QStringLiteral("zrv_channel_test");
    QTemporaryDir runtime_;
    int requests_ = 0;
};

TEST_F(InstanceChannelSocketTest, ALaterStartGetsItsAnswer) {
    const auto first = StartFirst({});
    Role role = Role::First;
    EXPECT_EQ(Ask("echo hello\nworld", &role), (ChannelAnswer{0, "hello\nworld"}));
    EXPECT_EQ(role, Role::HandedOver);
    EXPECT_EQ(Ask("nope"), (ChannelAnswer{2, "unknown request: nope"}));
}

TEST_F(InstanceChannelSocketTest, SeveralRequestsInOneWriteAreEachAnswered) {
    const auto first = StartFirst({});
    RawClient client(Path());
    ASSERT_TRUE(client.Connected());
    client.Send("echo 1\ngo\necho 2\ngo\nx\ngo\necho 3\ngo\n");
    const std::string expected = "taken\n0 1\ntaken\n0 2\ntaken\n2 unknown request: x\ntaken\n0 3\n";
    EXPECT_TRUE(SpinUntil([&] { return client.Received().size() >= expected.size(); }));
    EXPECT_EQ(client.Received(), expected);
    EXPECT_EQ(requests_, 4);
}

TEST_F(InstanceChannelSocketTest, ClientsAreBoundedAndSilentOnesDropped) {
    const auto first = StartFirst({4, 300ms});
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 40; ++i) idle.push_back(std::make_unique<RawClient>(Path()));
    // Four are served, the rest turned away at once.
    EXPECT_TRUE(
        SpinUntil([&] { return std::count_if(idle.begin(), idle.end(), [](const auto& c) { return c->Closed(); }) == 36; }));
    EXPECT_EQ(first->ClientCount(), 4);
    EXPECT_EQ(std::count_if(idle.begin(), idle.end(), [](const auto& c) { return c->Received() == "1 busy\n"; }), 36);
    // Silent ones go after their time, and the server answers again.
    EXPECT_TRUE(SpinUntil([&] { return first->ClientCount() == 0; }));
    EXPECT_TRUE(std::all_of(idle.begin(), idle.end(), [](const auto& c) { return c->Closed(); }));
    EXPECT_EQ(Ask("echo still here"), (ChannelAnswer{0, "still here"}));
}

TEST_F(InstanceChannelSocketTest, AnOverlongRequestIsRefusedWithoutEndingTheServer) {
    const auto first = StartFirst({});
    RawClient client(Path());
    const std::string chunk(16 * 1024, 'a');
    size_t sent = 0;
    // Sends on while the server takes it, far past the bound, until the refusal closes it.
    EXPECT_TRUE(SpinUntil([&] {
        if (sent < 4 * kMaxChannelLine) sent += client.Send(chunk);
        return client.Closed();
    }));
    EXPECT_EQ(client.Received(), "2 request longer than 65536 bytes\n");
    EXPECT_EQ(requests_, 0);
    EXPECT_EQ(Ask("echo next"), (ChannelAnswer{0, "next"}));
}

TEST_F(InstanceChannelSocketTest, KeepsListeningWhenItRunsOutOfDescriptors) {
    const auto first = StartFirst({});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Connected clients whose accept finds no descriptor left.
    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 3; ++i) clients.push_back(std::make_unique<RawClient>(Path()));
    // Every descriptor taken, holes included.
    int highest = 0;
    for (int fd = 0; fd < 4096; ++fd)
        if (fcntl(fd, F_GETFD) != -1) highest = fd;
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest + 1);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> fillers;
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) fillers.push_back(fd);
    SpinUntil([] { return false; }, 300);
    for (const int fd : fillers) close(fd);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    // The socket is still there, and every waiting client is then served.
    EXPECT_TRUE(QFileInfo::exists(Path()));
    for (const auto& client : clients) client->Send("echo queued\ngo\n");
    EXPECT_TRUE(SpinUntil([&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->Received() == "taken\n0 queued\n"; });
    }));
    EXPECT_EQ(Ask("echo after"), (ChannelAnswer{0, "after"}));
}

// A full bound is said as the refusal, which the later start reports as its answer.
TEST_F(InstanceChannelSocketTest, AStartOverTheBoundIsToldBusy) {
    // Silent clients are kept far longer than this test runs.
    const auto first = StartFirst({2, std::chrono::minutes(10)});
    RawClient a(Path()), b(Path());
    ASSERT_TRUE(SpinUntil([&] { return first->ClientCount() == 2; }));
    Role role = Role::First;
    EXPECT_EQ(Ask("echo over", &role), (ChannelAnswer{1, "busy"}));
    EXPECT_EQ(role, Role::HandedOver);
    EXPECT_EQ(requests_, 0);
}

// A running instance that does not serve (stopped, or stuck) within the time: the later
// start gives up saying nothing was done, and when the instance comes back it does nothing.
TEST_F(InstanceChannelSocketTest, ARequestNotTakenInTimeIsNeverCarriedOut) {
    const auto first = StartFirst({});
    SingleInstanceLimits quick;
    quick.reach = 300ms;
    {
        // Asked from this thread, whose event loop the first needs to serve.
        InstanceChannelSocket later(kName, nullptr, quick);
        ChannelCaller caller;
        SetCallerRequest(later, caller, "echo late");
        EXPECT_EQ(later.Start(), Role::Unreachable);
        EXPECT_FALSE(caller.Answer());
    }
    // Connections are served in order: once this one is answered, the one before was read.
    EXPECT_EQ(Ask("echo next"), (ChannelAnswer{0, "next"}));
    EXPECT_EQ(requests_, 1);
}

// Once the instance took the request, the start waits for the answer; when none comes it
// says the request may still be carried out.
TEST_F(InstanceChannelSocketTest, ATakenRequestWithoutAnAnswerIsSaidToBeMaybeCarriedOut) {
    struct Case {
        const char* name;
        bool closes;  // the instance ends the connection after taking it, or stays silent
    };
    for (const Case c : {Case{"silent", false}, Case{"closed", true}}) {
        SCOPED_TRACE(c.name);
        InstanceChannelSocket first(kName);
        ASSERT_EQ(first.Start(), Role::First);
        int gone = 0;
        first.SetConversations([&] {
            return [&](QByteArrayView bytes) {
                if (bytes.endsWith("go\n")) ++gone;
                return InstanceChannelSocket::Reply{bytes.endsWith("go\n") ? QByteArray() : QByteArray("taken\n"),
                                                    c.closes && bytes.endsWith("go\n")};
            };
        });
        SingleInstanceLimits limits;
        limits.answerWait = 300ms;
        Role role = Role::First;
        EXPECT_EQ(Ask("echo x", &role, limits), std::nullopt);
        EXPECT_EQ(role, Role::Unanswered);
        EXPECT_EQ(gone, 1);
    }
}

TEST_F(InstanceChannelSocketTest, AHeldLockWithoutAnAnswerStartsNoSecondInstance) {
    // The lock is held (as a running instance holds it) but nothing listens.
    const QByteArray lockPath = QFile::encodeName(Path() + ".lock");
    const int lock = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    SingleInstanceLimits quick;
    quick.reach = 300ms;
    InstanceChannelSocket later(kName, nullptr, quick);
    EXPECT_EQ(later.Start(), Role::Unreachable);
    close(lock);
    // Once the holder is gone, a start runs.
    InstanceChannelSocket next(kName, nullptr, quick);
    EXPECT_EQ(next.Start(), Role::First);
}

TEST_F(InstanceChannelSocketTest, SecondInstanceAsksTheFirstToShowItself) {
    const QString name = QStringLiteral("zrv_gui_test_instance");
    auto first = std::make_unique<InstanceChannelSocket>(name);
    ASSERT_EQ(first->Start(), InstanceChannelSocket::Role::First);
    int showRequests = 0;
    first->SetConversations([&] {
        return [&](QByteArrayView bytes) {
            if (bytes == "show\n") ++showRequests;
            return InstanceChannelSocket::Reply{};
        };
    });

    InstanceChannelSocket second(name);
    EXPECT_EQ(second.Start(), InstanceChannelSocket::Role::HandedOver);
    EXPECT_TRUE(SpinUntil([&] { return showRequests == 1; }));

    // Another name is another program.
    InstanceChannelSocket other(QStringLiteral("zrv_gui_test_other"));
    EXPECT_EQ(other.Start(), InstanceChannelSocket::Role::First);

    // Once the first is gone, the next one to start is the first again, despite the
    // socket file a crashed instance would leave.
    first.reset();
    InstanceChannelSocket third(name);
    EXPECT_EQ(third.Start(), InstanceChannelSocket::Role::First);
    EXPECT_EQ(showRequests, 1);
}

TEST_F(InstanceChannelSocketTest, WithoutALockFileTheProgramStillStarts) {
    const QString name = QStringLiteral("zrv_gui_test_nolock");
    // A folder where the lock file belongs: it cannot be opened.
    ASSERT_TRUE(QDir().mkpath(InstanceChannelSocket::BasePath(name) + ".lock"));
    InstanceChannelSocket first(name);
    EXPECT_EQ(first.Start(), InstanceChannelSocket::Role::First);
}

TEST_F(InstanceChannelSocketTest, RuntimeFolderHoldsTheLockAndSocket) {
    EXPECT_EQ(InstanceChannelSocket::BasePath(QStringLiteral("CZRV_VantixApp")), runtime_.path() + "/CZRV_VantixApp");
    qputenv("XDG_RUNTIME_DIR", "");
    const QString fallback = InstanceChannelSocket::BasePath(QStringLiteral("CZRV_VantixApp"));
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

TEST_F(InstanceChannelSocketTest, AnotherUsersLockAndSocketAreNotTrusted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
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
            InstanceChannelSocket instance(name);
            EXPECT_EQ(instance.Start(), c.first);  // nothing of ours answered
            if (c.secondFindsFirst) {
                InstanceChannelSocket second(name);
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

}  // namespace
}  // namespace zrv
