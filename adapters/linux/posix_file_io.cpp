// The file I/O on POSIX: an unnamed file named only once complete, flushed to the disk,
// its permission bits kept across the rename; reads that never block on a named pipe.
#include "ports/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "adapters/linux/unique_fd.h"

namespace zrv {

namespace {

namespace fs = std::filesystem;

Error SystemError(std::string_view what, const std::string& path, int error) {
    return MakeError(std::string(what) + " " + path + ": " + std::strerror(error));
}

// Symbolic links are followed by hand, so that a dangling one names the file to create
// and the link itself stays in place.
Expected<std::string> ResolveTarget(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(4096, '\0');
        const ssize_t n = readlink(current.c_str(), target.data(), target.size());
        if (n < 0) return SystemError("cannot read the link", current, errno);
        if (static_cast<size_t>(n) >= target.size()) return MakeError("link target too long: " + current);
        target.resize(static_cast<size_t>(n));
        if (target.empty()) return MakeError("empty link: " + current);
        current = target.front() == '/' ? target : (fs::path(current).parent_path() / target).string();
    }
    return MakeError("too many levels of symbolic links: " + path);
}

std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

}  // namespace

Expected<std::optional<std::string>> ReadWholeFile(const std::string& path) {
    // Non-blocking so that a named pipe at the path cannot hang the caller.
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
        return SystemError("cannot open", path, errno);
    }
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return SystemError("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode)) return MakeError("not a regular file: " + path);
    if (static_cast<size_t>(st.st_size) > kMaxIniFileBytes) return MakeError("file too large: " + path);
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    // The size may change under us; read until end of file, never past the limit.
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= kMaxIniFileBytes) break;
            bytes.resize(std::min(kMaxIniFileBytes, bytes.size() * 2 + 4096));
        }
        const ssize_t n = read(fd.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return SystemError("cannot read", path, errno);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return std::optional<std::string>(std::move(bytes));
}

std::string TemporaryPathFor(const std::string& path) { return path + "." + std::to_string(getpid()) + ".tmp"; }

namespace {

// An unnamed file gets its name only once it is complete, so that a kill before that
// leaves nothing behind.
UniqueFd CreateUnnamed(const std::string& folder) {
    return UniqueFd(open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
}

bool NoUnnamedFiles(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool LinkUnnamed(int fd, const std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    // Without /proc only a privileged process may link a descriptor.
    return errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

// What the platform's own INI writer does: the whole content over the old, flushed.
Status WriteInPlace(const std::string& path, std::string_view bytes) {
    UniqueFd fd(open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd.Valid()) return SystemError("cannot open", path, errno);
    struct stat st {};
    if (fstat(fd.Get(), &st) != 0) return SystemError("cannot stat", path, errno);
    if (!S_ISREG(st.st_mode)) return MakeError("not a regular file: " + path);
    if (!WriteAll(fd.Get(), bytes)) return SystemError("cannot write", path, errno);
    if (ftruncate(fd.Get(), static_cast<off_t>(bytes.size())) != 0) return SystemError("cannot truncate", path, errno);
    if (fsync(fd.Get()) != 0) return SystemError("cannot flush", path, errno);
    if (!fd.Close()) return SystemError("cannot close", path, errno);
    return {};
}

}  // namespace

Status ReplaceFileAtomically(const std::string& requestedPath, std::string_view bytes) {
    const auto resolved = ResolveTarget(requestedPath);
    if (!resolved) return resolved.error();
    const std::string& path = *resolved;
    const std::string temporary = TemporaryPathFor(path);
    const std::string folder = FolderOf(path);

    struct stat old {};
    const bool hadOld = stat(path.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) return MakeError("not a regular file: " + path);
    // A rename needs only the folder's permission; the file's own is asked here.
    if (hadOld && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return SystemError("not writable:", path, errno);

    bool named = false;
    UniqueFd fd = CreateUnnamed(folder);
    if (!fd.Valid() && NoUnnamedFiles(errno)) {
        named = true;
        fd.Reset(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    }
    if (!fd.Valid()) {
        const int error = errno;
        // The folder refuses new files; the file itself may still take its new content.
        if (hadOld && (error == EACCES || error == EPERM)) {
            const Status inPlace = WriteInPlace(path, bytes);
            if (inPlace) return {};
            return MakeError("cannot create a file in " + folder + ": " + std::strerror(error) + "; " + inPlace.error().what);
        }
        return SystemError("cannot create a file for", temporary, error);
    }
    const auto fail = [&](std::string_view what) {
        const int error = errno;
        fd.Close();
        if (named) unlink(temporary.c_str());
        return SystemError(what, temporary, error);
    };
    if (hadOld) {
        if (fchmod(fd.Get(), old.st_mode & 07777) != 0) return fail("cannot set the permissions of");
        // Only root may give the file away; for anyone else the owner is already right.
        (void)!fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    if (!WriteAll(fd.Get(), bytes)) return fail("cannot write");
    if (fsync(fd.Get()) != 0) return fail("cannot flush");
    if (!named) {
        if (!LinkUnnamed(fd.Get(), temporary)) {
            // A file of an earlier process with our id is stale; anything else stays.
            if (errno != EEXIST || unlink(temporary.c_str()) != 0 || !LinkUnnamed(fd.Get(), temporary))
                return fail("cannot name");
        }
        named = true;
    }
    if (!fd.Close()) return fail("cannot close");
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot rename");
    // Make the rename itself durable.
    const UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) (void)fsync(dir.Get());
    return {};
}

void RemoveStaleTemporaryFiles(const std::string& requestedPath) {
    const auto resolved = ResolveTarget(requestedPath);
    if (!resolved) return;
    const std::string prefix = fs::path(*resolved).filename().string() + ".";
    constexpr std::string_view suffix = ".tmp";
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(*resolved), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) continue;
        const std::string_view digits = std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - suffix.size());
        pid_t pid = 0;
        const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (error != std::errc() || rest != digits.data() + digits.size() || pid <= 0 || pid == getpid()) continue;
        if (kill(pid, 0) == 0 || errno != ESRCH) continue;  // its process still runs
        std::error_code ignored;
        if (it->is_regular_file(ignored) && !it->is_symlink(ignored)) fs::remove(it->path(), ignored);
    }
}

}  // namespace zrv
