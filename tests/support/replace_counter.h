// Counts how often a file is put in place by a rename into its folder (a crash-safe
// replacement), as the system reports it.
#pragma once

#include <filesystem>
#include <string>

namespace zrv::test {

class ReplaceCounter {
public:
    explicit ReplaceCounter(const std::filesystem::path& file);
    ~ReplaceCounter();
    ReplaceCounter(const ReplaceCounter&) = delete;
    ReplaceCounter& operator=(const ReplaceCounter&) = delete;

    bool Ok() const { return ok_; }
    // Replacements since the last call. Linux counts every rename (inotify); Windows tells
    // only whether the file is another one than at the last call (its file index), so two
    // replacements count as one there.
    int Take();

private:
    std::filesystem::path file_;
    std::string name_;
    bool ok_ = false;
    int fd_ = -1;
    unsigned long long identity_ = 0;
};

}  // namespace zrv::test
