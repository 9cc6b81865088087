// A fresh folder per test, removed afterwards, and whole-file helpers.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace zrv::test {

// Each object owns one new, empty folder under the system temp directory, and its destructor
// deletes the folder with everything in it.
class TempFolder {
public:
    TempFolder() {
        // The counter is shared by every instance in the process. The clock stamp keeps runs
        // apart, and the counter keeps apart folders made in the same tick.
        static std::atomic<int> counter{0};
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ = std::filesystem::temp_directory_path() / ("zrv_cfg_" + std::to_string(stamp) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        // Errors are taken through the error_code, so a failed removal does not throw from the
        // destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // Copying is deleted, so only one object ever removes a given folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    // Binary mode writes the bytes without newline translation, and trunc discards any earlier
    // contents.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// UTF-16LE bytes with a byte-order mark.
inline std::string Utf16File(std::u16string_view text) {
    // Writes the FF FE mark, then each code unit low byte first, so u'A' becomes 41 00. A
    // surrogate pair passes through as its two units.
    std::string bytes = "\xFF\xFE";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

}  // namespace zrv::test
