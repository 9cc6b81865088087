// The one place of the configuration layer that needs POSIX calls: standard C++ has no
// way to flush a file to the disk, to keep its permission bits across a rename, or to
// open a file without blocking on a named pipe.
#include "config/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/unique_fd.h"

namespace zrv {

namespace {

namespace fs = std::filesystem;

Error SystemError(std::string_view what, const std::string& path, int error) {
    return MakeError(std::string(what) + " " + path + ": " + std::strerror(error));
}

// A symbolic link is followed so that the link itself stays in place.
std::string ResolveTarget(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(path, ec)) return path;
    const fs::path target = fs::canonical(path, ec);
    return ec ? path : target.string();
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

std::string TemporaryPathFor(const std::string& path) {
    return path + "." + std::to_string(getpid()) + ".tmp";
}

Status ReplaceFileAtomically(const std::string& requestedPath, std::string_view bytes) {
    const std::string path = ResolveTarget(requestedPath);
    const std::string temporary = TemporaryPathFor(path);

    struct stat old {};
    const bool hadOld = stat(path.c_str(), &old) == 0;
    if (hadOld && !S_ISREG(old.st_mode)) return MakeError("not a regular file: " + path);

    UniqueFd fd(open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666));
    if (!fd.Valid()) return SystemError("cannot create", temporary, errno);
    const auto fail = [&](std::string_view what) {
        const int error = errno;
        fd.Close();
        unlink(temporary.c_str());
        return SystemError(what, temporary, error);
    };
    if (hadOld) {
        if (fchmod(fd.Get(), old.st_mode & 07777) != 0) return fail("cannot set the permissions of");
        // Only root may give the file away; for anyone else the owner is already right.
        (void)!fchown(fd.Get(), old.st_uid, old.st_gid);
    }
    if (!WriteAll(fd.Get(), bytes)) return fail("cannot write");
    if (fsync(fd.Get()) != 0) return fail("cannot flush");
    if (!fd.Close()) return fail("cannot close");
    if (rename(temporary.c_str(), path.c_str()) != 0) return fail("cannot rename");
    // Make the rename itself durable.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    const UniqueFd dir(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.Valid()) (void)fsync(dir.Get());
    return {};
}

}  // namespace zrv
