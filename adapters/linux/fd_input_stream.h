// A file descriptor (standard input) as an input stream; a pipe of its own wakes the
// blocked read for Stop.
#pragma once

#include "adapters/linux/unique_fd.h"
#include "ports/input_stream.h"

namespace zrv {

class FdInputStream : public InputStream {
public:
    // fd stays the caller's: it is read, never closed.
    explicit FdInputStream(int fd);
    size_t Read(std::span<char> buffer) override;
    void Stop() override;

private:
    int fd_;
    UniqueFd stopRead_, stopWrite_;
};

}  // namespace zrv
