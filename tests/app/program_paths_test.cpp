/*
 * Tests how the program works out its folders and files: it splits an executable path into a
 * folder and a name, maps a stored language number to a text set, and picks between a portable
 * layout beside the program and a per-user config home, for Linux-style and for Windows layouts.
 * ResolvePaths and ResolveWindowsPaths take every outside fact as an argument (folders, a
 * writability test, a portable-marker flag), so their cases need no real install.
 * PrepareUserFolder runs against a temp folder and expects the paths PathsOf builds from a user
 * folder and an optional data folder.
 */
#include "app/program_paths.h"
#include "core/file_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/texts.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

// Only the last component loses its extension, so "/a.b/ZRV_Vantix.bin" gives folder "/a.b" and
// name "ZRV_Vantix", while ".hidden" keeps its leading dot as the whole name; a file at the root
// yields an empty folder, not "/".
TEST(ProgramPathsTest, FolderAndNameComeFromTheExecutablePath) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
    };
    const Case cases[] = {
        {"/opt/zrv/ZRV_Vantix", "/opt/zrv", "ZRV_Vantix"},
        {"/tmp/x/ZRV_Vantix-sim", "/tmp/x", "ZRV_Vantix-sim"},
        {"/a.b/ZRV_Vantix.bin", "/a.b", "ZRV_Vantix"},  // a dot in a folder is no extension
        {"/ZRV_Vantix", "", "ZRV_Vantix"},              // the root: no trailing slash kept
        {"ZRV_Vantix", "", "ZRV_Vantix"},               // no slash at all
        {"/home/u/.hidden", "/home/u", ".hidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProgramFolderOf(c.path), c.folder);
        EXPECT_EQ(ProgramNameOf(c.path), c.name);
    }
    // The expected value goes through JoinPath rather than a literal, so the test holds whatever
    // separator JoinPath uses, including when the folder is empty.
    EXPECT_EQ(PathsOf("/opt/zrv").configPath, JoinPath("/opt/zrv", "config.ini"));
    EXPECT_EQ(PathsOf("").configPath, JoinPath("", "config.ini"));
}

// Only 0 selects the first text set; 1 and the out-of-range 7 both give the English one.
TEST(ProgramPathsTest, LanguageZeroIsChineseEverythingElseEnglish) {
    EXPECT_STREQ(TextsOf(LanguageFromStored(0)).windowTitle, "Norvane.电竞游戏鼠标");
    EXPECT_STREQ(TextsOf(LanguageFromStored(1)).windowTitle, "Halvex Gaming Mouse");
    EXPECT_STREQ(TextsOf(LanguageFromStored(7)).windowTitle, "Halvex Gaming Mouse");
    EXPECT_EQ(WithProductName(TextsOf(LanguageFromStored(1)).plugInFormat), "Please plug-in【Norvane】USB Mouse");
}

namespace fs = std::filesystem;

