// The file I/O on Windows: a temporary file in the same folder, flushed to the disk, then
// moved over the old one with write-through; every path crosses to the system as UTF-16.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <string>

#include "adapters/win32/wide_text.h"
#include "ports/file_io.h"

namespace zrv {

namespace {

Error SystemError(std::string_view what, const std::string& path, DWORD error) {
    return MakeError(std::string(what) + " " + path + ": " + SystemMessage(error));
}

bool Missing(DWORD error) { return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND; }

class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { Close(); }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        if (!Valid()) return true;
        const bool closed = CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

// A reader (this program's other thread, another process, a virus scanner) holding the old
// file open makes the move over it fail for a moment; the move is tried again a few times.
bool MoveOver(const std::wstring& from, const std::wstring& to) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt == 100) return false;
        Sleep(attempt < 10 ? 1 : 10);
    }
}

bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// What the system's own INI writer does: the whole content over the old, flushed.
Status WriteInPlace(const std::string& path, std::string_view bytes) {
    Handle file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return SystemError("cannot open", path, GetLastError());
    if (!WriteAll(file.Get(), bytes)) return SystemError("cannot write", path, GetLastError());
    if (!SetEndOfFile(file.Get())) return SystemError("cannot truncate", path, GetLastError());
    if (!FlushFileBuffers(file.Get())) return SystemError("cannot flush", path, GetLastError());
    if (!file.Close()) return SystemError("cannot close", path, GetLastError());
    return {};
}

}  // namespace

Expected<std::optional<std::string>> ReadWholeFile(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (Missing(error)) return std::optional<std::string>();
        return SystemError("cannot open", path, error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return MakeError("not a regular file: " + path);
    Handle file(CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        if (Missing(error)) return std::optional<std::string>();
        return SystemError("cannot open", path, error);
    }
    // A pipe or a device at the path could block a read for ever.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return MakeError("not a regular file: " + path);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size)) return SystemError("cannot stat", path, GetLastError());
    if (static_cast<unsigned long long>(size.QuadPart) > kMaxIniFileBytes) return MakeError("file too large: " + path);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t got = 0;
    // The size may change under us; read until end of file, never past the limit.
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= kMaxIniFileBytes) break;
            bytes.resize(std::min(kMaxIniFileBytes, bytes.size() * 2 + 4096));
        }
        DWORD read = 0;
        if (!ReadFile(file.Get(), bytes.data() + got, static_cast<DWORD>(bytes.size() - got), &read, nullptr))
            return SystemError("cannot read", path, GetLastError());
        if (read == 0) break;
        got += read;
    }
    bytes.resize(got);
    return std::optional<std::string>(std::move(bytes));
}

std::string TemporaryPathFor(const std::string& path) { return path + "." + std::to_string(GetCurrentProcessId()) + ".tmp"; }

Status ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    const std::wstring target = WideFromUtf8(path);
    const std::string temporary = TemporaryPathFor(path);
    const std::wstring wideTemporary = WideFromUtf8(temporary);

    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool hadOld = attributes != INVALID_FILE_ATTRIBUTES;
    if (hadOld && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return MakeError("not a regular file: " + path);
    // A move over a read-only file would succeed; the user marked it to be left alone.
    if (hadOld && (attributes & FILE_ATTRIBUTE_READONLY)) return SystemError("not writable:", path, ERROR_ACCESS_DENIED);

    Handle file(CreateFileW(wideTemporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        // The folder refuses new files (and the name is not taken by a folder); the file
        // itself may still take its new content.
        if (hadOld && error == ERROR_ACCESS_DENIED && GetFileAttributesW(wideTemporary.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const Status inPlace = WriteInPlace(path, bytes);
            if (inPlace) return {};
            return MakeError("cannot create a file in " + FolderOf(path) + ": " + SystemMessage(error) + "; " + inPlace.error().what);
        }
        return SystemError("cannot create a file for", temporary, error);
    }
    const auto fail = [&](std::string_view what) {
        const DWORD error = GetLastError();
        file.Close();
        DeleteFileW(wideTemporary.c_str());
        return SystemError(what, temporary, error);
    };
    if (!WriteAll(file.Get(), bytes)) return fail("cannot write");
    if (!FlushFileBuffers(file.Get())) return fail("cannot flush");
    if (!file.Close()) return fail("cannot close");
    if (!MoveOver(wideTemporary, target)) return fail("cannot rename");
    return {};
}

void RemoveStaleTemporaryFiles(const std::string& path) {
    const std::string folder = FolderOf(path);
    const size_t slash = path.find_last_of("\\/");
    const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
    constexpr std::string_view suffix = ".tmp";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WideFromUtf8(path + ".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        const std::string name = Utf8FromWide(found.cFileName);
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        DWORD pid = 0;
        const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || rest != digits.data() + digits.size() || pid == 0 || pid == GetCurrentProcessId()) continue;
        // Its process still runs, or cannot be asked.
        if (const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid)) {
            const bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
            CloseHandle(process);
            if (!ended) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue;
        }
        DeleteFileW(WideFromUtf8(folder + "\\" + name).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

}  // namespace zrv
