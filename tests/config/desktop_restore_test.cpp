// The user's own desktop values survive the program's end, clean or not.
#include "config/desktop_restore.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ports/log.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

using test::ReadFile;
using test::WriteFile;
namespace fs = std::filesystem;

std::string NameOf(DesktopPart part) { return part == DesktopPart::Pointer ? "pointer" : "wheel"; }

// A desktop whose values of a part all become the last speed or lines set. Every call is
// logged; the desktop outlives the program objects, as the real one does.
class FakeDesktop : public SystemSettings {
public:
    bool GetPointerSpeed(int& speed) override {
        log.push_back("get pointer");
        speed = 10;
        return true;
    }
    void SetPointerSpeed(int speed) override { Set(DesktopPart::Pointer, speed); }
    bool GetWheelScrollLines(int& lines) override {
        log.push_back("get wheel");
        lines = 3;
        return true;
    }
    void SetWheelScrollLines(int lines) override { Set(DesktopPart::Wheel, lines); }
    // Wrapped in DesktopRestore, which puts the values back itself and keeps its own file.
    void RestorePointerSpeed() override { SetPointerSpeed(10); }
    std::string LeftAloneFile() const override { return {}; }
    DesktopValues UserValues(DesktopPart part) override { return values[Index(part)]; }
    void PutBackUserValues(DesktopPart part, const DesktopValues& back) override {
        std::string line = "put back " + NameOf(part);
        for (const auto& [name, value] : back) {
            line += " " + name + "=" + value;
            values[Index(part)][name] = value;
        }
        log.push_back(line);
    }

    std::array<DesktopValues, 2> values;
    std::vector<std::string> log;
    std::function<void()> changing;  // called before each change

private:
    static size_t Index(DesktopPart part) { return part == DesktopPart::Pointer ? 0 : 1; }
    void Set(DesktopPart part, int value) {
        if (changing) changing();
        for (auto& entry : values[Index(part)]) entry.second = std::to_string(value);
        log.push_back("set " + NameOf(part) + " " + std::to_string(value));
    }
};

std::vector<std::string> g_warnings;

class DesktopRestoreTest : public testing::Test {
protected:
    void SetUp() override {
        SetLogSink([](LogArea area, LogLevel level, std::string_view message) {
            if (area == LogArea::App && level == LogLevel::Warning) g_warnings.emplace_back(message);
        });
        desktop_.values = {DesktopValues{{"speed", "0.37"}}, DesktopValues{{"WheelScrollLines", "5"}}};
    }
    void TearDown() override {
        SetLogSink(nullptr);
        g_warnings.clear();
    }

    test::TempFolder folder_{"zrv_restore"};
    const std::string path_ = folder_.File(kDesktopRestoreFileName);
    FakeDesktop desktop_;
};

TEST_F(DesktopRestoreTest, TheFirstChangeKeepsTheUsersValueOnDiskBeforeItIsMade) {
    std::vector<std::string> onDisk;
    desktop_.changing = [&] { onDisk.push_back(ReadFile(path_)); };
    DesktopRestore os(desktop_, path_);
    os.SetPointerSpeed(15);
    os.SetPointerSpeed(3);  // the desktop now has the program's value: it is not the user's
    EXPECT_EQ(onDisk, std::vector<std::string>(2, "[Pointer]\nspeed=0.37\n"));

    os.RestorePointerSpeed();
    EXPECT_EQ(desktop_.log, (std::vector<std::string>{"set pointer 15", "set pointer 3", "put back pointer speed=0.37"}));
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_TRUE(g_warnings.empty());
}

TEST_F(DesktopRestoreTest, BothPartsComeBackAtExitAndTheFileGoes) {
    DesktopRestore os(desktop_, path_);
    os.SetPointerSpeed(15);
    os.SetWheelScrollLines(1);
    os.SetWheelScrollLines(7);
    EXPECT_EQ(
        ReadFile(path_),
        "[Pointer]\nspeed=0.37\n\n[Wheel]\nWheelScrollLines=5\n\n[Pointer set]\nspeed=15\n\n[Wheel set]\nWheelScrollLines=7\n");
    os.RestorePointerSpeed();
    EXPECT_EQ(desktop_.values[0].at("speed"), "0.37");
    EXPECT_EQ(desktop_.values[1].at("WheelScrollLines"), "5");
    EXPECT_FALSE(fs::exists(path_));

    // After a restore (the mouse unplugged) the next change keeps the values afresh.
    desktop_.values[0]["speed"] = "-0.5";
    os.SetPointerSpeed(20);
    EXPECT_EQ(ReadFile(path_), "[Pointer]\nspeed=-0.5\n\n[Pointer set]\nspeed=20\n");
}

