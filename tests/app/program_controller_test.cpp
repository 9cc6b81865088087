#include "app/program_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

#include "config/ini.h"
#include "config/settings.h"
#include "macro/macro_table.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/factory_trace.h"
#include "tests/support/files.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

#include "tests/support/processes.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Every effect of the program on the desktop, the mouse and the pointer settings, in one log.
class EventLog {
public:
    void Add(const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    std::vector<std::string> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// Virtual time: no wait takes real time. The window thread's waits are logged; a pause that
// a stop request can end (a macro's, on the device thread) waits for that request alone and
// is logged as cut short with what was left of it.
class LoggingClock : public Clock {
public:
    explicit LoggingClock(EventLog& log) : log_(log), windowThread_(std::this_thread::get_id()) {}
    TimePoint Now() override {
        std::lock_guard lock(mutex_);
        return now_;
    }
    void SleepUntil(TimePoint deadline) override {
        if (std::this_thread::get_id() == windowThread_) log_.Add("SLEEP " + std::to_string(MillisecondsTo(deadline)));
        std::lock_guard lock(mutex_);
        now_ = std::max(now_, deadline);
    }
    bool SleepUntilOrStop(TimePoint deadline, const std::stop_token& stop) override {
        std::mutex mutex;
        std::condition_variable_any never;
        std::unique_lock lock(mutex);
        // A pause that no stop request reaches ends after a while, and is not logged.
        if (!never.wait_for(lock, stop, std::chrono::seconds(10), [] { return false; }) && stop.stop_requested()) {
            log_.Add("PAUSE CUT SHORT " + std::to_string(MillisecondsTo(deadline)) + " ms before its end");
            return false;
        }
        SleepUntil(deadline);
        return true;
    }

private:
    long long MillisecondsTo(TimePoint deadline) {
        return std::chrono::ceil<std::chrono::milliseconds>(deadline - Now()).count();
    }

    EventLog& log_;
    std::thread::id windowThread_;
    std::mutex mutex_;
    TimePoint now_{};
};

std::vector<RecordingHidSystem::Interface> Unopenable(std::vector<RecordingHidSystem::Interface> interfaces) {
    for (auto& i : interfaces) i.openable = false;
    return interfaces;
}

class ProgramControllerTest : public testing::Test {
protected:
    void SetUp() override {
        for (const char* file : {"Macro_CN.dat", "Macro_EN.dat", "constMacro.dat"})
            fs::copy_file(fs::path(zrv::test::SourceDir()) / "data" / file, folder_.Path() / file);
        // The layout files; without them start-up ends at "找不到配置文件".
        fs::copy(fs::path(zrv::test::SourceDir()) / "data" / "skins", folder_.Path() / "skins", fs::copy_options::recursive);
    }
    void TearDown() override { controller_.reset(); }

    std::string ConfigPath() const { return (folder_.Path() / "config.ini").string(); }

    void WriteConfig(int curConfig, int language, const ProfileSettings& profile) {
        EXPECT_TRUE(WriteCurrentProfileNumber(ConfigPath(), curConfig));
        EXPECT_TRUE(WriteIniString(ConfigPath(), "Init", "VER_SEL", std::to_string(language)));
        EXPECT_TRUE(SaveProfile(ConfigPath(), curConfig, profile));
    }

    bool Start(std::vector<RecordingHidSystem::Interface> interfaces) {
        controller_.reset();
        hid_ = std::make_unique<RecordingHidSystem>(std::move(interfaces));
        hid_->SetObserver([this](const std::string& line) { log_.Add(line); });
        ProgramPaths paths = PathsOf(folder_.Path().string());
        paths.programName = "ZRV_Vantix";
        controller_ = std::make_unique<ProgramController>(paths, *hid_, os_, host_.AsDesktop(), clock_, autostart_);
        return controller_->Start();
    }

    test::TempFolder folder_{"zrv_app"};
    EventLog log_;
    RecordingSystemSettings os_{[this](const std::string& line) { log_.Add(line); }};
    // The window's drawing is left out: these tests follow the program, not its repaints.
    test::RecordingDesktop host_{[this](const std::string& line) {
        if (!test::RecordingDesktop::IsPainting(line)) log_.Add(line);
    }};
    LoggingClock clock_{log_};
    MemoryAutostart autostart_;
    std::unique_ptr<RecordingHidSystem> hid_;
    std::unique_ptr<ProgramController> controller_;
};

const std::vector<std::string> kFactoryApply = test::FactoryApplyWithRepaint();

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ProgramControllerTest, StartupAppliesTheProfileThenAddsTheTrayIcon) {
    WriteConfig(1, 0, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    EXPECT_EQ(log_.Take(), Concat({{"TITLE Norvane.电竞游戏鼠标", "SLEEP 5"}, kFactoryApply, {"TRAY ADD Norvane.电竞游戏鼠标"}}));
    EXPECT_TRUE(controller_->State().device.link.connected);
    EXPECT_EQ(controller_->State().device.curConfig, 1);
    EXPECT_EQ(controller_->State().paths.configPath, ConfigPath());
    EXPECT_EQ(controller_->State().paths.skinFolder, (folder_.Path() / "skins").string());
    EXPECT_GE(hid_->registrations, 1);
    // The apply stored the last-applied copy.
    EXPECT_EQ(ReadIniString(ConfigPath(), "Config6", "FIRE_TIME", 5), "50");
}

TEST_F(ProgramControllerTest, MissingMouseShowsThePlugInPromptAndEnds) {
    struct Case {
        const char* verSel;
        const char* title;
        const char* message;
    };
    const Case cases[] = {
        {"0", "Norvane.电竞游戏鼠标", "请插入【Norvane】USB鼠标"},
        {"1", "Halvex Gaming Mouse", "Please plug-in【Norvane】USB Mouse"},
        {"256", "Norvane.电竞游戏鼠标", "请插入【Norvane】USB鼠标"},  // only the low 8 bits count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verSel);
        EXPECT_TRUE(WriteIniString(ConfigPath(), "Init", "VER_SEL", c.verSel));
        log_.Take();
        auto interfaces = RecordingHidSystem::MouseInterfaces();
        interfaces.resize(1);  // only the unrelated keyboard
        EXPECT_FALSE(Start(interfaces));
        // No tray icon was ever added, HostExit has no handle to go to, the speed is reset.
        EXPECT_EQ(log_.Take(),
                  (std::vector<std::string>{std::string("TITLE ") + c.title, std::string("MESSAGE ZRV_Vantix | ") + c.message,
                                            "TRAY DELETE", "POINTER 10", "DESTROY"}));
        EXPECT_FALSE(controller_->State().device.link.connected);
        controller_.reset();
    }
}

// The prompt waits in a loop of its own, where requests and signals still arrive: what needs
// the mouse is refused and changes nothing, and --quit ends the program there, at once, in
// the exit's order.
TEST_F(ProgramControllerTest, WhileThePlugInPromptWaitsOnlyQuitIsTakenAndItEndsThePromptAtOnce) {
    WriteConfig(2, 1, FactoryProfile);
    const std::string before = test::ReadFile(ConfigPath());
    std::vector<std::string> answers;
    const auto run = [&](CommandLine command) {
        const Status done = controller_->RunCommand(command);
        answers.push_back(done ? "ok" : done.error().what);
    };
    host_.whileMessageShown = [&] {
        host_.whileMessageShown = nullptr;
        run({CommandLine::Action::Profile, 3, "", ""});
        run({CommandLine::Action::Import, 0, ConfigPath(), ""});
        run({CommandLine::Action::Show, 0, "", ""});
        run({CommandLine::Action::Quit, 0, "", ""});
        log_.Add("QUIT ANSWERED");
        run({CommandLine::Action::Profile, 3, "", ""});
    };
    auto interfaces = RecordingHidSystem::MouseInterfaces();
    interfaces.resize(1);  // only the unrelated keyboard
    EXPECT_FALSE(Start(interfaces));
    // The exit ran inside the prompt, once; nothing came after the prompt closed.
    EXPECT_EQ(log_.Take(),
              (std::vector<std::string>{"TITLE Halvex Gaming Mouse", "MESSAGE ZRV_Vantix | Please plug-in【Norvane】USB Mouse",
                                        "TRAY DELETE", "POINTER 10", "DESTROY", "QUIT ANSWERED"}));
    const std::string noMouse = "the mouse is not connected; nothing was changed";
    EXPECT_EQ(answers, (std::vector<std::string>{noMouse, noMouse, noMouse, "ok", "the program is ending; nothing was changed"}));
    EXPECT_EQ(test::ReadFile(ConfigPath()), before);
    EXPECT_EQ(controller_->State().device.curConfig, 2);
}

// A signal while an earlier start-up box waits ends the program there: the mouse is neither
// looked for nor told anything.
TEST_F(ProgramControllerTest, AnExitDuringAStartUpBoxEndsTheStartUpThere) {
    host_.whileMessageShown = [&] { controller_->ExitSequence(); };
    EXPECT_FALSE(Start(RecordingHidSystem::MouseInterfaces()));  // no settings file: a box says so
    const auto log = log_.Take();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_TRUE(log[1].starts_with("MESSAGE ZRV_Vantix | "));
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
              (std::vector<std::string>{"TRAY DELETE", "POINTER 10", "DESTROY"}));
    EXPECT_TRUE(hid_->Reports().empty());
}

// Once the exit has begun, requests, a resume and the system menu reach neither the mouse,
// nor the pointer settings, nor the settings file.
TEST_F(ProgramControllerTest, NothingReachesTheMouseTheDesktopOrTheFileAfterTheExit) {
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    controller_->ExitSequence();
    log_.Take();
    const std::string before = test::ReadFile(ConfigPath());
    const CommandLine requests[] = {{CommandLine::Action::Profile, 3, "", ""},
                                    {CommandLine::Action::Import, 0, ConfigPath(), ""},
                                    {CommandLine::Action::Show, 0, "", ""},
                                    {CommandLine::Action::Hide, 0, "", ""}};
    for (const CommandLine& request : requests) {
        const Status done = controller_->RunCommand(request);
        ASSERT_FALSE(done);
        EXPECT_EQ(done.error().what, "the program is ending; nothing was changed");
    }
    controller_->OnResume();
    controller_->OnSystemCommand(SystemCommand::About);
    controller_->OnSystemCommand(SystemCommand::Minimize);
    EXPECT_TRUE(log_.Take().empty());
    EXPECT_EQ(test::ReadFile(ConfigPath()), before);
}

// A rule's profile goes to the mouse while its program is in front, from the settings file
// as it stands; the file and the window's unapplied edits stay as they are, and the user's
// applied profile comes back after.
TEST_F(ProgramControllerTest, TheProgramInFrontBringsItsRulesProfileAndWritesNothing) {
    ProfileSettings third = FactoryProfile;
    third.FIRE_TIME = 90;
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(SaveProfile(ConfigPath(), 3, third));
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    const Status added = controller_->RunCommand({CommandLine::Action::AppProfile, 3, "", "cs2"});
    ASSERT_TRUE(added) << added.error().what;
    EXPECT_EQ(test::ReadFile(controller_->State().paths.appRulesPath), "[AppProfiles]\nPaused=0\n\n[Rules]\ncs2=3\n");
    controller_->State().profile.Update([](ProfileSettings& p) { p.FIRE_TIME = 20; });  // an edit not applied
    const std::string before = test::ReadFile(ConfigPath());
    log_.Take();

    controller_->Parts().appProfiles.OnActiveProgram({"", "cs2", "CS2", "", false});
    const auto toRule = log_.Take();
    EXPECT_NE(std::find(toRule.begin(), toRule.end(), "FEATURE 07 12 00 0B 00 00 00 00"), toRule.end());  // 90 ms
    EXPECT_EQ(controller_->Parts().appProfiles.InEffect(), (AppRule{"cs2", 3}));

    controller_->Parts().appProfiles.OnActiveProgram({"xterm", "xterm", "XTerm", "", false});
    const auto back = log_.Take();
    EXPECT_NE(std::find(back.begin(), back.end(), "FEATURE 07 12 00 06 00 00 00 00"), back.end());  // the applied 50 ms
    EXPECT_EQ(test::ReadFile(ConfigPath()), before);
    EXPECT_EQ(controller_->State().profile.Get().FIRE_TIME, 20);

    // A wrong rule changes nothing.
    EXPECT_FALSE(controller_->RunCommand({CommandLine::Action::AppProfile, 0, "", "firefox"}));
    EXPECT_EQ(test::ReadFile(controller_->State().paths.appRulesPath), "[AppProfiles]\nPaused=0\n\n[Rules]\ncs2=3\n");
}

// Only the lines of the notices and of the profile in effect.
std::vector<std::string> NoticeLines(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    for (const std::string& line : lines)
        if (line.starts_with("NOTICE ") || line.starts_with("PROFILE ")) out.push_back(line);
    return out;
}

// A rule's switch and the way back each tell the desktop the profile in effect and show a
// notice; the user's own apply reports its profile but shows none (it came from the window),
// and a second program with the same profile changes nothing.
TEST_F(ProgramControllerTest, RuleSwitchesShowANoticeAndReportTheProfileInEffect) {
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    ASSERT_TRUE(controller_->RunCommand({CommandLine::Action::AppProfile, 3, "", "cs2"}));
    ASSERT_TRUE(controller_->RunCommand({CommandLine::Action::AppProfile, 3, "", "Steam_App_1"}));
    EXPECT_TRUE(NoticeLines(log_.Take()).empty());

    controller_->Parts().appProfiles.OnActiveProgram({"", "cs2", "CS2", "", false});
    controller_->Parts().appProfiles.OnActiveProgram({"", "steam_app_1", "", "", false});
    controller_->Parts().appProfiles.OnActiveProgram({"xterm", "xterm", "XTerm", "", false});
    ASSERT_TRUE(controller_->RunCommand({CommandLine::Action::Profile, 2, "", ""}));
    ASSERT_TRUE(controller_->RunCommand({CommandLine::Action::Profile, 2, "", ""}));  // the same again: no line
    EXPECT_EQ(NoticeLines(log_.Take()),
              (std::vector<std::string>{"PROFILE 3 app cs2", "NOTICE Profile 3 | For cs2, in front", "PROFILE 1 user",
                                        "NOTICE Profile 1 | Your own profile again", "PROFILE 2 user"}));
}

// Desktop values that could not be kept were left alone: the first apply says so once, in
// the interface language, and later applies and switches say nothing more.
TEST_F(ProgramControllerTest, DesktopValuesLeftAloneAreToldOnce) {
    WriteConfig(1, 1, FactoryProfile);
    os_.leftAloneFile = "/home/u/.config/zrv-vantix/desktop-restore.ini";
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    ASSERT_TRUE(controller_->RunCommand({CommandLine::Action::AppProfile, 3, "", "cs2"}));
    controller_->Parts().appProfiles.OnActiveProgram({"", "cs2", "CS2", "", false});
    ASSERT_TRUE(controller_->RunCommand({CommandLine::Action::Profile, 2, "", ""}));
    const std::vector<std::string> lines = NoticeLines(log_.Take());
    const std::string notice =
        "NOTICE The desktop's pointer speed is unchanged | /home/u/.config/zrv-vantix/desktop-restore.ini "
        "could not be written to keep your own values, so the desktop's pointer speed and scroll lines "
        "stay as they are. The mouse's own settings still take effect.";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), notice), 1) << testing::PrintToString(lines);
    EXPECT_EQ(lines.front(), notice);
}

