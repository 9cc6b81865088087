// Failures are returned, and those of the settings file are also logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "config/ini.h"
#include "config/settings.h"
#include "ports/file_io.h"
#include "ports/log.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

namespace fs = std::filesystem;

struct Logged {
    LogArea area;
    std::string message;
};

std::mutex g_mutex;
std::vector<Logged> g_lines;

class WriteFailure : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogSink([](LogArea area, LogLevel, std::string_view message) {
            std::lock_guard lock(g_mutex);
            g_lines.push_back({area, std::string(message)});
        });
    }
    void TearDown() override {
        SetLogSink(nullptr);
        g_lines.clear();
    }
    static std::vector<Logged> Lines() {
        std::lock_guard lock(g_mutex);
        return g_lines;
    }

    TempFolder folder;
};

// Ways a write can fail even for root: the folder is missing, the path is a folder, or the
// temporary file's name is taken by a folder.
TEST_F(WriteFailure, SaveProfileReturnsTheErrorAndLogsIt) {
    const std::string taken = folder.File("taken.ini");
    WriteFile(taken, "[Config1]\r\nK0=1\r\n");
    fs::create_directory(TemporaryPathFor(taken));
    fs::create_directory(folder.File("dir.ini"));
    for (const std::string& path : {folder.File("missing/config.ini"), folder.File("dir.ini"), taken}) {
        g_lines.clear();
        const Status saved = SaveProfile(path, 1, FactoryProfile);
        ASSERT_FALSE(saved) << path;
        EXPECT_NE(saved.error().what.find(path.substr(0, path.rfind('/'))), std::string::npos) << saved.error().what;
        const auto lines = Lines();
        ASSERT_EQ(lines.size(), 1u) << path;
        EXPECT_EQ(lines[0].area, LogArea::Config);
        EXPECT_EQ(lines[0].message, saved.error().what);
    }
    EXPECT_EQ(ReadFile(taken), "[Config1]\r\nK0=1\r\n");
    EXPECT_FALSE(fs::exists(folder.File("missing")));
}

TEST_F(WriteFailure, EverySettingsWriteReportsIt) {
    const std::string path = folder.File("missing/config.ini");
    EXPECT_FALSE(WriteCurrentProfileNumber(path, 1));
    EXPECT_FALSE(WriteLanguage(path, 1));
    SaveDpiLevel(path, 1, FactoryProfile);
    SaveReportRate(path, 1, FactoryProfile);
    EXPECT_EQ(Lines().size(), 4u);  // the two single-key saves only log

    SettingsWrite batch(path);
    batch.CurrentProfileNumber(1);
    batch.Profile(6, FactoryProfile);
    EXPECT_FALSE(batch.Commit());
    EXPECT_FALSE(WriteIniString(path, "A", "k", "1"));
    EXPECT_EQ(Lines().size(), 5u);  // the INI layer itself does not log
}

TEST_F(WriteFailure, RefusedNamesAreErrorsTooAndWriteNothing) {
    const std::string path = folder.File("t.ini");
    IniEditBatch batch(path);
    batch.Add("A", {{"k", "1"}});
    batch.Add("B", {{"bad=key", "1"}});
    const Status status = batch.Commit();
    ASSERT_FALSE(status);
    EXPECT_NE(status.error().what.find("bad=key"), std::string::npos);
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(WriteFailure, ResetRunsEveryStepAndReturnsTheFailure) {
    int hooks = 0;
    ProfileSettings live;
    const Status reset = ResetToFactory(folder.File("missing/config.ini"), 1, 0, live, {[&] { ++hooks; }, [&] { ++hooks; }});
    EXPECT_FALSE(reset);
    EXPECT_EQ(hooks, 2);
    EXPECT_EQ(Lines().size(), 5u);  // profiles 1..5
}

TEST_F(WriteFailure, ImportOfAFileThatCannotBeReadIsAnError) {
    fs::create_directory(folder.File("dir.ini"));
    for (const std::string& path : {folder.File("none.ini"), folder.File("dir.ini")}) {
        const auto imported = ImportProfile(path, kExchangeProfile);
        ASSERT_FALSE(imported) << path;
        EXPECT_NE(imported.error().what.find(path), std::string::npos) << imported.error().what;
    }
    // A readable file without the section is read, and holds no profile.
    const std::string other = folder.File("other.ini");
    WriteFile(other, "[Config1]\nK0=5\n");
    const auto imported = ImportProfile(other, kExchangeProfile);
    ASSERT_TRUE(imported);
    EXPECT_FALSE(*imported);
}

// Without a file to read, a profile is the one a fresh copy has, never zeros that would
// leave no button with the primary click.
TEST_F(WriteFailure, UnreadableSettingsFileLoadsTheShippedProfileAndIsLogged) {
    fs::create_directory(folder.File("config.ini"));
    ProfileSettings p;
    LoadProfile(folder.File("config.ini"), 1, false, 0, p);
    EXPECT_EQ(p, FactoryProfile);
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].area, LogArea::Config);

    // A missing file is no fault: it is made by the first write.
    const std::string shipped = (fs::path(test::SourceDir()) / "data" / "config.ini").string();
    struct Case {
        int n;
        bool factory;
        int language;
    };
    for (const Case c : {Case{0, false, 0}, Case{3, false, 0}, Case{6, false, 1}, Case{4, true, 0}, Case{5, true, 1}}) {
        ProfileSettings expected = FactoryProfile;
        if (c.n > 0) LoadProfile(shipped, c.n, c.factory, c.language, expected);
        LoadProfile(folder.File("none.ini"), c.n, c.factory, c.language, p);
        EXPECT_EQ(p, expected) << c.n;
    }
    EXPECT_EQ(Lines().size(), 1u);
}

}  // namespace
}  // namespace zrv
