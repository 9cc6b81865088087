// Owns one file descriptor and closes it exactly once: when the owner goes away, or when
// it is given another one. Moving hands the descriptor on; Release gives it up unclosed.
#pragma once

#include <unistd.h>

#include <utility>

namespace zrv {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    // The descriptor, no longer owned.
    [[nodiscard]] int Release() { return std::exchange(fd_, -1); }
    // Closes the owned descriptor (not retried on EINTR: Linux has freed it already).
    void Reset(int fd = -1) {
        const int old = std::exchange(fd_, fd);
        if (old >= 0 && old != fd) ::close(old);
    }
    // Closes now; true when there was nothing to close or the close succeeded (a failed
    // close of a written file can mean lost data).
    bool Close() {
        if (fd_ < 0) return true;
        return ::close(std::exchange(fd_, -1)) == 0;
    }

private:
    int fd_ = -1;
};

}  // namespace zrv
