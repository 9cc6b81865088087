// A fresh folder of the test's own under the system's temporary folder, its files named in
// UTF-8 as the program names them and reached through the W calls; removed with everything
// in it.
#pragma once

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/win32/wide_text.h"
#include "core/utf8_path.h"

namespace zrv::test {

class Win32Folder {
public:
    Win32Folder() {
        static std::atomic<int> made{0};
        wchar_t temp[MAX_PATH + 1] = {};
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        if (length == 0 || length > MAX_PATH) throw std::runtime_error("no temporary folder");
        path_ = Utf8FromWide(temp) + "zrv-w32-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(made++);
        if (!CreateDirectoryW(WideFromUtf8(path_).c_str(), nullptr)) throw std::runtime_error("cannot create " + path_);
    }
    ~Win32Folder() {
        // Read-only files would stop the removal.
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(PathFromUtf8(path_), ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
        std::filesystem::remove_all(PathFromUtf8(path_), ignored);
    }
    Win32Folder(const Win32Folder&) = delete;
    Win32Folder& operator=(const Win32Folder&) = delete;

    const std::string& Path() const { return path_; }
    // The path of name inside the folder, with the system's separator.
    std::string File(std::string_view name) const { return path_ + "\\" + std::string(name); }

private:
    std::string path_;
};

// The file's bytes through the W calls; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path) {
    const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

inline bool WriteBytes(const std::string& path, std::string_view bytes) {
    const HANDLE file =
        CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

inline bool Exists(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names in the folder, "." and ".." left out.
inline std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WideFromUtf8(folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(Utf8FromWide(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

}  // namespace zrv::test
