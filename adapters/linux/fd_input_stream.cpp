/*
 * Reads the caller's descriptor by polling it together with a private stop pipe. Stop writes a
 * byte to that pipe, so a Read blocked in poll wakes and returns 0, just as at end of input.
 */
#include "adapters/linux/fd_input_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zrv {

FdInputStream::FdInputStream(int fd) : fd_(fd) {
    int fds[2];
    // Without the pipe, Read polls only fd and Stop does nothing.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    stopRead_.Reset(fds[0]);
    stopWrite_.Reset(fds[1]);
}

size_t FdInputStream::Read(std::span<char> buffer) {
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {stopRead_.Get(), POLLIN, 0}};
        if (poll(fds, stopRead_.Valid() ? 2 : 1, -1) < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        // The stop byte is never taken, so every later read sees it too.
        if (fds[1].revents) return 0;
        const ssize_t n = read(fd_, buffer.data(), buffer.size());
        // A read interrupted by a signal polls again; any other error or end of input reads as 0.
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
}

void FdInputStream::Stop() {
    if (!stopWrite_.Valid()) return;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(stopWrite_.Get(), &byte, 1);
}

}  // namespace zrv
