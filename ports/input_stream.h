// Bytes that arrive from outside at their own pace (the simulator's standard input), read
// by one thread that blocks until there are some and is woken to end.
#pragma once

#include <cstddef>
#include <span>

namespace zrv {

class InputStream {
public:
    virtual ~InputStream() = default;
    // Blocks until bytes arrive and puts up to buffer.size() of them there: their count; 0 at
    // the end of the input (or an error) and from the moment Stop is called.
    virtual size_t Read(std::span<char> buffer) = 0;
    // Wakes a blocked Read, from any thread.
    virtual void Stop() = 0;
};

}  // namespace zrv
