#include "adapters/sway/sway_active_window.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <cstring>

#include "adapters/linux/process_name.h"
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

SwayActiveWindow::SwayActiveWindow(std::string socketPath) : socketPath_(std::move(socketPath)) {}

SwayActiveWindow::~SwayActiveWindow() { Stop(); }

bool SwayActiveWindow::Send(uint32_t type, std::string_view payload) const {
    const std::string message = i3ipc::Message(type, payload);
    for (size_t sent = 0; sent < message.size();) {
        const ssize_t n = send(socket_.Get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool SwayActiveWindow::Start(Sink sink) {
    if (thread_.joinable()) return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (socketPath_.empty() || socketPath_.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath_.data(), socketPath_.size());
    socket_.Reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket_.Get() < 0 || connect(socket_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        LogDebug(LogArea::App, "no i3 IPC at " + socketPath_ + ": the window in front is not followed");
        socket_.Reset();
        return false;
    }
    wake_.Reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    // The tree's answer comes first and tells the window in front now; the events follow.
    if (wake_.Get() < 0 || !Send(i3ipc::kGetTree, {}) || !Send(i3ipc::kSubscribe, R"(["window","workspace"])")) {
        socket_.Reset();
        return false;
    }
    sink_ = std::move(sink);
    thread_ = std::jthread([this](const std::stop_token& stop) { Run(stop); });
    return true;
}

void SwayActiveWindow::Stop() {
    if (!thread_.joinable()) return;
    thread_.request_stop();
    const uint64_t one = 1;
    (void)!write(wake_.Get(), &one, sizeof one);
    thread_.join();
    socket_.Reset();
    sink_ = nullptr;
}

void SwayActiveWindow::ReportTree(std::string_view json) {
    if (const auto program = i3ipc::FocusedProgramOfTree(json, getpid())) sink_(*program);
}

void SwayActiveWindow::Run(const std::stop_token& stop) {
    pollfd fds[2] = {{socket_.Get(), POLLIN, 0}, {wake_.Get(), POLLIN, 0}};
    char chunk[65536];
    while (!stop.stop_requested()) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[1].revents) break;
        const ssize_t n = recv(socket_.Get(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            LogWarning(LogArea::App, "the compositor's IPC ended: the window in front is no longer followed");
            break;
        }
        buffer_.append(chunk, static_cast<size_t>(n));
        for (;;) {
            i3ipc::Taken taken = i3ipc::TakeFrame(buffer_);
            if (taken.broken) {
                LogWarning(LogArea::App, "the compositor's IPC sent something else than i3's frames");
                return;
            }
            if (!taken.frame) break;
            const i3ipc::Frame& frame = *taken.frame;
            if (frame.type == i3ipc::kGetTree) {
                ReportTree(frame.payload);
            } else if (frame.type == i3ipc::kWindowEvent) {
                if (const auto program = i3ipc::FocusedProgramOfEvent(frame.payload, getpid())) sink_(*program);
            } else if (frame.type == i3ipc::kWorkspaceEvent) {
                // A workspace of its own may have no window: the tree tells what has the focus.
                (void)Send(i3ipc::kGetTree, {});
            }
        }
    }
}

}  // namespace zrv