TEST_F(DesktopRestoreTest, ExitWithoutAChangeLeavesTheDesktopAlone) {
    DesktopRestore os(desktop_, path_);
    int speed = 0;
    EXPECT_TRUE(os.GetPointerSpeed(speed));
    os.RestorePointerSpeed();
    EXPECT_EQ(desktop_.log, std::vector<std::string>{"get pointer"});
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(DesktopRestoreTest, ANameThatAppearsLaterIsKeptBesideTheFirst) {
    desktop_.values[0] = {{"event3", "0.3"}};
    DesktopRestore os(desktop_, path_);
    os.SetPointerSpeed(15);
    desktop_.values[0]["event5"] = "-0.2";  // a second device of the mouse plugged in
    os.SetPointerSpeed(3);
    EXPECT_EQ(ReadFile(path_), "[Pointer]\nevent3=0.3\nevent5=-0.2\n\n[Pointer set]\nevent3=3\nevent5=3\n");
    os.RestorePointerSpeed();
    EXPECT_EQ(desktop_.log.back(), "put back pointer event3=0.3 event5=-0.2");
}

TEST_F(DesktopRestoreTest, AKilledRunsValuesComeBackAtTheNextStart) {
    {
        DesktopRestore os(desktop_, path_);
        os.SetPointerSpeed(15);
        os.SetWheelScrollLines(7);
    }  // gone without RestorePointerSpeed: kill -9, a crash, a power cut
    EXPECT_EQ(desktop_.values[0].at("speed"), "15");
    desktop_.log.clear();

    DesktopRestore next(desktop_, path_);
    int speed = 0;
    next.GetPointerSpeed(speed);
    EXPECT_EQ(desktop_.log,
              (std::vector<std::string>{"put back pointer speed=0.37", "put back wheel WheelScrollLines=5", "get pointer"}));
    EXPECT_FALSE(fs::exists(path_));
}

// Whatever the program does first, the leftover comes back before it, so the program's
// own value is never taken for the user's. A file that does not say what the program set
// (an older build's, or one a kill cut short during a change) is put back as it stands.
TEST_F(DesktopRestoreTest, ALeftoverFileIsPutBackBeforeAnythingElse) {
    struct Case {
        const char* name;
        std::function<void(SystemSettings&)> first;
        std::vector<std::string> log;
        std::string fileAfter;  // "" when there is none
    };
    const std::string back = "put back pointer speed=0.37";
    const Case cases[] = {
        {"get pointer",
         [](SystemSettings& os) {
             int v;
             os.GetPointerSpeed(v);
         },
         {back, "get pointer"},
         ""},
        {"set pointer",
         [](SystemSettings& os) { os.SetPointerSpeed(20); },
         {back, "set pointer 20"},
         "[Pointer]\nspeed=0.37\n\n[Pointer set]\nspeed=20\n"},
        {"get wheel",
         [](SystemSettings& os) {
             int v;
             os.GetWheelScrollLines(v);
         },
         {back, "get wheel"},
         ""},
        {"set wheel",
         [](SystemSettings& os) { os.SetWheelScrollLines(1); },
         {back, "set wheel 1"},
         "[Wheel]\nWheelScrollLines=5\n\n[Wheel set]\nWheelScrollLines=1\n"},
        {"restore", [](SystemSettings& os) { os.RestorePointerSpeed(); }, {back}, ""},
    };
    for (const Case& c : cases) {
        desktop_.values[0]["speed"] = "15";  // the killed run's value
        desktop_.log.clear();
        WriteFile(path_, "[Pointer]\nspeed=0.37\n");
        DesktopRestore os(desktop_, path_);
        c.first(os);
        EXPECT_EQ(desktop_.log, c.log) << c.name;
        EXPECT_EQ(fs::exists(path_) ? ReadFile(path_) : "", c.fileAfter) << c.name;
        os.RestorePointerSpeed();
        EXPECT_EQ(desktop_.values[0].at("speed"), "0.37") << c.name;
    }
}

TEST_F(DesktopRestoreTest, ADamagedOrUnreadableFileIsLoggedAndRemovedNotApplied) {
    const std::string damaged[] = {
        "",
        "speed=0.37\n",                      // a value outside any part
        "[Mouse]\nspeed=0.37\n",             // a part the program never writes
        "[Pointer]\n=0.37\n",                // no name
        "[Pointer]\nspeed 0.37\n",           // no '='
        "[Pointer set]\nspeed=0.6\n",        // only what the program set
        std::string("\x01\x02\0\xFF\n", 5),  // not text at all
    };
    for (const std::string& text : damaged) {
        WriteFile(path_, text);
        DesktopRestore os(desktop_, path_);
        int speed = 0;
        os.GetPointerSpeed(speed);
        EXPECT_EQ(desktop_.log, std::vector<std::string>{"get pointer"}) << text;
        EXPECT_FALSE(fs::exists(path_)) << text;
        ASSERT_EQ(g_warnings.size(), 1u) << text;
        EXPECT_NE(g_warnings.front().find(kDesktopRestoreFileName), std::string::npos) << g_warnings.front();
        desktop_.log.clear();
        g_warnings.clear();
    }

    fs::create_directory(path_);  // cannot be read as a file
    DesktopRestore os(desktop_, path_);
    int speed = 0;
    os.GetPointerSpeed(speed);
    EXPECT_EQ(desktop_.log, std::vector<std::string>{"get pointer"});
    EXPECT_EQ(g_warnings.size(), 1u);
    EXPECT_FALSE(fs::exists(path_));
}

// A change whose undoing could be lost by a kill is not made: the mouse alone takes the
// profile, and the first refusal says which file could not be written.
TEST_F(DesktopRestoreTest, WhereTheUsersValuesCannotBeKeptTheDesktopIsLeftAlone) {
    WriteFile(folder_.File("file"), "");
    struct Case {
        const char* name;
        std::string path;
        std::string leftAlone;
    };
    const std::string gone = folder_.File("gone/" + std::string(kDesktopRestoreFileName));
    const std::string underAFile = folder_.File("file/" + std::string(kDesktopRestoreFileName));
    const Case cases[] = {
        {"no folder", gone, gone},
        {"a file where the folder should be", underAFile, underAFile},
        {"no folder known", "", kDesktopRestoreFileName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop_.log.clear();
        g_warnings.clear();
        DesktopRestore os(desktop_, c.path);
        EXPECT_EQ(os.LeftAloneFile(), "");
        os.SetPointerSpeed(15);
        os.SetWheelScrollLines(7);
        os.SetPointerSpeed(3);
        os.RestorePointerSpeed();
        EXPECT_TRUE(desktop_.log.empty()) << desktop_.log.front();
        EXPECT_EQ(desktop_.values[0].at("speed"), "0.37");
        EXPECT_EQ(desktop_.values[1].at("WheelScrollLines"), "5");
        EXPECT_EQ(os.LeftAloneFile(), c.leftAlone);
        ASSERT_EQ(g_warnings.size(), 1u);  // once, not at every apply
        EXPECT_NE(g_warnings.front().find("left alone"), std::string::npos) << g_warnings.front();
    }
}

// What the desktop holds that the program did not set is the user's choice: it stays, at
// the next start after a kill and at the exit, and becomes the value an exit puts back.
TEST_F(DesktopRestoreTest, AValueTheUserChoseSinceTheProgramSetItStays) {
    struct Values {
        const char* speed;
        const char* lines;
    };
    struct Case {
        const char* name;
        bool killed;
        std::optional<Values> usersChange;  // after the kill, or while the program runs
        bool appliedAgain;                  // after the user's change
        Values atNextStart;                 // after a kill only
        Values atEnd;
    };
    const Values users{"0.37", "5"};
    const Case cases[] = {
        {"exit", false, std::nullopt, false, {}, users},
        {"exit after a second apply", false, std::nullopt, true, {}, users},
        {"changed while running", false, Values{"0.9", "9"}, false, {}, {"0.9", "9"}},
        {"changed while running, then an apply", false, Values{"0.9", "9"}, true, {}, {"0.9", "9"}},
        {"kill", true, std::nullopt, false, users, users},
        {"changed after a kill", true, Values{"-0.5", "2"}, false, {"-0.5", "2"}, {"-0.5", "2"}},
        {"one changed after a kill", true, Values{"-0.5", "7"}, false, {"-0.5", "5"}, {"-0.5", "5"}},
    };
    const auto now = [this] { return std::pair(desktop_.values[0].at("speed"), desktop_.values[1].at("WheelScrollLines")); };
    const auto pair = [](Values v) { return std::pair<std::string, std::string>(v.speed, v.lines); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop_.values = {DesktopValues{{"speed", users.speed}}, DesktopValues{{"WheelScrollLines", users.lines}}};
        const auto userChanges = [&] {
            if (!c.usersChange) return;
            desktop_.values[0]["speed"] = c.usersChange->speed;
            desktop_.values[1]["WheelScrollLines"] = c.usersChange->lines;
        };
        {
            DesktopRestore os(desktop_, path_);
            os.SetPointerSpeed(15);
            os.SetWheelScrollLines(7);
            if (!c.killed) userChanges();
            if (c.appliedAgain) {
                os.SetPointerSpeed(3);
                os.SetWheelScrollLines(1);
            }
            if (!c.killed) os.RestorePointerSpeed();
        }
        if (c.killed) {
            userChanges();
            DesktopRestore next(desktop_, path_);
            int speed = 0;
            next.GetPointerSpeed(speed);
            EXPECT_EQ(now(), pair(c.atNextStart));
            EXPECT_FALSE(fs::exists(path_));
            next.SetPointerSpeed(20);
            next.SetWheelScrollLines(2);
            next.RestorePointerSpeed();
        }
        EXPECT_EQ(now(), pair(c.atEnd));
        EXPECT_FALSE(fs::exists(path_));
    }
    EXPECT_TRUE(g_warnings.empty());
}

TEST_F(DesktopRestoreTest, ANameThatCouldNotBeReadBackIsNotKept) {
    desktop_.values[0] = {{"speed", "0.37"}, {"a=b", "1"}, {"line\nbreak", "1"}, {"value", "1\n[Wheel]"}};
    DesktopRestore os(desktop_, path_);
    os.SetPointerSpeed(15);
    EXPECT_EQ(ReadFile(path_), "[Pointer]\nspeed=0.37\n\n[Pointer set]\nspeed=15\n");
    EXPECT_EQ(g_warnings.size(), 3u);
}

}  // namespace
}  // namespace zrv
