// How a replacement of the settings file treats permissions, links and the temporary
// files that a killed process leaves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "config/ini.h"
#include "ports/file_io.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

namespace fs = std::filesystem;

constexpr char kBefore[] = "[A]\r\nk=1\r\n";
constexpr char kAfter[] = "[A]\r\nk=2\r\n";

// The test runs as root here and in CI, and root may write anything: the helper runs as
// nobody through setpriv. Its copy sits in the test's folder so that nobody can run it.
class AsAnotherUser : public ::testing::Test {
protected:
    void SetUp() override {
        if (geteuid() == 0 && std::system("setpriv --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "running as root without setpriv: cannot drop to another user";
        fs::permissions(folder.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
        helper = folder.File("ini_write_helper");
        fs::copy_file(zrv::test::BinDir() + "/zrv_ini_write_helper", helper);
    }
    // The helper's exit code writing k=2 into [A] of path.
    int WriteAsUser(const std::string& path) const {
        const std::string drop = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
        const int status = std::system((drop + helper + " '" + path + "' A k 2 2>/dev/null").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // A folder of its own with the given mode holding config.ini with the given mode.
    std::string Settings(const std::string& name, fs::perms folderMode, fs::perms fileMode) const {
        const fs::path sub = folder.Path() / name;
        fs::create_directory(sub);
        const std::string path = (sub / "config.ini").string();
        WriteFile(path, kBefore);
        fs::permissions(path, fileMode);
        fs::permissions(sub, folderMode);
        return path;
    }

    TempFolder folder;
    std::string helper;
};

bool OnlyTheFile(const std::string& path) {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) ++count;
    return count == 1;
}

TEST_F(AsAnotherUser, PermissionsOfTheFileAndTheFolderDecide) {
    constexpr fs::perms all = fs::perms::all;
    constexpr fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    constexpr fs::perms readOnlyFolder = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    constexpr fs::perms readWrite = readOnly | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    struct Case {
        const char* name;
        fs::perms folder;
        fs::perms file;
        bool written;
    };
    const Case cases[] = {
        {"writable file in a writable folder", all, readWrite, true},
        // The folder would allow the rename; the file's own permission forbids it.
        {"read-only file in a writable folder", all, readOnly, false},
        // No temporary file can be made; the file itself takes the new content.
        {"writable file in a read-only folder", readOnlyFolder, readWrite, true},
        {"read-only file in a read-only folder", readOnlyFolder, readOnly, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Settings("case" + std::to_string(n++), c.folder, c.file);
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        EXPECT_EQ(WriteAsUser(path), c.written ? 0 : 1);
        EXPECT_EQ(ReadFile(path), c.written ? kAfter : kBefore);
        EXPECT_EQ(fs::status(path).permissions(), c.file);
        EXPECT_TRUE(OnlyTheFile(path));
        if (c.folder != all) {
            struct stat after {};
            ASSERT_EQ(stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino);  // rewritten in place
        }
    }
}

TEST(ReplaceFile, ALinkStaysAndItsTargetIsWritten) {
    TempFolder folder;
    fs::create_directory(folder.Path() / "real");
    struct Case {
        const char* name;
        const char* linkTarget;  // relative to the link's folder
        const char* targetFile;  // where the content lands
        const char* before;      // of the target; nullptr: missing
    };
    const Case cases[] = {
        {"dangling", "real/a.ini", "real/a.ini", nullptr},
        {"to a file", "real/b.ini", "real/b.ini", kBefore},
        {"absolute and dangling", "", "real/c.ini", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = folder.File(std::string("link-") + c.name + ".ini");
        const std::string target = folder.File(c.targetFile);
        if (c.before) WriteFile(target, c.before);
        fs::create_symlink(*c.linkTarget ? fs::path(c.linkTarget) : fs::path(target), link);
        ASSERT_TRUE(WriteIniString(link, "A", "k", "2"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadFile(target), c.before ? kAfter : "[A]\r\nk=2\r\n");
    }
    // A link into a missing folder fails and stays as it was.
    const std::string broken = folder.File("broken.ini");
    fs::create_symlink("missing/config.ini", broken);
    EXPECT_FALSE(WriteIniString(broken, "A", "k", "2"));
    EXPECT_TRUE(fs::is_symlink(broken));
    EXPECT_EQ(fs::read_symlink(broken), "missing/config.ini");
    EXPECT_FALSE(fs::exists(folder.File("missing")));
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

TEST(ReplaceFile, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, kBefore);
    const std::string dead = path + "." + std::to_string(EndedProcess()) + ".tmp";
    const std::string own = TemporaryPathFor(path);
    const std::string running = path + "." + std::to_string(getppid()) + ".tmp";
    const std::string others[] = {folder.File("other.ini.1.tmp"), path + ".x1.tmp", path + ".1.tmp.bak", path + "..tmp"};
    for (const std::string& file : {dead, own, running}) WriteFile(file, "[A]\r\n");
    for (const std::string& file : others) WriteFile(file, "");
    fs::create_directory(path + "." + std::to_string(EndedProcess()) + ".tmp");  // a folder is not ours

    RemoveStaleTemporaryFiles(path);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(own));
    EXPECT_TRUE(fs::exists(running));
    for (const std::string& file : others) EXPECT_TRUE(fs::exists(file)) << file;
    EXPECT_EQ(ReadFile(path), kBefore);
}

// True once the process has a file of the folder open.
bool WritesInto(pid_t pid, const fs::path& folder) {
    std::error_code ec;
    for (fs::directory_iterator it("/proc/" + std::to_string(pid) + "/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code gone;
        if (fs::read_symlink(it->path(), gone).string().starts_with(folder.string() + "/")) return true;
    }
    return false;
}

// A replacement names its file only once it is complete: a process killed while writing
// leaves none behind. The child is killed as soon as it has its new file open.
TEST(ReplaceFile, NoTemporaryFileWhileTheContentIsWritten) {
    TempFolder folder;
    const std::string path = folder.File("config.ini");
    WriteFile(path, kBefore);
    const std::string content(size_t{64} << 20, 'x');  // long enough to be caught writing
    const pid_t child = fork();
    if (child == 0) {
        (void)ReplaceFileAtomically(path, content);
        _exit(0);
    }
    bool caught = false;
    for (int i = 0; i < 100000 && !caught; ++i) caught = WritesInto(child, folder.Path());
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(caught && WIFSIGNALED(status)) << "the write was not caught";
    EXPECT_EQ(ReadFile(path), kBefore);
    EXPECT_TRUE(OnlyTheFile(path));
}

}  // namespace
}  // namespace zrv
