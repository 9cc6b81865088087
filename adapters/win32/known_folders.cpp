/*
 * Answers questions about paths with Win32 calls, converting between UTF-8 and UTF-16 at each
 * call. Every function stands alone and reports failure as an empty string or false.
 */
#include "adapters/win32/known_folders.h"

#include <shlobj.h>
#include <windows.h>

#include "adapters/win32/wide_text.h"

namespace zrv {

std::string ExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // A length of zero means the call failed.
        if (length == 0) return {};
        // A full buffer may have cut the path: try again with more room.
        if (length < buffer.size()) {
            buffer.resize(length);
            return Utf8FromWide(buffer);
        }
        // From MAX_PATH (260) the sizes tried are 260, 520, and so on up to 33280. If even that
        // buffer is full, the path is given up.
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::string RoamingAppDataFolder() {
    PWSTR path = nullptr;
    std::string folder;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path))) folder = Utf8FromWide(path);
    // The string is freed whether or not the call succeeded.
    CoTaskMemFree(path);
    return folder;
}

bool FileExists(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
    // A directory is not counted as a file.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool FolderWritable(const std::string& folder) {
    // The process id keeps two processes probing at once from colliding on the name.
    const std::wstring probe = WideFromUtf8(folder) + L"\\.zrv-write-test-" + std::to_wstring(GetCurrentProcessId());
    // CREATE_NEW fails on an existing file, and delete-on-close removes the probe at CloseHandle.
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace zrv
