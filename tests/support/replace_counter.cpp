/*
 * Counts replacements of one file, by platform. On Windows, Take compares the file index now at
 * the path with the one kept from construction or the last call. Elsewhere, an inotify descriptor
 * watches the parent folder for renames into it, and Take drains the queued events, counting only
 * those that name the file; ok_ stays false when the descriptor or the watch cannot be made.
 */
#include "tests/support/replace_counter.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace zrv::test {

#ifdef _WIN32

namespace {

// The volume's file index of the file now at the path; 0 when there is none.
unsigned long long IdentityOf(const std::filesystem::path& file) {
    const HANDLE handle = CreateFileW(file.wstring().c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION information{};
    const bool known = GetFileInformationByHandle(handle, &information) != 0;
    CloseHandle(handle);
    if (!known) return 0;
    return (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

}  // namespace

ReplaceCounter::ReplaceCounter(const std::filesystem::path& file) : file_(file), ok_(true), identity_(IdentityOf(file)) {}

ReplaceCounter::~ReplaceCounter() = default;

int ReplaceCounter::Take() {
    const unsigned long long now = IdentityOf(file_);
    // A missing file gives 0 and is never counted, but 0 is still kept, so index 5, then missing,
    // then 5 again counts one.
    const bool replaced = now != 0 && now != identity_;
    identity_ = now;
    return replaced ? 1 : 0;
}

#else

ReplaceCounter::ReplaceCounter(const std::filesystem::path& file)
    : file_(file), name_(file.filename().string()), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ >= 0) ok_ = inotify_add_watch(fd_, file.parent_path().c_str(), IN_MOVED_TO) >= 0;
}

ReplaceCounter::~ReplaceCounter() {
    if (fd_ >= 0) close(fd_);
}

int ReplaceCounter::Take() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        // The descriptor is nonblocking, so read fails once the queue is empty and the count so
        // far is returned.
        const ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) return count;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && name_ == event->name) ++count;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

#endif

}  // namespace zrv::test
