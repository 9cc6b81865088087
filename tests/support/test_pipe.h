// A pipe whose read end is the system's input stream (the one the simulator reads its
// standard input with), written by the test.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "ports/input_stream.h"

namespace zrv::test {

class TestPipe {
public:
    TestPipe();
    ~TestPipe();
    TestPipe(const TestPipe&) = delete;
    TestPipe& operator=(const TestPipe&) = delete;

    bool Ok() const { return input_ != nullptr; }
    InputStream& Input() { return *input_; }
    bool Write(std::string_view bytes);
    void CloseWrite();

private:
    // A descriptor or a HANDLE.
    intptr_t read_ = -1, write_ = -1;
    bool writeOpen_ = false;
    std::unique_ptr<InputStream> input_;
};

}  // namespace zrv::test
