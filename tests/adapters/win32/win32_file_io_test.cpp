// The file I/O on Windows: the replacement, what it refuses, names beyond the ANSI code
// page, and the temporary files of ended processes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "app/program_paths.h"
#include "config/ini.h"
#include "config/settings.h"
#include "macro/macro_files.h"
#include "ports/file_io.h"
#include "skin/skin_image.h"
#include "skin/skin_layout.h"
#include "tests/adapters/win32/win32_test_folder.h"

namespace zrv {
namespace win32_file_io_test {

using test::Exists;
using test::NamesIn;
using test::ReadBytes;
using test::Win32Folder;
using test::WriteBytes;

constexpr char kBefore[] = "[A]\r\nk=1\r\n";
constexpr char kAfter[] = "[A]\r\nk=2\r\n";

TEST(Win32FileIo, ReplacesTheContentAndLeavesOnlyTheFile) {
    Win32Folder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(ReplaceFileAtomically(path, kBefore));  // a new file
    EXPECT_EQ(ReadBytes(path), kBefore);
    ASSERT_TRUE(ReplaceFileAtomically(path, kAfter));  // over the old one
    EXPECT_EQ(ReadBytes(path), kAfter);
    const std::string big(size_t{3} << 20, 'x');  // more than one write of the system's
    ASSERT_TRUE(ReplaceFileAtomically(path, big));
    EXPECT_EQ(ReadBytes(path), big);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"config.ini"});
}

// The replacement keeps what the user set on the file itself.
TEST(Win32FileIo, TheOldFilesAttributesStay) {
    Win32Folder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteBytes(path, kBefore));
    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(ReplaceFileAtomically(path, kAfter));
    EXPECT_EQ(ReadBytes(path), kAfter);
    EXPECT_TRUE(GetFileAttributesW(WideFromUtf8(path).c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(Win32FileIo, AReadOnlyFileIsRefusedAndUntouched) {
    Win32Folder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteBytes(path, kBefore));
    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
    const Status written = WriteIniString(path, "A", "k", "2");
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().what.find("not writable"), std::string::npos) << written.error().what;
    EXPECT_EQ(ReadBytes(path), kBefore);
    EXPECT_TRUE(GetFileAttributesW(WideFromUtf8(path).c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"config.ini"});
}

// Reads: a missing file or folder is no file; a folder at the path is an error.
TEST(Win32FileIo, MissingIsNothingAndAFolderIsAnError) {
    Win32Folder folder;
    const auto missing = ReadWholeFile(folder.File("missing.ini"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->has_value());
    const auto missingFolder = ReadWholeFile(folder.File("missing\\config.ini"));
    ASSERT_TRUE(missingFolder);
    EXPECT_FALSE(missingFolder->has_value());
    EXPECT_EQ(ReadIniString(folder.File("missing.ini"), "A", "k", 10), "");

    const std::string dir = folder.File("dir.ini");
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(dir).c_str(), nullptr));
    EXPECT_FALSE(ReadWholeFile(dir));
    EXPECT_FALSE(IniSnapshot::Open(dir));
    EXPECT_FALSE(WriteIniString(dir, "A", "k", "2"));
    EXPECT_FALSE(WriteIniString(folder.File("missing\\config.ini"), "A", "k", "2"));
    EXPECT_FALSE(Exists(folder.File("missing")));
}

// Failures before and after the content is written leave the old file and no other.
TEST(Win32FileIo, AFailedReplacementKeepsTheOldFile) {
    Win32Folder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteBytes(path, kBefore));

    // The temporary file's name is taken by a folder: nothing can be written.
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(TemporaryPathFor(path)).c_str(), nullptr));
    EXPECT_FALSE(WriteIniString(path, "A", "k", "2"));
    EXPECT_EQ(ReadBytes(path), kBefore);
    ASSERT_TRUE(RemoveDirectoryW(WideFromUtf8(TemporaryPathFor(path)).c_str()));

    // Another program holds the file without sharing its deletion: the content is written
    // and flushed, and then cannot take the old file's place.
    const HANDLE held = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const Status written = WriteIniString(path, "A", "k", "2");
    CloseHandle(held);
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadBytes(path), kBefore);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"config.ini"});

    ASSERT_TRUE(WriteIniString(path, "A", "k", "2"));
    EXPECT_EQ(ReadBytes(path), kAfter);
}

// A temporary file of an earlier process with this one's id, with attributes that stop an
// overwrite (a hidden one, killed after taking the old file's attributes), neither stops the
// write nor stays.
TEST(Win32FileIo, ALeftTemporaryOfThisIdIsReplaced) {
    Win32Folder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteBytes(path, kBefore));
    ASSERT_TRUE(WriteBytes(TemporaryPathFor(path), "[A]\r\nk=0\r\n"));
    // Windows refuses to overwrite a hidden file (Wine does not: there the test shows only
    // that the file goes).
    ASSERT_TRUE(SetFileAttributesW(WideFromUtf8(TemporaryPathFor(path)).c_str(), FILE_ATTRIBUTE_HIDDEN));
    ASSERT_TRUE(WriteIniString(path, "A", "k", "2"));
    EXPECT_EQ(ReadBytes(path), kAfter);
    EXPECT_EQ(NamesIn(folder.Path()), std::vector<std::string>{"config.ini"});
}

