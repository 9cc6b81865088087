// A compositor's IPC socket that misbehaves as a stalled or flooding desktop does, served by a
// thread of the test: for the sway source's own tests and the program's end-to-end ones.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "adapters/sway/sway_active_window.h"
#include "tests/support/temp_folder.h"

namespace zrv::test {

class FakeSwayIpc {
public:
    enum class Mode {
        Answers,       // the tree (app "tree" in front), then nothing
        NeverReads,    // workspace events as fast as they go, never a request read
        NeverAccepts,  // a stopped compositor: the backlog full, nobody accepts
        Floods,        // focus events "a" and "b" in turn as fast as they are read, until StopFlood
        HugeEvents,    // on each connection the tree, one event of hugeSize bytes, then app "after" in front
    };

    explicit FakeSwayIpc(Mode mode, size_t hugeSize = size_t{15} << 20) : mode_(mode), hugeSize_(hugeSize) {
        path_ = (folder_.Path() / "sway-ipc.sock").string();
        listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path_.c_str(), path_.size() + 1);
        bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        listen(listener_, 0);
        if (mode_ == Mode::NeverAccepts) {
            // Connections of our own wait in the backlog until the next one is refused.
            for (;;) {
                const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
                if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
                    close(fd);
                    break;
                }
                waiting_.push_back(fd);
            }
            return;
        }
        pipe2(wake_, O_CLOEXEC);
        thread_ = std::thread([this] { Serve(); });
    }
    ~FakeSwayIpc() {
        done_ = true;
        if (thread_.joinable()) {
            (void)!write(wake_[1], "x", 1);
            thread_.join();
            close(wake_[0]);
            close(wake_[1]);
        }
        for (const int fd : waiting_) close(fd);
        close(listener_);
    }
    FakeSwayIpc(const FakeSwayIpc&) = delete;
    FakeSwayIpc& operator=(const FakeSwayIpc&) = delete;

    const std::string& Path() const { return path_; }
    // Connections taken, and events written, so far.
    int Accepted() const { return accepted_; }
    long Events() const { return events_; }
    // Ends the flood with a last focus event, of "last".
    void StopFlood() { flooding_ = false; }

private:
    static std::string Focus(const std::string& appId) {
        return i3ipc::Message(i3ipc::kWindowEvent, R"({"change":"focus","container":{"app_id":")" + appId + R"(","pid":0}})");
    }
    static std::string Tree() {
        return i3ipc::Message(i3ipc::kGetTree, R"({"type":"root","nodes":[{"type":"con","app_id":"tree","focused":true}]})");
    }
    // Writes all of it unless the test ends first; false when the client went.
    bool WriteAll(int fd, const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            pollfd fds[2] = {{fd, POLLOUT, 0}, {wake_[0], POLLIN, 0}};
            poll(fds, 2, -1);
            if (done_) return false;
            const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // Waits for the next connection; -1 when the test ends.
    int Accept() {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        while (!done_) {
            poll(fds, 2, -1);
            if (done_) break;
            const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ++accepted_;
                return fd;
            }
        }
        return -1;
    }
    void Serve() {
        for (int fd = Accept(); fd >= 0; fd = Accept()) {
            Converse(fd);
            close(fd);
        }
    }
    void Converse(int fd) {
        switch (mode_) {
        case Mode::Answers:
            WriteAll(fd, Tree());
            WaitForEnd(fd);
            break;
        case Mode::NeverReads: {
            const int small = 4096;
            setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
            const std::string event = i3ipc::Message(i3ipc::kWorkspaceEvent, R"({"change":"focus"})");
            while (WriteAll(fd, event)) ++events_;
            break;
        }
        case Mode::Floods:
            WriteAll(fd, Tree());
            for (long i = 0; flooding_; ++i) {
                if (!WriteAll(fd, Focus(i % 2 ? "a" : "b"))) return;
                ++events_;
            }
            if (WriteAll(fd, Focus("last"))) WaitForEnd(fd);
            break;
        case Mode::HugeEvents: {
            WriteAll(fd, Tree());
            std::string payload = R"({"change":"title","container":{"name":")";
            payload.append(hugeSize_, 'x');
            payload += R"("}})";
            if (!WriteAll(fd, i3ipc::Message(i3ipc::kWindowEvent, payload))) return;
            ++events_;
            if (WriteAll(fd, Focus("after"))) WaitForEnd(fd);
            break;
        }
        case Mode::NeverAccepts: break;
        }
    }
    // Reads and drops what the client sends until it goes or the test ends.
    void WaitForEnd(int fd) {
        char chunk[4096];
        while (!done_) {
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            poll(fds, 2, -1);
            if (done_ || recv(fd, chunk, sizeof chunk, MSG_DONTWAIT) == 0) return;
        }
    }

    Mode mode_;
    size_t hugeSize_;
    TempFolder folder_{"zrv_fake_sway"};
    std::string path_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::vector<int> waiting_;
    std::atomic<bool> done_{false};
    std::atomic<bool> flooding_{true};
    std::atomic<int> accepted_{0};
    std::atomic<long> events_{0};
    std::thread thread_;
};

}  // namespace zrv::test
