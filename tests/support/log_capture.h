// The device warnings logged while it lives.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ports/log.h"

namespace zrv::test {

// Points the log sink at Capture while it lives and keeps only Device warnings. Lines sit in
// static members behind a static mutex, so every instance shares them. The destructor detaches the
// sink before clearing, so no message can land after the clear.
class LogCapture {
public:
    LogCapture() { SetLogSink(&Capture); }
    ~LogCapture() {
        SetLogSink(nullptr);
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    static std::vector<std::string> Lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    // Matches a substring against a copy of the lines taken under the lock.
    static bool Has(const std::string& part) {
        for (const auto& line : Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

private:
    static void Capture(LogArea area, LogLevel level, std::string_view message) {
        if (area != LogArea::Device || level != LogLevel::Warning) return;
        std::lock_guard lock(mutex_);
        lines_.emplace_back(message);
    }
    static inline std::mutex mutex_;
    static inline std::vector<std::string> lines_;
};

}  // namespace zrv::test
