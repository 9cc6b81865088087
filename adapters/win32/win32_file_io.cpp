// The file I/O on Windows: a temporary file in the same folder that the system deletes
// should the process die before it is complete, flushed to the disk, given the old file's
// attributes and creation time, then moved over the old one with write-through. The move
// keeps the temporary's ACL, which it inherited from the folder as the old file did.
// (ReplaceFileW would also keep an ACL set on the file alone, but Wine's leaves files
// behind when it fails, and it has no write-through.) Every path crosses to the system
// as UTF-16.
#include <windows.h>

#include <algorithm>
#include <charconv>
#include <mutex>
#include <shared_mutex>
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

size_t LastSeparator(const std::string& path) { return path.find_last_of("\\/"); }

std::string FolderOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = LastSeparator(path);
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

// Delete-on-close set: the system removes the file when the handle closes, also when the
// process is killed. Cleared once the file is complete.
bool SetDeleteOnClose(HANDLE file, bool remove) {
    FILE_DISPOSITION_INFO info{};
    info.DeleteFile = remove ? TRUE : FALSE;
    return SetFileInformationByHandle(file, FileDispositionInfo, &info, sizeof info) != 0;
}

// 0 when the user may write the file's content; otherwise why not. Opening it asks both
// its read-only attribute and its ACL, which a replacement by rename would not.
DWORD WriteDenied(const std::wstring& path) {
    Handle file(CreateFileW(path.c_str(), FILE_WRITE_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.Valid() ? 0 : GetLastError();
}

// A symbolic link stays and the file it names is replaced, as on POSIX. A link whose
// target is missing is refused. (Wine shows no Windows links: untested there.)
Expected<std::string> FollowLink(const std::string& path) {
    const std::wstring wide = WideFromUtf8(path);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
    Handle file(CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return SystemError("cannot follow the link", path, GetLastError());
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetFinalPathNameByHandleW(file.Get(), target.data(), static_cast<DWORD>(target.size()),
                                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (n == 0) return SystemError("cannot follow the link", path, GetLastError());
        if (n < target.size()) {
            target.resize(n);
            return Utf8FromWide(target);
        }
        target.resize(n);
    }
}

// A file of an earlier process with our id is stale; a hidden or system one (killed after
// taking the old file's attributes) cannot be overwritten, only deleted.
bool RemovedStale(const std::wstring& temporary) {
    const DWORD attributes = GetFileAttributesW(temporary.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL) && DeleteFileW(temporary.c_str());
}

// What the system's own INI writer does: the whole content over the old, flushed.
Status WriteInPlace(const std::string& path, std::string_view bytes) {
    Handle file(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return SystemError("cannot open", path, GetLastError());
    if (GetFileType(file.Get()) != FILE_TYPE_DISK) return MakeError("not a regular file: " + path);
    if (!WriteAll(file.Get(), bytes)) return SystemError("cannot write", path, GetLastError());
    if (!SetEndOfFile(file.Get())) return SystemError("cannot truncate", path, GetLastError());
    if (!FlushFileBuffers(file.Get())) return SystemError("cannot flush", path, GetLastError());
    if (!file.Close()) return SystemError("cannot close", path, GetLastError());
    return {};
}

// A virus scanner or an indexer may hold the file for a moment without sharing its deletion.
bool Transient(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// The old file's attributes the user may have set, for the new one.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool TakeOver(HANDLE file, const WIN32_FILE_ATTRIBUTE_DATA& old) {
    FILE_BASIC_INFO info{};  // zero times stay as they are
    info.CreationTime.LowPart = old.ftCreationTime.dwLowDateTime;
    info.CreationTime.HighPart = static_cast<LONG>(old.ftCreationTime.dwHighDateTime);
    info.FileAttributes = old.dwFileAttributes & kKeptAttributes;
    if (info.FileAttributes == 0) info.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    return SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

// A file open for reading cannot be moved over on Windows: this program's own reads (other
// threads) wait for the move, and the move waits for them; another process's reads are
// outlasted by trying again.
std::shared_mutex& ReadsAndMoves() {
    static std::shared_mutex mutex;
    return mutex;
}

// The complete temporary file takes the place of `target`. 0 on success, else the error.
DWORD PutInPlace(const std::wstring& temporary, const std::wstring& target) {
    const std::unique_lock moving(ReadsAndMoves());
    DWORD error = 0;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) Sleep(10);
        if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return 0;
        error = GetLastError();
        if (!Transient(error)) break;
    }
    return error;
}

}  // namespace

Expected<std::optional<std::string>> ReadWholeFile(const std::string& path) {
    const std::shared_lock reading(ReadsAndMoves());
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

Status ReplaceFileAtomically(const std::string& requestedPath, std::string_view bytes) {
    const auto resolved = FollowLink(requestedPath);
    if (!resolved) return resolved.error();
    const std::string& path = *resolved;
    const std::wstring target = WideFromUtf8(path);
    const std::string temporary = TemporaryPathFor(path);
    const std::wstring wideTemporary = WideFromUtf8(temporary);

    WIN32_FILE_ATTRIBUTE_DATA old{};
    const bool hadOld = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old) != 0;
    if (!hadOld && !Missing(GetLastError())) return SystemError("cannot open", path, GetLastError());
    const DWORD attributes = old.dwFileAttributes;
    if (hadOld && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return MakeError("not a regular file: " + path);
    // A replacement would pass over a read-only attribute or an ACL that denies writing:
    // the user marked the file to be left alone.
    if (hadOld && (attributes & FILE_ATTRIBUTE_READONLY)) return SystemError("not writable:", path, ERROR_ACCESS_DENIED);
    if (hadOld) {
        if (const DWORD denied = WriteDenied(target)) return SystemError("not writable:", path, denied);
    }

    const auto create = [&] {
        return CreateFileW(wideTemporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    };
    HANDLE created = create();
    DWORD createError = created == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    if (createError == ERROR_ACCESS_DENIED && RemovedStale(wideTemporary)) {
        created = create();
        createError = created == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    Handle file(created);
    if (!file.Valid()) {
        // The folder refuses new files (a folder at the temporary's name is no such refusal);
        // the file itself may still take its new content.
        if (hadOld && createError == ERROR_ACCESS_DENIED &&
            GetFileAttributesW(wideTemporary.c_str()) == INVALID_FILE_ATTRIBUTES) {
            const Status inPlace = WriteInPlace(path, bytes);
            if (inPlace) return {};
            return MakeError("cannot create a file in " + FolderOf(path) + ": " + SystemMessage(createError) + "; " +
                             inPlace.error().what);
        }
        return SystemError("cannot create a file for", temporary, createError);
    }
    // Where the file system cannot delete on close, the file is deleted by name on failure
    // and a kill leaves it to RemoveStaleTemporaryFiles.
    bool deletedOnClose = SetDeleteOnClose(file.Get(), true);
    const auto fail = [&](std::string_view what) {
        const DWORD error = GetLastError();
        file.Close();
        if (!deletedOnClose) DeleteFileW(wideTemporary.c_str());
        return SystemError(what, temporary, error);
    };
    if (!WriteAll(file.Get(), bytes)) return fail("cannot write");
    if (!FlushFileBuffers(file.Get())) return fail("cannot flush");
    if (hadOld && !TakeOver(file.Get(), old)) return fail("cannot set the attributes of");
    if (deletedOnClose) {
        if (!SetDeleteOnClose(file.Get(), false)) return fail("cannot keep");
        deletedOnClose = false;
    }
    if (!file.Close()) return fail("cannot close");
    if (const DWORD error = PutInPlace(wideTemporary, target)) {
        DeleteFileW(wideTemporary.c_str());
        return SystemError("cannot replace " + path + " by", temporary, error);
    }
    return {};
}

void RemoveStaleTemporaryFiles(const std::string& requestedPath) {
    const auto resolved = FollowLink(requestedPath);
    if (!resolved) return;
    const std::string& path = *resolved;
    const std::string folder = FolderOf(path);
    const std::string prefix = NameOf(path) + ".";
    constexpr std::string_view suffix = ".tmp";
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW(WideFromUtf8(path + ".*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
        // The pattern also matches short 8.3 names; only the long name counts.
        const std::string name = Utf8FromWide(found.cFileName);
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        DWORD pid = 0;
        const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || rest != digits.data() + digits.size() || pid == 0 || pid == GetCurrentProcessId()) continue;
        // Its process still runs, or cannot be asked (another user's).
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
