/*
 * Makes an anonymous pipe whose read end is wrapped in the platform's input stream, while Write
 * pushes bytes into the other end until all are taken. CloseWrite lets the reader see end of
 * input; the destructor closes the write end first, then drops the stream before closing the read
 * end it reads from.
 */
#include "tests/support/test_pipe.h"

#ifdef _WIN32
#include <windows.h>

#include "adapters/win32/handle_input_stream.h"
#else
#include <unistd.h>

#include "adapters/linux/fd_input_stream.h"
#endif

namespace zrv::test {

TestPipe::TestPipe() {
#ifdef _WIN32
    HANDLE ends[2];
    // On failure input_ stays null and writeOpen_ false, so Ok is false and the destructor closes
    // nothing.
    if (!CreatePipe(&ends[0], &ends[1], nullptr, 0)) return;
    read_ = reinterpret_cast<intptr_t>(ends[0]);
    write_ = reinterpret_cast<intptr_t>(ends[1]);
    input_ = std::make_unique<HandleInputStream>(ends[0]);
#else
    int fds[2];
    if (pipe(fds) != 0) return;
    read_ = fds[0];
    write_ = fds[1];
    input_ = std::make_unique<FdInputStream>(fds[0]);
#endif
    writeOpen_ = true;
}

TestPipe::~TestPipe() {
    CloseWrite();
    if (!input_) return;
    input_.reset();
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(read_));
#else
    close(static_cast<int>(read_));
#endif
}

bool TestPipe::Write(std::string_view bytes) {
    while (!bytes.empty()) {
#ifdef _WIN32
        DWORD n = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(write_), bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr) || n == 0)
            return false;
#else
        const ssize_t n = write(static_cast<int>(write_), bytes.data(), bytes.size());
        if (n <= 0) return false;
#endif
        // A partial write loops on the remaining bytes.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void TestPipe::CloseWrite() {
    if (!writeOpen_) return;
    writeOpen_ = false;
#ifdef _WIN32
    CloseHandle(reinterpret_cast<HANDLE>(write_));
#else
    close(static_cast<int>(write_));
#endif
}

}  // namespace zrv::test
