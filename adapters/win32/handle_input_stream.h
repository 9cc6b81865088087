// A handle (standard input) as an input stream. A blocked ReadFile on a pipe or console
// cannot be woken portably, so a thread of the stream's own does the reads and Stop only
// stops waiting for it; that thread ends with the input or with the process.
#pragma once

#include <memory>

#include "ports/input_stream.h"

namespace zrv {

class HandleInputStream : public InputStream {
public:
    // handle stays the caller's: it is read, never closed.
    // A HANDLE; void* keeps <windows.h> out of the includers.
    explicit HandleInputStream(void* handle);
    ~HandleInputStream() override;
    HandleInputStream(const HandleInputStream&) = delete;
    HandleInputStream& operator=(const HandleInputStream&) = delete;

    size_t Read(std::span<char> buffer) override;
    void Stop() override;

    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
};

}  // namespace zrv
