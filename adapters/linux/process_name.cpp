#include "adapters/linux/process_name.h"

#include <filesystem>
#include <string_view>

namespace zrv {

std::string ExecutableNameOf(int pid) {
    if (pid <= 0) return {};
    std::error_code error;
    std::string path = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
    // An executable replaced while it runs (an update) keeps its name.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    return std::filesystem::path(path).filename().string();
}

}  // namespace zrv
