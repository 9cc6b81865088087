/*
 * Tests ProgramController's language switch, along with macro import, export and reset, against
 * the shipped skins in a temporary folder. The fixture copies the skins and the constant macro
 * file there and writes a separate user macro file for each language. Start writes VER_SEL to
 * config.ini and then builds a fresh controller on a recording HID system and desktop. Each line
 * the recording desktop logs, except REPAINT, first passes through probe_ and is then queued under
 * a mutex for Take. A test can therefore snapshot the controller's state at the moment each line
 * appears and check the order of the switch's steps. Host fields such as chosenFile, unsavedAnswer
 * and trayMenuAnswer script the answers the program gets from its dialogs.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>

#include "app/program_controller.h"
#include "config/ini.h"
#include "config/settings.h"
#include "macro/macro_files.h"
#include "ports/log.h"
#include "sim/memory_autostart.h"
#include "sim/recording_hid.h"
#include "sim/recording_system_settings.h"
#include "tests/support/files.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

const char* const kChineseTitle = "Norvane.电竞游戏鼠标";
const char* const kEnglishTitle = "Halvex Gaming Mouse";

// Builds one macro per name with two events each. The key code is 4 plus the count so far, so the
// first macro gets 5 and the second 6, and macros at different positions differ. The result
// depends only on the names and their order, so a second call rebuilds exactly what an earlier
// call saved.
std::vector<Macro> MacrosNamed(std::initializer_list<const char*> names) {
    std::vector<Macro> macros;
    for (const char* name : names) {
        Macro& m = macros.emplace_back();
        const auto code = static_cast<uint8_t>(4 + macros.size());
        SetMacroName(m, name);
        m.eventCount = 2;
        SetEvent(m, 0, {code, 1, 30});
        SetEvent(m, 1, {code, 2, 45});
    }
    return macros;
}

// Writes the named macros to path as the user macros of a fresh table.
void SaveMacrosNamed(std::initializer_list<const char*> names, const std::string& path) {
    MacroTable table;
    UseUserMacros(table, {MacrosNamed(names)});
    ASSERT_TRUE(SaveUserMacros(table, path));
}

// Reads only the first userCount slots, in slot order.
std::vector<std::string> UserMacroNames(const MacroTable& table) {
    std::vector<std::string> names;
    for (int i = 0; i < table.userCount; ++i) names.push_back(MacroName(table.slot[static_cast<size_t>(i)]));
    return names;
}

// The controller on the shipped layouts, with a macro file of its own per language.
class LanguageSwitchTest : public testing::Test {
protected:
    // The two languages get macro files of different lengths, two Chinese names and three English
    // ones, so the loaded table shows which file is in force.
    void SetUp() override {
        fs::copy_file(fs::path(zrv::test::SourceDir()) / "data" / "constMacro.dat", folder_.Path() / "constMacro.dat");
        fs::copy(fs::path(zrv::test::SourceDir()) / "data" / "skins", folder_.Path() / "skins", fs::copy_options::recursive);
        SaveMacrosNamed({"cn one", "cn two"}, folder_.File("Macro_CN.dat"));
        SaveMacrosNamed({"en one", "en two", "en three"}, folder_.File("Macro_EN.dat"));
    }
    // Ends the controller while the host, the HID system, the folder and the other members it was
    // built on are still alive.
    void TearDown() override { controller_.reset(); }

    // Chinese, the advanced page shown, a recording into its chosen macro running.
    void StartRecordingOnTheAdvancedPage() {
        // VER_SEL 0 starts in Chinese; the macro controls are created and the name list filled
        // before recording is toggled, matching the advanced page being shown.
        Start("0");
        controller_->State().ui.currentPage = Page::Advanced;
        host_.CreateMacroControls({});
        controller_->Parts().editor.FillMacroNameList();
        controller_->Parts().recorder.ToggleRecording();
        ASSERT_TRUE(controller_->Parts().recorder.RecordingActive());
    }

    std::string ConfigPath() const { return folder_.File("config.ini"); }
    std::string VerSel() const { return ReadIniString(ConfigPath(), "Init", "VER_SEL", 8); }

    // The old controller is released before hid_ is replaced, since each controller is built on
    // *hid_. Take at the end drops the startup lines, so tests see only what follows.
    void Start(const char* verSel) {
        ASSERT_TRUE(WriteIniString(ConfigPath(), "Init", "VER_SEL", verSel));
        controller_.reset();
        hid_ = std::make_unique<RecordingHidSystem>(RecordingHidSystem::MouseInterfaces());
        ProgramPaths paths = PathsOf(folder_.Path().string());
        paths.programName = "ZRV_Vantix";
        controller_ = std::make_unique<ProgramController>(paths, *hid_, os_, host_.AsDesktop(), clock_, autostart_);
        ASSERT_TRUE(controller_->Start());
        Take();
    }

    // The desktop's lines since the last call; repaints other threads ask for are left out.
    std::vector<std::string> Take() {
        // The lock matches the one in the desktop callback, which may run on another thread.
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

    // The layout of a language as the files give it.
    SkinLayout LayoutOf(Language language) const {
        SkinLayout layout;
        EXPECT_TRUE(LoadSkinLayout(folder_.File("skins"), language, layout, {}));
        return layout;
    }

    test::TempFolder folder_{"zrv_language"};
    RecordingSystemSettings os_{[](const std::string&) {}};
    SteadyClock clock_;
    MemoryAutostart autostart_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
    // Runs as each line is logged, on the logging thread: what the program had done by then.
    std::function<void(const std::string&)> probe_;
    // REPAINT is dropped first; probe_ then sees each other line before it is queued, and it runs
    // outside the lock.
    test::RecordingDesktop host_{[this](const std::string& line) {
        if (line == "REPAINT") return;
        if (probe_) probe_(line);
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }};
    // Declared after host_ and the other members the controller uses, so on destruction the
    // controller goes before them.
    std::unique_ptr<RecordingHidSystem> hid_;
    std::unique_ptr<ProgramController> controller_;
};

// What the program has done at the moment a line is logged.
struct Seen {
    std::string verSel;
    // Label of main button 9, which differs between the two shipped layouts, so it shows which
    // layout is loaded.
    std::string tabLabel;
    std::vector<std::string> macros;
    std::string trayShow;
    std::string title;
};

TEST_F(LanguageSwitchTest, SwitchRunsItsStepsInOrder) {
    struct Case {
        const char* name;
        Page page;
        std::vector<std::string> lines;
        std::vector<Seen> seen;
    };
    // VER_SEL, layout and macros come before the name list is refilled; the menus after it,
    // and before the title, which is set before the font.
    const Seen layoutAndMacros{"1", "MAIN", {"en one", "en two", "en three"}, "显示窗口   ", kChineseTitle};
    const Seen titled{"1", "MAIN", {"en one", "en two", "en three"}, "Show Window", kEnglishTitle};
    const Case cases[] = {
        {"main page", Page::Main, {std::string("TITLE ") + kEnglishTitle, "FONT 1", "INVALIDATE"}, {titled, titled, titled}},
        {"advanced page",
         Page::Advanced,
         {"INVALIDATE", std::string("TITLE ") + kEnglishTitle, "FONT 1", "INVALIDATE"},
         {layoutAndMacros, titled, titled, titled}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start("0");
        // Confirms the run starts from the Chinese layout, so the tab label seen in the probe can
        // only come from the English one.
        EXPECT_NE(controller_->State().skin.layout.MainButtons[9].label, "MAIN");
        EXPECT_EQ(controller_->State().macros.filePath, folder_.File("Macro_CN.dat"));
        controller_->State().ui.currentPage = c.page;
        std::vector<Seen> seen;
        // Runs on each line logged during SwitchLanguage and records five facts; it is cleared
        // right after, so later lines are not snapshotted.
        probe_ = [&](const std::string&) {
            const Menus& loaded = controller_->Parts().languages.LoadedMenus();
            seen.push_back({VerSel(), controller_->State().skin.layout.MainButtons[9].label,
                            UserMacroNames(controller_->State().macros.table), loaded.tray.Records()[1].text,
                            controller_->Parts().languages.WindowTitle()});
        };
        controller_->SwitchLanguage(Language::English);
        probe_ = nullptr;
        EXPECT_EQ(Take(), c.lines);
        // There is one snapshot per logged line, so the counts must match before the snapshots are
        // compared field by field.
        ASSERT_EQ(seen.size(), c.seen.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(seen[i].verSel, c.seen[i].verSel);
            EXPECT_EQ(seen[i].tabLabel, c.seen[i].tabLabel);
            EXPECT_EQ(seen[i].macros, c.seen[i].macros);
            EXPECT_EQ(seen[i].trayShow, c.seen[i].trayShow);
            EXPECT_EQ(seen[i].title, c.seen[i].title);
        }
        EXPECT_EQ(controller_->State().ui.language, Language::English);
        // Choosing English stores 1 whatever was stored before.
        EXPECT_EQ(controller_->State().ui.storedLanguage, 1);
        EXPECT_EQ(controller_->State().macros.filePath, folder_.File("Macro_EN.dat"));
        EXPECT_FALSE(controller_->Parts().editor.HasUnsavedEdits());
        controller_.reset();
    }
}

// The English layout lacks an element the Chinese one has: it is empty, not the Chinese
// entry; every other entry is the English file's, and the window keeps its shape.
TEST_F(LanguageSwitchTest, TheNewLayoutReplacesTheOldWholly) {
    const std::string main = folder_.File("skins/INI_EN/skin_main_en.ini");
    std::istringstream in(test::ReadFile(main));
    std::string kept;
    // Drops entry 9 from the English main layout file, so the English layout has no entry 9 while
    // the Chinese one does; the assertion after Start checks the Chinese side.
    for (std::string line; std::getline(in, line);)
        if (!line.starts_with("9=")) kept += line + "\n";
    std::ofstream(main, std::ios::trunc) << kept;

    Start("0");
    ASSERT_NE(controller_->State().skin.layout.MainButtons[9], SkinButton{});
    // The window shape is copied before the switch so it can be shown unchanged afterwards.
    const Region shape = controller_->State().skin.windowShape;
    controller_->SwitchLanguage(Language::English);
    // Loaded fresh from the same files as the expected result of the switch.
    const SkinLayout english = LayoutOf(Language::English);
    EXPECT_EQ(controller_->State().skin.layout.MainButtons[9], SkinButton{});
    EXPECT_EQ(controller_->State().skin.layout.MainButtons, english.MainButtons);
    EXPECT_EQ(controller_->State().skin.layout.AdvancedButtons, english.AdvancedButtons);
    EXPECT_EQ(controller_->State().skin.layout.WarningButtons, english.WarningButtons);
    EXPECT_EQ(controller_->State().skin.layout.FunctionNames, english.FunctionNames);
    EXPECT_EQ(controller_->State().skin.windowShape, shape);
    EXPECT_EQ(Take(), (std::vector<std::string>{std::string("TITLE ") + kEnglishTitle, "FONT 1", "INVALIDATE"}));
}

// A layout file of the other language that is missing or cannot be read refuses the switch:
// VER_SEL, the layout, the macros and the title stay, and the message is in the language in force.
TEST_F(LanguageSwitchTest, AnUnreadableLayoutOfTheNewLanguageRefusesTheSwitch) {
    struct Case {
        const char* name;
        const char* file;
        // Each case breaks its file after Start, so the controller starts with the complete layout
        // and only the switch meets the damage.
        std::function<void(const std::string&)> damage;
    };
    const Case cases[] = {
        {"missing", "skins/INI_EN/skin_color_en.ini", [](const std::string& path) { fs::remove(path); }},
        {"a folder", "skins/INI_EN/LBWarning_en.ini",
         [](const std::string& path) {
             fs::remove(path);
             fs::create_directory(path);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder_.File(c.file);
        // The file's bytes are kept so it can be restored at the end of the case, giving the next
        // case a whole set of layout files.
        const std::string bytes = test::ReadFile(path);
        Start("0");
        c.damage(path);
        const std::vector<SkinButton> before(controller_->State().skin.layout.MainButtons.begin(),
                                             controller_->State().skin.layout.MainButtons.end());
        controller_->SwitchLanguage(Language::English);
        // The refusal is a single message in Chinese naming the path; no title, font or repaint
        // line follows.
        EXPECT_EQ(Take(), std::vector<std::string>{"MESSAGE ZRV_Vantix | 布局文件 " + path + " 缺失或无法读取，语言未更改。"});
        EXPECT_EQ(VerSel(), "0");
        EXPECT_EQ(controller_->State().ui.language, Language::Chinese);
        EXPECT_EQ(std::vector<SkinButton>(controller_->State().skin.layout.MainButtons.begin(),
                                          controller_->State().skin.layout.MainButtons.end()),
                  before);
        EXPECT_EQ(UserMacroNames(controller_->State().macros.table), (std::vector<std::string>{"cn one", "cn two"}));
        EXPECT_EQ(controller_->Parts().languages.WindowTitle(), kChineseTitle);
        EXPECT_EQ(controller_->Parts().languages.LoadedMenus().tray.Records()[1].text, "显示窗口   ");
        // A refused switch does not end the program.
        EXPECT_FALSE(controller_->Exited());
        controller_.reset();
        // remove_all clears the directory left by the second case as well as a plain file, and
        // then the bytes are written back.
        fs::remove_all(path);
        std::ofstream(path, std::ios::binary) << bytes;
    }
}

TEST_F(LanguageSwitchTest, StoredLanguageTwoStartsInEnglishAndChoosingEnglishWritesOne) {
    // A stored 2 loads English but stays stored as 2 until a language is chosen.
    Start("2");
    EXPECT_EQ(controller_->State().ui.language, Language::English);
    EXPECT_EQ(controller_->State().ui.storedLanguage, 2);
    EXPECT_EQ(controller_->Parts().languages.WindowTitle(), kEnglishTitle);
    // The language in force reloads the same way.
    controller_->SwitchLanguage(Language::English);
    EXPECT_EQ(VerSel(), "1");
    EXPECT_EQ(controller_->State().ui.storedLanguage, 1);
    EXPECT_EQ(Take(), (std::vector<std::string>{std::string("TITLE ") + kEnglishTitle, "FONT 1", "INVALIDATE"}));
    // Back to Chinese: its macros, menus and title.
    controller_->SwitchLanguage(Language::Chinese);
    EXPECT_EQ(VerSel(), "0");
    EXPECT_EQ(UserMacroNames(controller_->State().macros.table), (std::vector<std::string>{"cn one", "cn two"}));
    EXPECT_EQ(controller_->Parts().languages.LoadedMenus().context.Records()[0].text, "插入菜单");
    EXPECT_EQ(Take(), (std::vector<std::string>{std::string("TITLE ") + kChineseTitle, "FONT 0", "INVALIDATE"}));
}

// At namespace scope because the sink lambda below captures nothing; only
// AFailedWriteOfTheLanguageStillSwitches appends to it.
std::vector<std::pair<LogArea, std::string>> g_logged;

// VER_SEL cannot be written: logged, and the switch still holds for this run.
TEST_F(LanguageSwitchTest, AFailedWriteOfTheLanguageStillSwitches) {
    Start("0");
    // A directory in place of config.ini makes the VER_SEL write fail while the switch goes on.
    fs::remove(ConfigPath());
    fs::create_directory(ConfigPath());
    SetLogSink([](LogArea area, LogLevel, std::string_view message) { g_logged.emplace_back(area, message); });
    controller_->SwitchLanguage(Language::English);
    // The sink is removed right after the switch, so logs from later steps do not land in
    // g_logged.
    SetLogSink(nullptr);
    EXPECT_EQ(controller_->State().ui.language, Language::English);
    EXPECT_EQ(controller_->Parts().languages.WindowTitle(), kEnglishTitle);
    // Exactly one record, in the Config area, is expected for the failed write.
    ASSERT_EQ(g_logged.size(), 1u);
    EXPECT_EQ(g_logged[0].first, LogArea::Config);
    // Nothing tells the user: the menus and the tray icon's tip are as the switch left them.
    for (const std::string& line : Take()) EXPECT_FALSE(line.starts_with("MESSAGE") || line.starts_with("TRAY")) << line;
}

// Imported macros are unsaved edits: the switch asks in the language in force first.
TEST_F(LanguageSwitchTest, UnsavedMacrosAreSavedDiscardedOrKeptAsTheUserAnswers) {
    struct Case {
        UnsavedMacrosAnswer answer;
        const char* verSel;
        std::vector<std::string> macros;
        bool unsaved;
    };
    // Cancel keeps Chinese, the imported macro and the unsaved state. Discard and Save both go on
    // to load the English file, so afterwards the table holds the English macros and nothing is
    // unsaved.
    const Case cases[] = {
        {UnsavedMacrosAnswer::Cancel, "0", {"imported"}, true},
        {UnsavedMacrosAnswer::Discard, "1", {"en one", "en two", "en three"}, false},
        {UnsavedMacrosAnswer::Save, "1", {"en one", "en two", "en three"}, false},
    };
    // One import file serves all three cases, and each case starts a fresh controller on VER_SEL
    // 0.
    SaveMacrosNamed({"imported"}, folder_.File("import.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        Start("0");
        host_.chosenFile = folder_.File("import.dat");
        controller_->Parts().exchange.ImportMacros();
        ASSERT_TRUE(controller_->Parts().editor.HasUnsavedEdits());
        // Drops the import's lines, so lines[0] below is the first line of the switch.
        Take();
        host_.unsavedAnswer = c.answer;
        controller_->SwitchLanguage(Language::English);
        const std::vector<std::string> lines = Take();
        ASSERT_FALSE(lines.empty());
        // The question is in Chinese, the language in force before the switch.
        EXPECT_EQ(lines[0], "ASK UNSAVED ZRV_Vantix | 宏有未保存的更改。切换语言前要保存吗？ | 保存 / 不保存 / 取消");
        // Cancel ends the switch at the question; the other answers continue with further lines,
        // which are not checked here.
        if (c.answer == UnsavedMacrosAnswer::Cancel) {
            EXPECT_EQ(lines.size(), 1u);
        }
        EXPECT_EQ(VerSel(), c.verSel);
        EXPECT_EQ(UserMacroNames(controller_->State().macros.table), c.macros);
        EXPECT_EQ(controller_->Parts().editor.HasUnsavedEdits(), c.unsaved);
        controller_.reset();
    }
}

// Without unsaved edits nothing is asked.
TEST_F(LanguageSwitchTest, NothingIsAskedWithoutUnsavedEdits) {
    Start("1");
    // Cancel would stop the switch if a question were asked, so seeing the full switch lines shows
    // that none was.
    host_.unsavedAnswer = UnsavedMacrosAnswer::Cancel;
    controller_->SwitchLanguage(Language::Chinese);
    EXPECT_EQ(Take(), (std::vector<std::string>{std::string("TITLE ") + kChineseTitle, "FONT 0", "INVALIDATE"}));
}

// A recording ends before the switch; import and export wait until it has ended.
TEST_F(LanguageSwitchTest, ARecordingEndsBeforeTheSwitchAndHoldsOffImportAndExport) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingOnTheAdvancedPage());
    host_.chosenFile = folder_.File("Macro_EN.dat");
    controller_->Parts().exchange.ImportMacros();
    controller_->Parts().exchange.ExportMacros();
    // While recording, import and export open no file dialog.
    for (const std::string& line : Take()) EXPECT_EQ(line.find("DIALOG"), std::string::npos) << line;
    // Discard answers the question in case the switch asks one.
    host_.unsavedAnswer = UnsavedMacrosAnswer::Discard;
    controller_->SwitchLanguage(Language::English);
    EXPECT_FALSE(controller_->Parts().recorder.RecordingActive());
    EXPECT_EQ(controller_->State().ui.language, Language::English);
    EXPECT_EQ(UserMacroNames(controller_->State().macros.table), (std::vector<std::string>{"en one", "en two", "en three"}));
}

// A recording ends before the question: its keys go to the question, not into the macro, also
// when the answer keeps the language.
TEST_F(LanguageSwitchTest, ARecordingEndsBeforeTheQuestionEvenWhenTheSwitchIsCancelled) {
    ASSERT_NO_FATAL_FAILURE(StartRecordingOnTheAdvancedPage());
    Take();
    host_.unsavedAnswer = UnsavedMacrosAnswer::Cancel;
    controller_->SwitchLanguage(Language::English);
    const std::vector<std::string> lines = Take();
    // If CAPTURE STOP is absent, stop equals end and EXPECT_LT fails, so this also checks that the
    // capture stops at all.
    const auto stop = std::find(lines.begin(), lines.end(), "CAPTURE STOP");
    const auto ask = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("ASK"); });
    ASSERT_NE(ask, lines.end());
    EXPECT_LT(stop, ask) << "the question came while the keyboard was captured";
    EXPECT_FALSE(controller_->Parts().recorder.RecordingActive());
    // Cancel after the recording ended leaves Chinese in force and VER_SEL at 0.
    EXPECT_EQ(controller_->State().ui.language, Language::Chinese);
    EXPECT_EQ(VerSel(), "0");
}

// After a switch the tray menu shows the new language's items; the icon keeps its tip.
TEST_F(LanguageSwitchTest, TheTrayMenuFollowsTheSwitchAndTheTipStays) {
    Start("1");
    controller_->SwitchLanguage(Language::Chinese);
    Take();
    // No item is chosen from the tray menu, so showing it changes nothing; the TRAY MENU line then
    // lists the Chinese items with their ids.
    host_.trayMenuAnswer = std::nullopt;
    ASSERT_TRUE(host_.traySink);
    host_.traySink(TrayNotify::ContextMenu);
    // HideToTray logs MINIMIZE then HIDE and no TRAY line that would change the icon's tip.
    controller_->HideToTray();
    EXPECT_EQ(Take(), (std::vector<std::string>{R"(TRAY MENU 32837 "显示窗口   " 32838 "关闭驱动")", "MINIMIZE", "HIDE"}));
}

// A tray that draws the menu itself gets the new language's menu once per switch that
// happened; a switch given up leaves it as it was.
TEST_F(LanguageSwitchTest, TheMenuATrayDrawsItselfFollowsTheSwitch) {
    Start("1");
    // The menu entries the host holds for each language, compared by text and id.
    const std::vector<MenuEntry> english{{"Show Window", 32801, {}}, {"Exit Driver", 32800, {}}};
    const std::vector<MenuEntry> chinese{{"显示窗口   ", 32837, {}}, {"关闭驱动", 32838, {}}};
    ASSERT_EQ(host_.trayMenu, english);
    // Counting starts from zero, so only offers made by the switches below are seen.
    host_.trayMenuOffers = 0;
    controller_->SwitchLanguage(Language::Chinese);
    EXPECT_EQ(host_.trayMenu, chinese);
    EXPECT_EQ(host_.trayMenuOffers, 1);
    // A second switch to the language already in force adds no offer.
    controller_->SwitchLanguage(Language::Chinese);
    EXPECT_EQ(host_.trayMenuOffers, 1);

    // Restarts in Chinese with a recording running; the Cancel answer keeps Chinese, so the menu
    // and the count stay as they are.
    ASSERT_NO_FATAL_FAILURE(StartRecordingOnTheAdvancedPage());
    host_.trayMenuOffers = 0;
    host_.unsavedAnswer = UnsavedMacrosAnswer::Cancel;
    controller_->SwitchLanguage(Language::English);
    EXPECT_EQ(host_.trayMenu, chinese);
    EXPECT_EQ(host_.trayMenuOffers, 0);
    // Discard lets the switch go on, so the English menu is offered once.
    host_.unsavedAnswer = UnsavedMacrosAnswer::Discard;
    controller_->SwitchLanguage(Language::English);
    EXPECT_EQ(host_.trayMenu, english);
    EXPECT_EQ(host_.trayMenuOffers, 1);
}

// Export, then import what was exported: the same macros, from the working file's folder;
// the import writes nothing.
// Reset's factory macros replace edits not yet saved: the shown name list follows them, and
// nothing is left to ask about at the next switch.
TEST_F(LanguageSwitchTest, ResetRefillsTheShownNameListAndLeavesNothingUnsaved) {
    // The factory macros are read from the English factory file and must number three, so the
    // reset below can be checked name by name.
    const auto shipped = ReadUserMacros(folder_.File("skins/INI_EN/defMacro.dat"));
    ASSERT_TRUE(shipped);
    std::vector<std::string> factory;
    for (const Macro& m : shipped->macros) factory.push_back(MacroName(m));
    ASSERT_EQ(factory.size(), 3u);
    // Four imported macros, one more than the factory set, so a leftover would show in the list.
    SaveMacrosNamed({"imp a", "imp b", "imp c", "imp d"}, folder_.File("import.dat"));
    // Runs once without and once with the advanced page's name controls, since only the advanced
    // page shows the name list.
    for (const Page page : {Page::Main, Page::Advanced}) {
        SCOPED_TRACE(static_cast<int>(page));
        Start("1");
        controller_->State().ui.currentPage = page;
        host_.CreateMacroControls({});
        controller_->Parts().editor.FillMacroNameList();
        host_.chosenFile = folder_.File("import.dat");
        controller_->Parts().exchange.ImportMacros();
        ASSERT_TRUE(controller_->Parts().editor.HasUnsavedEdits());
        Take();

        controller_->ResetUserMacrosToFactory();
        EXPECT_EQ(UserMacroNames(controller_->State().macros.table), factory);
        if (page == Page::Advanced) {
            EXPECT_EQ(host_.controls.names, factory);
            // The selection is index 2, the last of the three factory macros, and the name box
            // shows that macro's name.
            EXPECT_EQ(host_.controls.nameSelection, 2);
            EXPECT_EQ(host_.controls.nameBox, factory[2]);
        }
        EXPECT_FALSE(controller_->Parts().editor.HasUnsavedEdits());
        host_.unsavedAnswer = UnsavedMacrosAnswer::Cancel;
        // With Cancel scripted as the answer, a question would stop the switch, so the absence of
        // any ASK line together with Chinese in force shows none was asked.
        controller_->SwitchLanguage(Language::Chinese);
        for (const std::string& line : Take()) EXPECT_FALSE(line.starts_with("ASK")) << line;
        EXPECT_EQ(controller_->State().ui.language, Language::Chinese);
        controller_.reset();
        // Removes the controls so the next iteration creates them anew.
        host_.DestroyMacroControls();
    }
}

TEST_F(LanguageSwitchTest, ExportedMacrosImportAsTheyWere) {
    Start("1");
    const std::string exported = folder_.File("out.dat");
    host_.chosenFile = exported;
    controller_->Parts().exchange.ExportMacros();
    // Export opens a save dialog in the working folder with the dat suffix.
    EXPECT_EQ(host_.fileRequest.folder, folder_.Path().string());
    EXPECT_EQ(host_.fileRequest.defaultSuffix, "dat");
    EXPECT_TRUE(host_.fileRequest.save);
    // Same names in the same order that Macro_EN.dat was written with, so MacrosNamed rebuilds its
    // exact contents, event codes included.
    const std::vector<Macro> before = MacrosNamed({"en one", "en two", "en three"});

    // Empties the user macros in memory only; the working file is read so the import can be shown
    // not to write to it.
    UseUserMacros(controller_->State().macros.table, {});
    const std::string working = test::ReadFile(controller_->State().macros.filePath);
    controller_->Parts().exchange.ImportMacros();
    EXPECT_FALSE(host_.fileRequest.save);
    EXPECT_EQ(host_.fileRequest.folder, folder_.Path().string());
    // The event list's refresh repaints its counters, then the whole window is repainted.
    EXPECT_EQ(Take(), (std::vector<std::string>{"SAVE DIALOG All Files(*.dat) dat", "OPEN DIALOG All Files(*.dat) ", "INVALIDATE",
                                                "INVALIDATE", "INVALIDATE"}));
    ASSERT_EQ(controller_->State().macros.table.userCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(controller_->State().macros.table.slot[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
    // After the import the chosen macro is index 2, the last of the three.
    EXPECT_EQ(controller_->State().macros.table.currentMacro, 2);
    EXPECT_TRUE(controller_->Parts().editor.HasUnsavedEdits());
    EXPECT_EQ(test::ReadFile(controller_->State().macros.filePath), working);
}

// A file that cannot be read as macros says so and leaves the macros in memory as they were.
TEST_F(LanguageSwitchTest, AnImportThatCannotBeReadKeepsTheMacros) {
    // Four unreadable inputs: a missing file, a directory, a file whose only section is not
    // Macros, and a Macros section with a negative count.
    std::ofstream(folder_.File("profile.dat")) << "[Config7]\r\nK0=1\r\n";
    std::ofstream(folder_.File("negative.dat")) << "[Macros]\r\nmacroNum=-1\r\n";
    fs::create_directory(folder_.File("folder.dat"));
    const char* const files[] = {"missing.dat", "folder.dat", "profile.dat", "negative.dat"};
    Start("1");
    for (const char* file : files) {
        SCOPED_TRACE(file);
        host_.chosenFile = folder_.File(file);
        controller_->Parts().exchange.ImportMacros();
        EXPECT_EQ(Take(),
                  (std::vector<std::string>{"OPEN DIALOG All Files(*.dat) ", "MESSAGE ZRV_Vantix | The macro file " +
                                                                                 folder_.File(file) + " could not be read."}));
        // Each failure leaves the English macros loaded at start and marks nothing as unsaved.
        EXPECT_EQ(UserMacroNames(controller_->State().macros.table), (std::vector<std::string>{"en one", "en two", "en three"}));
        EXPECT_FALSE(controller_->Parts().editor.HasUnsavedEdits());
    }
    // A cancelled dialog does nothing.
    host_.chosenFile = std::nullopt;
    controller_->Parts().exchange.ImportMacros();
    controller_->Parts().exchange.ExportMacros();
    EXPECT_EQ(Take(), (std::vector<std::string>{"OPEN DIALOG All Files(*.dat) ", "SAVE DIALOG All Files(*.dat) dat"}));
}

TEST_F(LanguageSwitchTest, AFailedExportIsSaidAndLeavesNoFile) {
    Start("0");
    // The folder named missing does not exist, so the save cannot succeed; the message is in
    // Chinese because VER_SEL is 0.
    const std::string path = folder_.File("missing/out.dat");
    host_.chosenFile = path;
    controller_->Parts().exchange.ExportMacros();
    EXPECT_EQ(Take(), (std::vector<std::string>{"SAVE DIALOG All Files(*.dat) dat",
                                                "MESSAGE ZRV_Vantix | 无法将宏保存到 " + path + "。"}));
    // The failed export does not create the folder either.
    EXPECT_FALSE(fs::exists(folder_.File("missing")));
}

}  // namespace
}  // namespace zrv
