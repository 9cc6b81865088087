/*
 * Turns a blocking handle into a stream that can stop waiting on its reads. A detached thread
 * reads up to 64 KiB at a time into the shared `pending` buffer, then waits until Read has drained
 * it or Stop is called, so at most one chunk is held. Read blocks until bytes, end of input or
 * Stop arrive, and returns 0 for the last two. The state is held through a shared_ptr, so the
 * thread may outlive the stream while a ReadFile is still blocked.
 */
#include "adapters/win32/handle_input_stream.h"

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

namespace zrv {

struct HandleInputStream::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::string pending;  // read but not yet taken; the reads pause while it holds bytes
    bool ended = false;
    bool stopped = false;
};

namespace {

constexpr DWORD kChunk = 64 * 1024;

void ReadUntilTheEnd(HANDLE handle, const std::shared_ptr<HandleInputStream::Shared>& shared) {
    std::string chunk(kChunk, '\0');
    for (;;) {
        DWORD got = 0;
        const bool read = ReadFile(handle, chunk.data(), kChunk, &got, nullptr) != 0;
        std::unique_lock lock(shared->mutex);
        // A failed read and a zero-byte read both end the stream, as with a closed pipe.
        if (!read || got == 0) {
            shared->ended = true;
            shared->changed.notify_all();
            return;
        }
        shared->pending.append(chunk.data(), got);
        shared->changed.notify_all();
        // This is back-pressure: the next ReadFile starts only once every byte of this chunk has
        // been taken.
        shared->changed.wait(lock, [&] { return shared->pending.empty() || shared->stopped; });
        if (shared->stopped) return;
    }
}

}  // namespace

HandleInputStream::HandleInputStream(void* handle) : shared_(std::make_shared<Shared>()) {
    // Detached: a read that never returns must not hold up the program's end.
    std::thread([handle, shared = shared_] { ReadUntilTheEnd(handle, shared); }).detach();
}

HandleInputStream::~HandleInputStream() { Stop(); }

size_t HandleInputStream::Read(std::span<char> buffer) {
    std::unique_lock lock(shared_->mutex);
    shared_->changed.wait(lock, [&] { return !shared_->pending.empty() || shared_->ended || shared_->stopped; });
    // Stop wins over bytes still pending. After the end, pending bytes are still handed out and 0
    // comes only once they are gone.
    if (shared_->stopped || shared_->pending.empty()) return 0;
    const size_t n = std::min(buffer.size(), shared_->pending.size());
    std::memcpy(buffer.data(), shared_->pending.data(), n);
    shared_->pending.erase(0, n);
    // Only an emptied buffer wakes the reading thread for its next chunk.
    if (shared_->pending.empty()) shared_->changed.notify_all();
    return n;
}

void HandleInputStream::Stop() {
    std::lock_guard lock(shared_->mutex);
    shared_->stopped = true;
    shared_->changed.notify_all();
}

}  // namespace zrv
