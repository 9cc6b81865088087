#include "adapters/sway/sway_active_window.h"

#include <malloc.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "adapters/linux/process_name.h"
#include "adapters/linux/unique_fd.h"
#include "ports/log.h"

namespace zrv {
namespace i3ipc {
namespace {

constexpr std::string_view kMagic = "i3-ipc";
constexpr size_t kHeader = kMagic.size() + 8;

QJsonObject ObjectOf(std::string_view json) {
    return QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size()))).object();
}

// A window node's names; sway gives XWayland windows their X11 class and instance.
ActiveProgram ProgramOfNode(const QJsonObject& node, int ownPid) {
    ActiveProgram program;
    program.appId = node.value(QLatin1String("app_id")).toString().toStdString();
    const QJsonObject x11 = node.value(QLatin1String("window_properties")).toObject();
    program.instance = x11.value(QLatin1String("instance")).toString().toStdString();
    program.windowClass = x11.value(QLatin1String("class")).toString().toStdString();
    const int pid = node.value(QLatin1String("pid")).toInt();
    if (pid > 0) {
        program.executable = ExecutableNameOf(pid);
        program.ours = pid == ownPid;
    }
    return program;
}

const QJsonObject* FindFocused(const QJsonObject& node, std::vector<QJsonObject>& keep) {
    if (node.value(QLatin1String("focused")).toBool()) return &node;
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue child : node.value(QLatin1String(children)).toArray()) {
            keep.push_back(child.toObject());
            if (const QJsonObject* found = FindFocused(keep.back(), keep)) return found;
            keep.pop_back();
        }
    }
    return nullptr;
}

}  // namespace

std::string Message(uint32_t type, std::string_view payload) {
    const auto length = static_cast<uint32_t>(payload.size());
    std::string message(kMagic);
    message.append(reinterpret_cast<const char*>(&length), sizeof length);
    message.append(reinterpret_cast<const char*>(&type), sizeof type);
    message.append(payload);
    return message;
}

Taken TakeFrame(std::string& buffer) {
    const size_t known = std::min(buffer.size(), kMagic.size());
    if (buffer.compare(0, known, kMagic.substr(0, known)) != 0) return {std::nullopt, true};
    if (buffer.size() < kHeader) return {};
    uint32_t length = 0, type = 0;
    std::memcpy(&length, buffer.data() + kMagic.size(), sizeof length);
    std::memcpy(&type, buffer.data() + kMagic.size() + 4, sizeof type);
    if (length > kMaxPayload) return {std::nullopt, true};
    if (buffer.size() < kHeader + length) return {};
    Frame frame{type, buffer.substr(kHeader, length)};
    buffer.erase(0, kHeader + length);
    return {std::move(frame), false};
}

std::optional<ActiveProgram> FocusedProgramOfEvent(std::string_view json, int ownPid) {
    const QJsonObject event = ObjectOf(json);
    if (event.value(QLatin1String("change")).toString() != QLatin1String("focus")) return std::nullopt;
    const QJsonValue container = event.value(QLatin1String("container"));
    if (!container.isObject()) return std::nullopt;
    return ProgramOfNode(container.toObject(), ownPid);
}

std::optional<ActiveProgram> FocusedProgramOfTree(std::string_view json, int ownPid) {
    std::vector<QJsonObject> keep;
    keep.reserve(64);
    const QJsonObject root = ObjectOf(json);
    const QJsonObject* focused = FindFocused(root, keep);
    if (!focused) return std::nullopt;
    const QString type = focused->value(QLatin1String("type")).toString();
    if (type != QLatin1String("con") && type != QLatin1String("floating_con")) return ActiveProgram{};
    return ProgramOfNode(*focused, ownPid);
}

}  // namespace i3ipc

