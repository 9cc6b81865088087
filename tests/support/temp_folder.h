// A fresh folder of the test's own under the temporary folder, removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zrv::test {

class TempFolder {
public:
    // A random name that create_directory takes only when it is new: parallel test programs
    // (ctest -j) never share a folder.
    explicit TempFolder(std::string_view prefix = "zrv") {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::filesystem::path candidate = base / (std::string(prefix) + "-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = std::move(candidate);
                return;
            }
        }
        throw std::runtime_error("cannot create a folder in " + base.string());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // The path of name inside the folder (name may hold subfolders).
    std::string File(std::string_view name) const { return (path_ / std::filesystem::path(name).make_preferred()).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace zrv::test
