// Where a Windows copy keeps its files: the system's facts, put to the rule, in folders whose
// names are not ASCII.
#include "adapters/win32/known_folders.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "adapters/win32/wide_text.h"
#include "app/program_paths.h"
#include "core/file_path.h"
#include "core/product.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// std::filesystem gets the wide form built from the UTF-8 text; a fs::path made straight from a
// narrow std::string would go through the process's ANSI code page on Windows and could not name
// these folders.
fs::path PathOf(const std::string& utf8) { return fs::path(WideFromUtf8(utf8)); }

// A fresh folder under the temporary one, named "测试-<pid>-<n>", removed with its contents.
class ChineseTempFolder {
public:
    ChineseTempFolder() {
        // Shared by all instances in the process, so every folder gets its own number; the process
        // id in the name keeps test processes that run at the same time apart.
        static int count = 0;
        wchar_t temp[MAX_PATH + 1];
        // GetTempPathW gives the length without the terminator, and the path it returns ends in a
        // separator, so the name is appended directly.
        const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
        path_ = Utf8FromWide(std::wstring(temp, length)) + "测试-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++count);
        fs::create_directories(PathOf(path_));
    }
    ~ChineseTempFolder() {
        std::error_code ignored;
        // The error_code overload keeps the destructor from throwing when removal fails; a
        // leftover folder is then just left behind.
        fs::remove_all(PathOf(path_), ignored);
    }
    // A copy would remove the same folder a second time when it is destroyed.
    ChineseTempFolder(const ChineseTempFolder&) = delete;
    ChineseTempFolder& operator=(const ChineseTempFolder&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

void Write(const std::string& path, const std::string& text) {
    // The parent folders are made first, so a file can be written into a program folder that does
    // not exist yet.
    fs::create_directories(PathOf(path).parent_path());
    // Binary mode writes the bytes as given, with no newline translation, so Read gives back
    // exactly this text.
    std::ofstream(PathOf(path), std::ios::binary) << text;
}

std::string Read(const std::string& path) {
    std::ifstream in(PathOf(path), std::ios::binary);
    // Reads the whole file; a missing file gives an empty string, because the failed stream yields
    // no characters.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A program folder as the zip unpacks it: the executable's shipped user files.
void Ship(const std::string& folder) {
    // Each file's content names the file, so a copy can later be told apart from both the user's
    // own text and any other shipped file.
    for (const char* name : kUserFiles) Write(folder + "/" + name, std::string("shipped ") + name);
}

ProgramPaths Resolve(const std::string& program, const std::string& roaming) {
    // Resolution is handed the facts as probed here: the two folders, whether the portable marker
    // lies in the program folder, and whether that folder can be written.
    return ResolveWindowsPaths({program, roaming, FileExists(program + "/" + kPortableMarkerName), FolderWritable(program)});
}

TEST(KnownFolders, TheExecutableAndTheRoamingFolderAreFound) {
    const std::string executable = ExecutablePath();
    EXPECT_EQ(ProgramNameOf(executable), "zrv_adapters_win32_tests");
    EXPECT_TRUE(FileExists(executable));
    const std::string roaming = RoamingAppDataFolder();
    ASSERT_FALSE(roaming.empty());
    EXPECT_TRUE(fs::is_directory(PathOf(roaming)));
    wchar_t appData[MAX_PATH];
    // The value is 0 when APPDATA is not set, and the comparison is then skipped.
    if (GetEnvironmentVariableW(L"APPDATA", appData, MAX_PATH) > 0) {
        EXPECT_EQ(roaming, Utf8FromWide(appData));
    }
}

TEST(KnownFolders, WritableAndExistingAreTriedInFoldersWithChineseNames) {
    const ChineseTempFolder folder;
    EXPECT_TRUE(FolderWritable(folder.Path()));
    // A folder that does not exist counts as not writable.
    EXPECT_FALSE(FolderWritable(folder.Path() + "/不存在"));
    // The probe leaves nothing behind.
    EXPECT_TRUE(fs::is_empty(PathOf(folder.Path())));
    EXPECT_FALSE(FileExists(folder.Path() + "/配置.ini"));
    Write(folder.Path() + "/配置.ini", "x");
    EXPECT_TRUE(FileExists(folder.Path() + "/配置.ini"));
    // FileExists is false for a folder, even one that exists.
    EXPECT_FALSE(FileExists(folder.Path()));
}

TEST(KnownFolders, APortableFileKeepsTheUsersFilesBesideTheProgram) {
    const ChineseTempFolder root;
    const std::string program = root.Path() + "/程序";
    const std::string roaming = root.Path() + "/漫游";
    Ship(program);
    // The marker is empty: only its presence counts.
    Write(program + "/" + kPortableMarkerName, "");
    const ProgramPaths paths = Resolve(program, roaming);
    EXPECT_EQ(paths.userFolder, program);
    EXPECT_EQ(paths.configPath, JoinPath(program, "config.ini"));
    ASSERT_TRUE(PrepareUserFolder(paths));
    // In portable mode, preparing never creates the roaming folder.
    EXPECT_FALSE(fs::exists(PathOf(roaming)));
}

TEST(KnownFolders, WithoutAPortableFileTheRoamingFolderIsFilledAtTheFirstStart) {
    const ChineseTempFolder root;
    const std::string program = root.Path() + "/程序";
    const std::string roaming = root.Path() + "/漫游";
    Ship(program);
    const ProgramPaths paths = Resolve(program, roaming);
    // Without the marker, the user's files live in a folder of their own under the roaming one,
    // while the shipped data stays in the program folder.
    const std::string user = JoinPath(roaming, kWindowsUserFolderName);
    EXPECT_EQ(paths.userFolder, user);
    EXPECT_EQ(paths.dataFolder, program);
    ASSERT_TRUE(PrepareUserFolder(paths));
    for (const char* name : kUserFiles) EXPECT_EQ(Read(user + "/" + name), std::string("shipped ") + name) << name;
    // The user's own copy is kept at the next start, and can be written.
    Write(paths.configPath, "the user's");
    // A second prepare must leave the user's copy as it is, not write the shipped file over it.
    ASSERT_TRUE(PrepareUserFolder(paths));
    EXPECT_EQ(Read(paths.configPath), "the user's");
}

TEST(KnownFolders, AMissingShippedFileIsToldWithItsPath) {
    const ChineseTempFolder root;
    const std::string program = root.Path() + "/程序";
    // The program folder exists but holds none of the shipped user files.
    fs::create_directories(PathOf(program));
    const ProgramPaths paths = Resolve(program, root.Path() + "/漫游");
    const Status prepared = PrepareUserFolder(paths);
    ASSERT_FALSE(prepared);
    // The error text has to contain the program folder, so the user can see where the shipped file
    // was expected.
    EXPECT_NE(prepared.error().what.find(program), std::string::npos) << prepared.error().what;
}

}  // namespace
}  // namespace zrv