namespace {

using SteadyTime = std::chrono::steady_clock;

// A connection that lived this long was no flood of drops: the next one starts from the
// first backoff again.
constexpr std::chrono::seconds kHealthy{30};
// Reads taken in one wake-up before the stop is looked at again.
constexpr int kReadsPerWake = 16;
// A buffer that grew past this for one big message is given back once it is done.
constexpr size_t kKeptBuffer = size_t{256} << 10;

// A non-blocking stream socket connected to path; invalid with errno set when it is not.
// A listener whose backlog is full answers EAGAIN at once instead of blocking.
UniqueFd ConnectWithoutWaiting(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.Valid()) return fd;
    int result = 0;
    do {
        result = connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (result != 0 && errno == EINTR);
    if (result == 0) return fd;
    const int error = errno;
    fd.Reset();
    errno = error;
    return fd;
}

int MillisecondsUntil(SteadyTime::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyTime::now()).count();
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left, 0, 60000));
}

// Freed memory of a big message goes back to the system instead of staying in the heap.
void GiveBack(std::string& buffer) {
    if (buffer.capacity() <= kKeptBuffer) return;
    std::string(buffer).swap(buffer);
    malloc_trim(0);
}

}  // namespace

struct SwayReaderState {
    std::mutex mutex;
    std::condition_variable ended;
    ActiveWindowSource::Sink sink;  // cleared by Stop
    int socket = -1;                // the reader's connection now, shut down by Stop
    bool done = false;              // the reader has returned
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    UniqueFd wake;

    // Only the latest window of a batch of messages is told.
    void Tell(const std::optional<ActiveProgram>& program) {
        if (!program) return;
        std::lock_guard lock(mutex);
        if (sink) sink(*program);
    }
    void Publish(int fd) {
        std::lock_guard lock(mutex);
        socket = fd;
    }
    // Sleeps for the wait or until Stop: false on Stop.
    bool Wait(std::chrono::milliseconds wait) {
        pollfd wakeFd{wake.Get(), POLLIN, 0};
        const auto deadline = SteadyTime::now() + wait;
        while (!stop) {
            const int left = MillisecondsUntil(deadline);
            if (left == 0) return true;
            if (poll(&wakeFd, 1, left) < 0 && errno != EINTR) return !stop;
        }
        return false;
    }
};

namespace {

// One connection, from the first requests to its end: true when Stop ended it, false when
// it broke, stalled or sent something past the bound.
bool Follow(SwayReaderState& shared, int fd, const SwayIpcLimits& limits) {
    // The tree's answer comes first and tells the window in front now; the events follow.
    std::string out = i3ipc::Message(i3ipc::kGetTree, {}) + i3ipc::Message(i3ipc::kSubscribe, R"(["window","workspace"])");
    std::string in;
    auto sentAt = SteadyTime::now();
    // One tree asked at a time; workspace events meanwhile ask for one more after it.
    bool treeAsked = true, treeAgain = false;
    char chunk[65536];
    for (;;) {
        if (!out.empty()) {
            const ssize_t n = send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                out.erase(0, static_cast<size_t>(n));
                sentAt = SteadyTime::now();
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                LogWarning(LogArea::App, "the compositor's IPC ended: reconnecting");
                return false;
            }
        }
        int timeout = -1;
        if (!out.empty()) {
            timeout = MillisecondsUntil(sentAt + limits.writeStall);
            if (timeout == 0) {
                LogWarning(LogArea::App, "the compositor's IPC takes no requests: reconnecting later");
                return false;
            }
        }
        pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0}, {shared.wake.Get(), POLLIN, 0}};
        if (poll(fds, 2, timeout) < 0 && errno != EINTR) return false;
        if (shared.stop) return true;
        if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;

        std::optional<ActiveProgram> latest;
        for (int read = 0; read < kReadsPerWake && !shared.stop; ++read) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno == EAGAIN) break;
            if (n <= 0) {
                shared.Tell(latest);
                LogWarning(LogArea::App, "the compositor's IPC ended: reconnecting");
                return false;
            }
            in.append(chunk, static_cast<size_t>(n));
            for (;;) {
                i3ipc::Taken taken = i3ipc::TakeFrame(in);
                if (taken.broken) {
                    shared.Tell(latest);
                    LogWarning(LogArea::App,
                               "the compositor's IPC sent something else than i3's frames, or too much: reconnecting");
                    return false;
                }
                if (!taken.frame) break;
                const i3ipc::Frame& frame = *taken.frame;
                if (frame.type == i3ipc::kGetTree) {
                    if (auto program = i3ipc::FocusedProgramOfTree(frame.payload, getpid())) latest = std::move(program);
                    treeAsked = false;
                } else if (frame.type == i3ipc::kWindowEvent) {
                    if (auto program = i3ipc::FocusedProgramOfEvent(frame.payload, getpid())) latest = std::move(program);
                } else if (frame.type == i3ipc::kWorkspaceEvent) {
                    // A workspace of its own may have no window: the tree tells what has the focus.
                    treeAgain = true;
                }
                if (treeAgain && !treeAsked) {
                    out += i3ipc::Message(i3ipc::kGetTree, {});
                    treeAsked = true;
                    treeAgain = false;
                }
            }
            GiveBack(in);
        }
        shared.Tell(latest);
    }
}

