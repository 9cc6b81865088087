// Paths from and to UTF-8, the program's own text. A std::filesystem::path made from a
// narrow string reads it in the ANSI code page on Windows (and its .string() writes it
// back there), so every path of the program crosses through these two.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zrv {

inline std::filesystem::path PathFromUtf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

inline std::string Utf8FromPath(const std::filesystem::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace zrv