// Settings, macros and the user's folder of an installed copy, all under Chinese names.
TEST(Win32FileIo, ChineseFolderAndFileNames) {
    Win32Folder folder;
    const std::string settingsFolder = folder.File("配置");
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(settingsFolder).c_str(), nullptr));
    const std::string config = settingsFolder + "\\config.ini";
    ProfileSettings profile = FactoryProfile;
    profile.FIRE_TIME = 123;
    profile.DPI_SET[2] = 5;
    ASSERT_TRUE(SaveProfile(config, 3, profile));
    ASSERT_TRUE(WriteLanguage(config, 1));
    ProfileSettings loaded = FactoryProfile;
    LoadProfile(config, 3, false, ReadLanguage(config), loaded);
    EXPECT_EQ(loaded, profile);
    EXPECT_EQ(ReadLanguage(config), 1);

    const std::string macros = settingsFolder + "\\宏_CN.dat";
    MacroTable table;
    EditMacro(table, 0, [](Macro& m) {
        m.eventCount = 2;
        m.events[0] = {4, kActionDown};
        m.events[1] = {4, kActionUp};
        m.delays[0] = 30;
    });
    table.userCount = 1;
    ASSERT_TRUE(SaveUserMacros(table, macros));
    const auto read = ReadUserMacros(macros);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->macros.size(), 1u);
    EXPECT_EQ(read->macros[0], SnapshotMacro(table, 0));
    EXPECT_EQ(NamesIn(settingsFolder), (std::vector<std::string>{"config.ini", "宏_CN.dat"}));

    // The user's copies are made from the shipped ones through std::filesystem.
    const std::string data = folder.File("数据");
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(data).c_str(), nullptr));
    for (const char* name : kUserFiles) ASSERT_TRUE(WriteBytes(data + "\\" + name, kBefore));
    ProgramPaths paths = PathsOf(folder.File("用户\\程序"), data);
    ASSERT_TRUE(PrepareUserFolder(paths));
    for (const char* name : kUserFiles) EXPECT_EQ(ReadBytes(folder.File("用户\\程序\\") + name), kBefore) << name;
    EXPECT_EQ(ProgramFolderOf("C:\\游戏\\ZRV_Vantix.exe"), "C:\\游戏");

    // A missing macro file is said; a present one is not.
    int missing = 0;
    LoadUserMacros(table, macros, [&](MacroProblem) { ++missing; });
    EXPECT_EQ(missing, 0);
    LoadUserMacros(table, settingsFolder + "\\无.dat", [&](MacroProblem) { ++missing; });
    EXPECT_EQ(missing, 1);

    // The skin's layout files and images.
    const std::string skins = folder.File("皮肤");
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(skins).c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(WideFromUtf8(skins + "\\INI_CN").c_str(), nullptr));
    ASSERT_TRUE(WriteBytes(SkinLayoutPath(skins, kSkinMainFile, Language::Chinese), "[Main]\r\n0=1,2,3,4,5,6,标签\r\n"));
    bool ended = false;
    const auto entry = ReadSkinEntry(SkinLayoutPath(skins, kSkinMainFile, Language::Chinese), "Main", 0, Language::Chinese,
                                     {nullptr, [&] { ended = true; }});
    ASSERT_TRUE(entry);
    EXPECT_EQ((*entry)[6], "标签");
    EXPECT_FALSE(ended);
    ASSERT_TRUE(WriteBytes(skins + "\\图.jpg", "jpeg"));
    std::string decoded;
    const CachedImageSource images(skins, [&](const std::string& file) {
        decoded = ReadBytes(file);
        return std::optional<SkinImage>(SkinImage{"图.jpg", 1, 1, {0}});
    });
    EXPECT_NE(images.LoadSkinImage("图.jpg"), nullptr);
    EXPECT_EQ(decoded, "jpeg");
}

// The id of a process that is running (suspended) until Ended() ends it.
class ChildProcess {
public:
    ChildProcess() {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        started_ = CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                                  &info_) != 0;
    }
    ~ChildProcess() { End(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    bool Started() const { return started_; }
    DWORD Id() const { return info_.dwProcessId; }
    void End() {
        if (!started_) return;
        TerminateProcess(info_.hProcess, 1);
        WaitForSingleObject(info_.hProcess, INFINITE);
        CloseHandle(info_.hThread);
        CloseHandle(info_.hProcess);
        started_ = false;
    }

private:
    PROCESS_INFORMATION info_{};
    bool started_ = false;
};

TEST(Win32FileIo, StaleTemporaryFilesOfEndedProcessesAreRemoved) {
    Win32Folder folder;
    const std::string path = folder.File("config.ini");
    ASSERT_TRUE(WriteBytes(path, kBefore));
    ChildProcess ended;
    ChildProcess running;
    ASSERT_TRUE(ended.Started() && running.Started());
    ended.End();
    const std::string dead = path + "." + std::to_string(ended.Id()) + ".tmp";
    const std::string own = TemporaryPathFor(path);
    const std::string alive = path + "." + std::to_string(running.Id()) + ".tmp";
    const std::string others[] = {folder.File("other.ini.1.tmp"), path + ".x1.tmp", path + ".1.tmp.bak", path + "..tmp"};
    for (const std::string& file : {dead, own, alive}) ASSERT_TRUE(WriteBytes(file, "[A]\r\n"));
    for (const std::string& file : others) ASSERT_TRUE(WriteBytes(file, ""));

    RemoveStaleTemporaryFiles(path);
    EXPECT_FALSE(Exists(dead));
    EXPECT_TRUE(Exists(own));
    EXPECT_TRUE(Exists(alive));
    for (const std::string& file : others) EXPECT_TRUE(Exists(file)) << file;
    EXPECT_EQ(ReadBytes(path), kBefore);
}

}  // namespace win32_file_io_test
}  // namespace zrv