void Read(const std::shared_ptr<SwayReaderState>& shared, const std::string& path, const SwayIpcLimits& limits, UniqueFd fd) {
    auto backoff = limits.firstBackoff;
    while (!shared->stop) {
        if (!fd.Valid()) fd = ConnectWithoutWaiting(path);
        if (fd.Valid()) {
            ++shared->connections;
            shared->Publish(fd.Get());
            const auto began = SteadyTime::now();
            const bool stopped = shared->stop || Follow(*shared, fd.Get(), limits);
            shared->Publish(-1);
            fd.Reset();
            malloc_trim(0);
            if (stopped) break;
            if (SteadyTime::now() - began > kHealthy) backoff = limits.firstBackoff;
        }
        if (!shared->Wait(backoff)) break;
        backoff = std::min(backoff * 2, limits.lastBackoff);
    }
    std::lock_guard lock(shared->mutex);
    shared->done = true;
    shared->ended.notify_all();
}

}  // namespace

SwayActiveWindow::SwayActiveWindow(std::string socketPath, SwayIpcLimits limits)
    : socketPath_(std::move(socketPath)), limits_(limits) {}

SwayActiveWindow::~SwayActiveWindow() { Stop(); }

bool SwayActiveWindow::Start(Sink sink) {
    if (thread_.joinable()) return true;
    if (socketPath_.empty() || socketPath_.size() >= sizeof(sockaddr_un::sun_path)) return false;
    UniqueFd fd = ConnectWithoutWaiting(socketPath_);
    // A full backlog is a compositor busy or stopped for now: the reader tries again.
    if (!fd.Valid() && errno != EAGAIN) {
        LogDebug(LogArea::App, "no i3 IPC at " + socketPath_ + ": the window in front is not followed");
        return false;
    }
    auto shared = std::make_shared<SwayReaderState>();
    shared->wake.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!shared->wake.Valid()) return false;
    shared->sink = std::move(sink);
    shared_ = shared;
    thread_ = std::thread([shared, path = socketPath_, limits = limits_, first = std::move(fd)]() mutable {
        Read(shared, path, limits, std::move(first));
    });
    return true;
}

void SwayActiveWindow::Stop() {
    if (!thread_.joinable()) return;
    std::unique_lock lock(shared_->mutex);
    shared_->sink = nullptr;
    shared_->stop = true;
    if (shared_->socket >= 0) shutdown(shared_->socket, SHUT_RDWR);
    const uint64_t one = 1;
    (void)!write(shared_->wake.Get(), &one, sizeof one);
    // The reader blocks nowhere; should it still not end, the exit does not wait for it.
    if (shared_->ended.wait_for(lock, std::chrono::seconds(1), [this] { return shared_->done; })) {
        lock.unlock();
        thread_.join();
    } else {
        lock.unlock();
        LogWarning(LogArea::App, "the compositor's IPC reader did not end: left behind");
        thread_.detach();
    }
    shared_.reset();
}

int SwayActiveWindow::Connections() const { return shared_ ? shared_->connections.load() : 0; }

}  // namespace zrv