// Parent folders are made first so writes into fresh nested paths succeed; the temporary stream
// closes, and so flushes, at the end of the statement.
void WriteFile(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(ProgramPathsTest, PortableWhenTheProgramFolderCanBeWrittenAndHoldsConfigOrNothingIsInstalled) {
    test::TempFolder root;
    const std::string withConfig = root.File("portable");
    const std::string bare = root.File("bin");
    const std::string data = root.File("share/zrv-vantix");
    WriteFile(fs::path(withConfig) / "config.ini", "[Init]\n");
    WriteFile(fs::path(data) / "config.ini", "[Init]\n");
    fs::create_directories(bare);
    const std::string home = root.File("home/.config");
    struct Case {
        const char* what;
        std::string program;
        bool writable;
        std::string installed;
        std::string user;
        std::string dataFolder;
    };
    // "read-only folder with config" traces the fallback: config.ini sits beside the program but
    // the folder cannot be written, so user files move to home/zrv-vantix and shipped files come
    // from the installed data; root.File("none") is never created, so the last two cases count as
    // nothing installed.
    const Case cases[] = {
        {"portable folder", withConfig, true, data, withConfig, withConfig},
        {"read-only folder with config", withConfig, false, data, JoinPath(home, "zrv-vantix"), data},
        {"installed", bare, true, data, JoinPath(home, "zrv-vantix"), data},
        {"fresh writable folder, nothing installed", bare, true, root.File("none"), bare, bare},
        {"no installed data: shipped files beside the program", withConfig, false, root.File("none"),
         JoinPath(home, "zrv-vantix"), withConfig},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramPaths paths = ResolvePaths(
            {c.program, c.installed, home, [&](const std::string& folder) { return folder == c.program && c.writable; }});
        EXPECT_EQ(paths.programFolder, c.program);
        EXPECT_EQ(paths.userFolder, c.user);
        EXPECT_EQ(paths.dataFolder, c.dataFolder);
        // In every case config lives in the user folder and skins in the data folder.
        EXPECT_EQ(paths.configPath, JoinPath(c.user, "config.ini"));
        EXPECT_EQ(paths.skinFolder, JoinPath(c.dataFolder, "skins"));
    }
}

// A portable marker counts only when the folder is writable; otherwise user files go to a folder
// named after the program under the roaming folder, and with no roaming folder known they stay
// beside the program whatever the flags say.
TEST(ProgramPathsTest, OnWindowsThePortableFileKeepsTheUsersFilesBesideTheProgramElseTheyRoam) {
    const std::string program = "C:/Games/ZRV_Vantix";
    const std::string roaming = "C:/Users/李/AppData/Roaming";
    struct Case {
        const char* what;
        bool marker;
        bool writable;
        std::string roamingFolder;
        std::string user;
    };
    const Case cases[] = {
        {"unpacked zip with its portable file", true, true, roaming, program},
        {"portable file in a folder that cannot be written", true, false, roaming, JoinPath(roaming, "ZRV_Vantix")},
        {"installed: no portable file", false, true, roaming, JoinPath(roaming, "ZRV_Vantix")},
        {"installed, read-only", false, false, roaming, JoinPath(roaming, "ZRV_Vantix")},
        {"no roaming folder known", false, false, "", program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramPaths paths = ResolveWindowsPaths({program, c.roamingFolder, c.marker, c.writable});
        EXPECT_EQ(paths.programFolder, program);
        EXPECT_EQ(paths.userFolder, c.user);
        // The shipped files are always the program's own.
        EXPECT_EQ(paths.dataFolder, program);
        EXPECT_EQ(paths.configPath, JoinPath(c.user, "config.ini"));
        EXPECT_EQ(paths.appRulesPath, JoinPath(c.user, "app-profiles.ini"));
        EXPECT_EQ(paths.skinFolder, JoinPath(program, "skins"));
    }
}

// The shipped copies are made read-only for everyone, so the write-bit check below shows the
// copies do not simply keep their source's permissions.
TEST(ProgramPathsTest, UserFolderIsFilledOnceFromTheShippedCopiesAndIsWritable) {
    test::TempFolder root;
    const fs::path data = root.Path() / "data";
    for (const char* name : kUserFiles) {
        WriteFile(data / name, std::string("shipped ") + name);
        fs::permissions(data / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const ProgramPaths paths = PathsOf((root.Path() / "cfg/zrv-vantix").string(), data.string());
    ASSERT_TRUE(PrepareUserFolder(paths).ok());
    for (const char* name : kUserFiles) {
        const fs::path copy = fs::path(paths.userFolder) / name;
        EXPECT_EQ(test::ReadFile(copy), std::string("shipped ") + name);
        EXPECT_NE(fs::status(copy).permissions() & fs::perms::owner_write, fs::perms::none) << name;
    }
    // The user's own files are never replaced by a later start.
    WriteFile(paths.configPath, "mine");
    ASSERT_TRUE(PrepareUserFolder(paths).ok());
    EXPECT_EQ(test::ReadFile(paths.configPath), "mine");
}

TEST(ProgramPathsTest, MissingShippedFileOrUnwritableConfigHomeIsAnError) {
    test::TempFolder root;
    const fs::path data = root.Path() / "data";
    // Only config.ini is shipped here, so the copy of the other user files fails.
    WriteFile(data / "config.ini", "[Init]\n");  // the macro files are missing
    EXPECT_FALSE(PrepareUserFolder(PathsOf((root.Path() / "u").string(), data.string())).ok());
    // A file where the folder should be.
    WriteFile(root.Path() / "blocked", "");
    // "blocked" is a regular file, so the folder under it cannot be created.
    EXPECT_FALSE(PrepareUserFolder(PathsOf((root.Path() / "blocked/zrv-vantix").string(), data.string())).ok());
    // The portable layout needs nothing.
    EXPECT_TRUE(PrepareUserFolder(PathsOf((root.Path() / "nowhere").string())).ok());
}

}  // namespace
}  // namespace zrv