// Waits until the log holds a line that starts with prefix; every line taken meanwhile is kept.
std::optional<std::string> WaitForLineStarting(EventLog& log, std::vector<std::string>& taken, const std::string& prefix) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
        for (std::string& line : log.Take()) {
            taken.push_back(line);
            if (line.starts_with(prefix)) return line;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

// A DPI button's report brings a notice of the level and its applied DPI, in the interface
// language; the About box's switch turns notices off in a file of their own, and
// config.ini stays as it was.
TEST_F(ProgramControllerTest, TheMousesDpiLevelShowsANoticeUntilTheAboutBoxTurnsThemOff) {
    struct Case {
        int language;
        const char* notice;
        const char* about;  // the end of the box's line: its notices switch
    };
    const Case cases[] = {
        {1, "NOTICE 2400 DPI | DPI level 3", " | [x] Show a desktop notice when the DPI or the profile changes"},
        {0, "NOTICE 2400 DPI | DPI 档位 3", " | [x] DPI 或配置改变时显示桌面通知"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notice);
        fs::remove(folder_.Path() / "notices.ini");
        WriteConfig(1, c.language, FactoryProfile);  // button 6 (0xF6) switches the DPI level
        ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
        log_.Take();
        std::vector<std::string> taken;
        hid_->PushInput({0x06, 0xF6, 0x02, 0, 0, 0, 0, 0});
        EXPECT_EQ(WaitForLineStarting(log_, taken, "NOTICE"), std::optional<std::string>(c.notice));

        host_.aboutChecked = {std::nullopt, false};
        controller_->OnSystemCommand(SystemCommand::About);
        host_.aboutChecked.clear();
        const auto about = log_.Take();
        ASSERT_FALSE(about.empty());
        EXPECT_TRUE(about.front().ends_with(c.about)) << about.front();
        EXPECT_EQ(test::ReadFile(folder_.Path() / "notices.ini"), "[Notices]\nShow=0\n");
        const std::string config = test::ReadFile(ConfigPath());

        // Off: the level is followed (and saved), no notice. The save is the last step before
        // the notice would be posted.
        hid_->PushInput({0x06, 0xF6, 0x01, 0, 0, 0, 0, 0});
        ASSERT_TRUE(WaitForLineStarting(log_, taken, "REPAINT"));
        for (int i = 0; i < 200 && ReadIniString(ConfigPath(), "Config1", "DPI_LEVEL", 5) != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(NoticeLines(log_.Take()).empty());
        EXPECT_EQ(controller_->State().profile.Get().DPI_LEVEL, 1);
        EXPECT_NE(test::ReadFile(ConfigPath()), config);  // only the level

        // A new start keeps them off, and the switch reads so.
        ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
        log_.Take();
        controller_->OnSystemCommand(SystemCommand::About);
        const auto again = log_.Take();
        ASSERT_FALSE(again.empty());
        std::string off = c.about;
        off.replace(off.find("[x]"), 3, "[ ]");
        EXPECT_TRUE(again.front().ends_with(off)) << again.front();
        controller_.reset();
    }
}

// The system menu's dialog lists the rules and the programs lately in front; each change is
// written and in effect at once, and a wrong name is refused in the interface language.
TEST_F(ProgramControllerTest, TheRulesDialogChangesTheFileAndTheRulesInEffect) {
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    controller_->OnActiveProgram({"cs2", "cs2", "CS2", "", false});
    controller_->OnActiveProgram({"", "", "", "", true});  // our own window: never offered
    controller_->OnActiveProgram({"firefox-esr", "Navigator", "firefox", "", false});
    log_.Take();

    std::vector<std::string> seen;
    std::string note;
    std::vector<std::string> refusals;
    host_.appRulesActs = [&](AppRulesModel& model) {
        seen = model.SeenPrograms();
        note = model.DesktopNote();
        ASSERT_TRUE(model.Add("CS2", 4));
        const Status bad = model.Add("two\nlines", 2);
        refusals.push_back(bad ? "" : bad.error().what);
        ASSERT_TRUE(model.Add("firefox", 2));
        ASSERT_TRUE(model.SetProfile(0, 5));
        ASSERT_TRUE(model.Remove(1));
        ASSERT_TRUE(model.SetPaused(true));
        EXPECT_EQ(model.Rows(), (std::vector<AppRuleRow>{{"CS2", 5}}));
    };
    controller_->OnSystemCommand(SystemCommand::AppProfiles);
    EXPECT_EQ(log_.Take().front(), "APP RULES");
    EXPECT_EQ(seen, (std::vector<std::string>{"firefox", "CS2"}));
    EXPECT_EQ(note, "This desktop does not tell programs which window is active: the rules are kept but do nothing here.");
    EXPECT_EQ(refusals, (std::vector<std::string>{"A program name is 1 to 255 bytes long and holds no control characters."}));
    EXPECT_EQ(test::ReadFile(controller_->State().paths.appRulesPath), "[AppProfiles]\nPaused=1\n\n[Rules]\nCS2=5\n");
    EXPECT_EQ(controller_->Parts().appProfiles.Rules(), (AppRules{{{"CS2", 5}}, true}));

    controller_->SetActiveWindowFollow(ActiveWindowFollow::NeedsShellExtension);
    host_.appRulesActs = [&](AppRulesModel& model) { note = model.DesktopNote(); };
    controller_->OnSystemCommand(SystemCommand::AppProfiles);
    EXPECT_EQ(note,
              "GNOME tells programs which window is active only through an extension. Enable the one installed with this "
              "program once: gnome-extensions enable zrv-vantix@norvane.example, then log out and in again.");

    controller_->SetActiveWindowFollow(ActiveWindowFollow::Followed);
    host_.appRulesActs = [&](AppRulesModel& model) {
        note = model.DesktopNote();
        seen = model.SeenPrograms();
    };
    controller_->OnSystemCommand(SystemCommand::AppProfiles);
    EXPECT_EQ(note, "");
    EXPECT_EQ(seen, (std::vector<std::string>{"firefox"}));  // cs2 has its rule now
}

TEST_F(ProgramControllerTest, MouseThatCannotBeOpenedNamesTheUdevRule) {
    WriteConfig(1, 1, FactoryProfile);
    EXPECT_FALSE(Start(Unopenable(RecordingHidSystem::MouseInterfaces())));
    const auto log = log_.Take();
    ASSERT_EQ(log.size(), 5u);
    EXPECT_NE(log[1].find("MESSAGE ZRV_Vantix | "), std::string::npos);
    EXPECT_NE(log[1].find("70-zrv-vantix.rules"), std::string::npos);
    EXPECT_NE(log[1].find("/etc/udev/rules.d/"), std::string::npos);
    EXPECT_EQ(std::vector<std::string>(log.begin() + 2, log.end()),
              (std::vector<std::string>{"TRAY DELETE", "POINTER 10", "DESTROY"}));
}

TEST_F(ProgramControllerTest, OnlyTheMouseLeavingEndsTheProgram) {
    using Kind = DeviceNotification::Kind;
    using Event = DeviceNotification::Event;
    struct Case {
        const char* name;
        DeviceNotification notification;
        bool ends;
    };
    const Case cases[] = {
        {"another device removed", {Kind::DeviceInterface, Event::Removal, "/dev/hidraw0"}, false},
        {"the mouse's path as another kind", {Kind::Other, Event::Removal, "/dev/hidraw2"}, false},
        {"the mouse arrives while connected", {Kind::DeviceInterface, Event::Arrival, "/dev/hidraw2"}, false},
        {"a prefix of the mouse's path", {Kind::DeviceInterface, Event::Removal, "/dev/hidraw"}, false},
        {"the mouse removed, other letter case", {Kind::DeviceInterface, Event::Removal, "/DEV/HIDRAW2"}, true},
    };
    WriteConfig(1, 0, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    log_.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        controller_->OnDeviceAddedOrRemoved(c.notification);
        if (c.ends)
            EXPECT_EQ(log_.Take(),
                      (std::vector<std::string>{"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "DESTROY"}));
        else EXPECT_TRUE(log_.Take().empty());
        EXPECT_EQ(controller_->State().device.link.connected, !c.ends);
    }
    // The exit routine runs once, whatever comes after it.
    controller_->OnDeviceAddedOrRemoved({Kind::DeviceInterface, Event::Removal, "/dev/hidraw2"});
    controller_->ExitSequence();
    controller_->OnResume();
    EXPECT_TRUE(log_.Take().empty());
}

TEST_F(ProgramControllerTest, HostExitIsTheLastReportEvenWhileAMacroPlays) {
    ProfileSettings profile = FactoryProfile;
    profile.K[3] = 41;  // user macro 0 on the mouse's button 5
    WriteConfig(1, 0, profile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    // Key A down, then a long pause: the exit comes while the macro is still playing.
    EditMacro(controller_->State().macros.table, 0, [](Macro& m) {
        m = Macro{};
        m.eventCount = 2;
        SetEvent(m, 0, {4, 1, 5000});
        SetEvent(m, 1, {4, 2, 0});
    });
    const size_t applied = hid_->Reports().size();
    log_.Take();
    hid_->PushInput({0x06, 0xF5, 0x01, 0, 0, 0, 0, 0});
    ASSERT_TRUE(hid_->WaitForReports(applied + 1, std::chrono::seconds(5)));
    controller_->ExitSequence();
    controller_.reset();
    // The exit cuts the pause short, the macro's keys are let go, and only then is the mouse
    // told the program is gone.
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"FEATURE 07 15 04 00 00 00 00 00", "TRAY DELETE",
                                                     "PAUSE CUT SHORT 5000 ms before its end", "FEATURE 07 16 04 FF 00 00 00 00",
                                                     "FEATURE 07 15 00 00 00 00 00 00", "FEATURE 07 20 00 00 00 00 00 00",
                                                     "POINTER 10", "DESTROY"}));
}

TEST_F(ProgramControllerTest, PowerEventResendsTheAppliedProfileAndWritesNothing) {
    WriteConfig(1, 0, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    log_.Take();
    const std::string before = test::ReadFile(ConfigPath());
    controller_->State().profile.Update([](ProfileSettings& p) { p.FIRE_TIME = 80; });  // an edit not applied
    controller_->OnResume();
    // The applied fire time (06), not the edited one (0A); the settings file is as it was.
    std::vector<std::string> expected = kFactoryApply;
    EXPECT_EQ(log_.Take(), expected);
    EXPECT_EQ(test::ReadFile(ConfigPath()), before);
    EXPECT_EQ(controller_->State().profile.Get().FIRE_TIME, 80);

    // The level the mouse switched to itself is where it stays.
    controller_->State().profile.Update([](ProfileSettings& p) { p.DPI_LEVEL = 2; });
    controller_->OnResume();
    for (size_t i = 7; i <= 10; ++i) expected[i].replace(14, 2, "42");
    EXPECT_EQ(log_.Take(), expected);
    EXPECT_EQ(test::ReadFile(ConfigPath()), before);
}

// Counts the repaint requests in the log until there are n more; false after the timeout.
bool WaitForRepaints(EventLog& log, int n, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (n > 0) {
        for (const auto& line : log.Take()) n -= line == "REPAINT";
        if (n > 0 && std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

TEST_F(ProgramControllerTest, TheLightingPreviewShowsTheAppliedModeNotTheEditedOne) {
    ProfileSettings profile = FactoryProfile;
    profile.LED_STATUS = 2;  // steady
    profile.DPI_LEVEL = 1;
    WriteConfig(1, 1, profile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    const auto click = [this](const SkinButton& b) {
        const Point p{b.x + b.width / 2, b.y + b.height / 2};
        controller_->Input().OnMouseMove(p);
        controller_->Input().OnButtonDown(p);
        controller_->Input().OnButtonUp(p);
    };
    click(controller_->State().skin.layout.MainButtons[11]);  // the color page
    ASSERT_EQ(controller_->State().ui.currentPage, Page::Color);
    log_.Take();

    // "Dark" chosen but not applied: two more preview steps, so at least one began after
    // the choice, still show the steady lamp.
    click(controller_->State().skin.layout.ColorButtons[3]);
    ASSERT_EQ(controller_->State().profile.Get().LED_STATUS, 3);
    ASSERT_TRUE(WaitForRepaints(log_, 2, std::chrono::seconds(10)));
    EXPECT_EQ(controller_->Parts().preview.Dark(), 0);
    EXPECT_EQ(controller_->Parts().preview.Color(), 1);

    // Applied: the next step turns the lamp dark.
    click(controller_->State().skin.layout.MainButtons[3]);
    EXPECT_EQ(controller_->State().device.applied.ledMode, 3);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (controller_->Parts().preview.Dark() == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(controller_->Parts().preview.Dark(), 1);
    EXPECT_EQ(controller_->Parts().preview.Color(), 1);
}

std::vector<std::string> Messages(const std::vector<std::string>& lines) {
    std::vector<std::string> messages;
    for (const std::string& line : lines)
        if (line.starts_with("MESSAGE ")) messages.push_back(line);
    return messages;
}

// A settings file that is gone or cannot be read would give a profile without a primary
// click: the start applies the factory profile instead, in the default language, and says
// which file it could not use. One that is gone is made again with the shipped profiles.
TEST_F(ProgramControllerTest, WithoutAUsableSettingsFileStartsFromTheFactoryProfileAndSaysSo) {
    const std::vector<std::string> startLines =
        Concat({{"TITLE Norvane.电竞游戏鼠标", "MESSAGE ZRV_Vantix | 无法使用设置文件 " + ConfigPath() + "，已从出厂配置开始。",
                 "SLEEP 5"},
                kFactoryApply,
                {"TRAY ADD Norvane.电竞游戏鼠标"}});
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    EXPECT_EQ(log_.Take(), startLines);
    EXPECT_EQ(controller_->State().device.curConfig, 0);
    EXPECT_EQ(controller_->State().ui.language, Language::Chinese);
    EXPECT_EQ(controller_->State().profile.Get(), FactoryProfile);
    // The shipped profiles are there for the profile buttons and Reset; the language is not written.
    const std::string shipped = (fs::path(zrv::test::SourceDir()) / "data" / "config.ini").string();
    ProfileSettings made, expected;
    LoadProfile(ConfigPath(), 2, false, 0, made);
    LoadProfile(shipped, 2, false, 0, expected);
    EXPECT_EQ(made, expected);
    EXPECT_EQ(ReadIniString(ConfigPath(), "CfgReset_EN5", "K1", 5), "1");  // its left-handed layout
    EXPECT_EQ(ReadIniString(ConfigPath(), "Init", "VER_SEL", 5), "");
    EXPECT_EQ(ReadIniString(ConfigPath(), "Init", "CurConfig", 5), "0");
    EXPECT_EQ(ReadIniString(ConfigPath(), "Config0", "K0", 5), "1");
    EXPECT_EQ(ReadIniString(ConfigPath(), "Config6", "K0", 5), "1");

    // The file made is used as it stands, hand edits included, and nothing is said.
    ASSERT_TRUE(WriteIniString(ConfigPath(), "Config0", "K0", "2"));
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    EXPECT_EQ(Messages(log_.Take()), std::vector<std::string>{});
    EXPECT_EQ(controller_->State().profile.Get().K[0], 2);

    // A folder in its place is no settings file either; it stays a folder.
    controller_.reset();
    fs::remove(ConfigPath());
    fs::create_directory(ConfigPath());
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    EXPECT_EQ(log_.Take(), startLines);
    EXPECT_TRUE(fs::is_directory(ConfigPath()));
}

TEST_F(ProgramControllerTest, TrayMenuOfTheLanguageShowsTheWindowOrExits) {
    const std::vector<std::string> exitLines = {"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "DESTROY"};
    struct Case {
        int language;
        std::optional<int32_t> answer;
        std::vector<std::string> after;  // what follows the menu
    };
    const std::string english = R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")";
    const std::string chinese = R"(TRAY MENU 32837 "显示窗口   " 32838 "关闭驱动")";
    const Case cases[] = {
        {1, 32801, {"SHOW"}}, {1, 32800, exitLines}, {1, std::nullopt, {}},
        {0, 32837, {"SHOW"}}, {0, 32838, exitLines}, {1, 32838, exitLines},  // both languages' commands are handled
        {1, 32780, {}},                                                      // a context menu command is no tray command
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.answer.value_or(0)));
        WriteConfig(1, c.language, FactoryProfile);
        ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
        log_.Take();
        host_.trayMenuAnswer = c.answer;
        ASSERT_TRUE(host_.traySink);
        host_.traySink(TrayNotify::ContextMenu);  // the right-click, as the tray reports it
        EXPECT_EQ(log_.Take(), Concat({{c.language == 0 ? chinese : english}, c.after}));
        controller_.reset();
        EXPECT_FALSE(host_.traySink);
    }
}

// A tray that draws the menu itself gets it before the icon, in the interface language, and
// its choice runs the same commands as the program's own menu; its opening asks nothing.
TEST_F(ProgramControllerTest, TheMenuATrayDrawsItselfChoosesAsTheProgramsOwn) {
    const std::vector<std::string> exitLines = {"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "DESTROY"};
    struct Case {
        int language;
        std::vector<MenuEntry> menu;
        int32_t choice;
        std::vector<std::string> after;
    };
    const std::vector<MenuEntry> english{{"Show Window", 32801, {}}, {"Exit Driver", 32800, {}}};
    const std::vector<MenuEntry> chinese{{"显示窗口   ", 32837, {}}, {"关闭驱动", 32838, {}}};
    const Case cases[] = {
        {1, english, 32801, {"SHOW"}},
        {1, english, 32800, exitLines},
        {0, chinese, 32837, {"SHOW"}},
        {0, chinese, 32838, exitLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.language) + " " + std::to_string(c.choice));
        host_.trayMenuOffers = 0;
        WriteConfig(1, c.language, FactoryProfile);
        ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
        EXPECT_EQ(host_.trayMenuOffers, 1);
        EXPECT_EQ(host_.trayMenu, c.menu);
        log_.Take();
        host_.traySink(TrayNotify::MenuShown);
        EXPECT_TRUE(log_.Take().empty());
        ASSERT_TRUE(host_.trayMenuChosen);
        host_.trayMenuChosen(c.choice);
        EXPECT_EQ(log_.Take(), c.after);
        // Nothing is chosen once the program has ended.
        controller_->ExitSequence();
        log_.Take();
        host_.trayMenuChosen(english[0].id);
        EXPECT_TRUE(log_.Take().empty());
        controller_.reset();
    }
}

TEST_F(ProgramControllerTest, DoubleClickShowsAndNothingAnswersAfterTheExit) {
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    log_.Take();
    host_.traySink(TrayNotify::Activate);
    controller_->OnTrayCommand(32801);
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"SHOW", "SHOW"}));
    controller_->ExitSequence();
    log_.Take();
    host_.trayMenuAnswer = 32801;
    host_.traySink(TrayNotify::ContextMenu);
    host_.traySink(TrayNotify::Activate);
    controller_->HideToTray();
    EXPECT_TRUE(log_.Take().empty());
}

TEST_F(ProgramControllerTest, EveryCloseHidesToTheTrayAndTheIconIsAddedOnce) {
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(SaveProfile(ConfigPath(), 6, FactoryProfile));
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    log_.Take();
    const auto click = [this](int entry) {
        const SkinButton& b = controller_->State().skin.layout.MainButtons[static_cast<size_t>(entry)];
        const Point p{b.x + b.width / 2, b.y + b.height / 2};
        controller_->Input().OnMouseMove(p);
        controller_->Input().OnButtonDown(p);
        controller_->Input().OnButtonUp(p);
    };
    const std::vector<std::string> hide = {"MINIMIZE", "HIDE"};
    controller_->HideToTray();  // the window manager's close, Alt+F4
    EXPECT_EQ(log_.Take(), hide);
    controller_->OnSystemCommand(SystemCommand::Close);
    EXPECT_EQ(log_.Take(), hide);
    click(13);
    EXPECT_EQ(log_.Take(), hide);
    click(2);  // reverts to the last applied profile first
    EXPECT_EQ(log_.Take(), hide);
    controller_->OnTrayCommand(32801);
    EXPECT_EQ(log_.Take(), std::vector<std::string>{"SHOW"});
    EXPECT_FALSE(controller_->Exited());
    // The icon is still the one added at start: the exit removes it once.
    controller_->ExitSequence();
    EXPECT_EQ(log_.Take(), (std::vector<std::string>{"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "DESTROY"}));
}

// A desktop without a tray: a start for the tray shows the window, as nothing else would lead
// to it, and the first hide says once, in a notice of the interface language, how to get back.
TEST_F(ProgramControllerTest, WithoutATrayTheWindowShowsAtStartAndTheFirstHideSaysHowToComeBack) {
    struct Case {
        int language;
        bool trayPresent;
        bool noticesOff;                       // the DPI and profile notices turned off
        std::vector<std::string> startInTray;  // what StartInTray does
        std::vector<std::string> hides;        // what the first of two hides adds
    };
    const std::string english =
        "NOTICE The mouse settings are still running | This desktop has no tray for their icon. Start ZRV_Vantix again to bring "
        "the window back.";
    const std::string chinese = "NOTICE 鼠标设置仍在运行 | 桌面没有系统托盘来放它的图标。再次启动 ZRV_Vantix 即可显示窗口。";
    const Case cases[] = {
        {1, true, false, {}, {}},
        {1, false, false, {"SHOW"}, {english}},
        {0, false, true, {"SHOW"}, {chinese}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "language " << c.language << ", tray " << c.trayPresent);
        host_.trayPresent = c.trayPresent;
        WriteConfig(1, c.language, FactoryProfile);
        if (c.noticesOff) test::WriteFile(folder_.Path() / "notices.ini", "[Notices]\nShow=0\n");
        ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
        log_.Take();
        controller_->StartInTray();
        EXPECT_EQ(log_.Take(), c.startInTray);
        // The notice comes with the first hide only, whatever the switch of the other notices says.
        controller_->HideToTray();
        EXPECT_EQ(log_.Take(), Concat({{"MINIMIZE", "HIDE"}, c.hides}));
        controller_->OnTrayCommand(32801);
        controller_->HideToTray();
        EXPECT_EQ(log_.Take(), (std::vector<std::string>{"SHOW", "MINIMIZE", "HIDE"}));
        controller_->ExitSequence();
        controller_->StartInTray();
        controller_->HideToTray();
        EXPECT_EQ(log_.Take(),
                  (std::vector<std::string>{"TRAY DELETE", "FEATURE 07 20 00 00 00 00 00 00", "POINTER 10", "DESTROY"}));
    }
    host_.trayPresent = true;
}

// The advanced page's right button belongs to its macro editor's context menu.
TEST_F(ProgramControllerTest, ARightClickOpensTheSystemMenuOnlyOnEmptySkinOutsideTheAdvancedPage) {
    WriteConfig(1, 1, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    const SkinLayout& layout = controller_->State().skin.layout;
    // A point no element of any table covers, on any page.
    std::optional<Point> empty;
    for (int y = 0; y < 600 && !empty; y += 3)
        for (int x = 0; x < 800 && !empty; x += 3)
            if (HitTestAll(layout, Page::Main, {x, y}) == HoverIndices{}) empty = Point{x, y};
    ASSERT_TRUE(empty);
    const auto centre = [](const SkinButton& b) { return Point{b.x + b.width / 2, b.y + b.height / 2}; };
    const auto click = [this, &centre](const SkinButton& b) {
        controller_->Input().OnMouseMove(centre(b));
        controller_->Input().OnButtonDown(centre(b));
        controller_->Input().OnButtonUp(centre(b));
    };
    struct Case {
        int tab;  // the page's tab, clicked to show it
        Page page;
        bool opensOnEmptySkin;
    };
    const Case cases[] = {
        {main_button::kAdvancedTab, Page::Advanced, false},
        {main_button::kColorTab, Page::Color, true},
        {main_button::kMainTab, Page::Main, true},
        {main_button::kAdvancedTab, Page::Advanced, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.page));
        click(layout.MainButtons[static_cast<size_t>(c.tab)]);
        ASSERT_EQ(controller_->State().ui.currentPage, c.page);
        EXPECT_EQ(controller_->OpensSystemMenuAt(*empty), c.opensOnEmptySkin);
        // An element never opens it.
        EXPECT_FALSE(controller_->OpensSystemMenuAt(centre(layout.MainButtons[main_button::kApply])));
    }
    // Nor does anything after the exit.
    click(layout.MainButtons[main_button::kMainTab]);
    controller_->ExitSequence();
    EXPECT_FALSE(controller_->OpensSystemMenuAt(*empty));
}

TEST_F(ProgramControllerTest, StartUpLoadsBothMenusOfTheLanguage) {
    WriteConfig(1, 0, FactoryProfile);
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    const Menus& menus = controller_->Parts().languages.LoadedMenus();
    EXPECT_EQ(menus.context.ItemCount(), 23);
    EXPECT_EQ(menus.context.Records()[0].text, "插入菜单");
    EXPECT_EQ(menus.tray.ItemCount(), 3);
    EXPECT_EQ(menus.tray.Records()[0].text, "托盘菜单");
    // Another language replaces both.
    controller_->State().ui.language = Language::English;
    controller_->Parts().languages.LoadMenus();
    EXPECT_EQ(menus.context.Records()[0].text, "MENU_CN");
    EXPECT_EQ(menus.tray.Records()[1].text, "Show Window");
}

TEST_F(ProgramControllerTest, AFailedSaveIsSaidOnlyWhenTheUserAskedForIt) {
    fs::create_directory(ConfigPath());  // no file can replace a folder, not even root's
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    // The start says it cannot use the file; its apply's failed write is only logged.
    EXPECT_EQ(Messages(log_.Take()),
              std::vector<std::string>{"MESSAGE ZRV_Vantix | 无法使用设置文件 " + ConfigPath() + "，已从出厂配置开始。"});
    controller_->OnResume();
    EXPECT_EQ(Messages(log_.Take()), std::vector<std::string>{});

    const SkinButton& apply = controller_->State().skin.layout.MainButtons[main_button::kApply];
    const Point p{apply.x + apply.width / 2, apply.y + apply.height / 2};
    controller_->Input().OnMouseMove(p);
    controller_->Input().OnButtonDown(p);
    controller_->Input().OnButtonUp(p);
    EXPECT_EQ(Messages(log_.Take()), std::vector<std::string>{"MESSAGE ZRV_Vantix | 无法写入设置文件 " + ConfigPath() + "。"});
}

TEST_F(ProgramControllerTest, StartupRemovesTheTemporaryFilesOfKilledWrites) {
    WriteConfig(1, 0, FactoryProfile);
    const unsigned long ended = test::EndedProcessId();
    ASSERT_NE(ended, 0u);
    const std::string stale = ConfigPath() + "." + std::to_string(ended) + ".tmp";
    std::ofstream(stale) << "[Init]\r\n";
    ASSERT_TRUE(Start(RecordingHidSystem::MouseInterfaces()));
    EXPECT_FALSE(fs::exists(stale));
}

}  // namespace
}  // namespace zrv
