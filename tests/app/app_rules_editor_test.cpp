/*
 * Tests the rules editor. Every edit goes through a change callback to the rules file, and the
 * rows and seen-program list follow it. Refusals arrive in the interface language and change
 * nothing, and picking a window names its program on the window thread. AppRulesEditorTest builds
 * each editor from the file as it stands and counts every write it asks for. AnsweredPicker and
 * QueuedWindowThread let the test decide when a pick answers and when posted work runs.
 * RecentPrograms is checked for order, case-folded duplicates and its bound.
 */
#include "app/app_rules_editor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "app/recent_programs.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

class AppRulesEditorTest : public testing::Test {
protected:
    // Reads the rules from path_ on each call, so a new editor sees earlier writes; the refusal
    // test calls it with no file present.
    AppRulesEditor Editor(Language language, std::vector<std::string> seen = {}) {
        return AppRulesEditor({language, *ReadAppRules(path_), std::move(seen), ActiveWindowFollow::Followed, path_,
                               [this](const AppRulesChange& change) {
                                   // Counts every change handed to the file, so tests can show
                                   // that no-op edits and refusals never reach it.
                                   ++changes_;
                                   return ChangeAppRulesFile(path_, change);
                               }});
    }

    test::TempFolder folder_{"zrv_rules_editor"};
    std::string path_ = (folder_.Path() / "app-profiles.ini").string();
    int changes_ = 0;
};

TEST_F(AppRulesEditorTest, EveryChangeIsWrittenAndTheRowsFollowIt) {
    test::WriteFile(path_, "[AppProfiles]\nPaused=0\ncs2=3\n");
    // CS2 is left out of the seen list because cs2 already has a rule, so that comparison ignores
    // case.
    AppRulesEditor editor = Editor(Language::English, {"gedit", "CS2", "firefox"});
    EXPECT_EQ(editor.Rows(), (std::vector<AppRuleRow>{{"cs2", 3}}));
    EXPECT_EQ(editor.SeenPrograms(), (std::vector<std::string>{"gedit", "firefox"}));  // cs2 has a rule

    ASSERT_TRUE(editor.Add("gedit", 2));
    ASSERT_TRUE(editor.SetProfile(0, 1));
    ASSERT_TRUE(editor.SetPaused(true));
    // Three writes produce this file: the flag stays under [AppProfiles] and the rules move into
    // their own [Rules] section. gedit leaves the seen list once it has a rule.
    EXPECT_EQ(test::ReadFile(path_), "[AppProfiles]\nPaused=1\n\n[Rules]\ncs2=1\ngedit=2\n");
    EXPECT_EQ(editor.SeenPrograms(), std::vector<std::string>{"firefox"});

    // Nothing to change writes nothing.
    ASSERT_TRUE(editor.SetProfile(1, 2));
    ASSERT_TRUE(editor.SetPaused(true));
    // Still 3: row 1 already has profile 2 and Paused is already true, so neither call reaches the
    // callback.
    EXPECT_EQ(changes_, 3);

    ASSERT_TRUE(editor.Remove(0));
    EXPECT_EQ(editor.Rows(), (std::vector<AppRuleRow>{{"gedit", 2}}));
    EXPECT_EQ(test::ReadFile(path_), "[AppProfiles]\nPaused=1\n\n[Rules]\ngedit=2\n");
    // Each refusal leaves the file as it was: index 1 is past the single remaining row, and
    // profiles 6 and 0 are refused while 1 to 3 were accepted above.
    EXPECT_FALSE(editor.Remove(1));
    EXPECT_FALSE(editor.SetProfile(1, 3));
    EXPECT_FALSE(editor.SetProfile(0, 6));
    EXPECT_FALSE(editor.Add("firefox", 0));
    EXPECT_EQ(test::ReadFile(path_), "[AppProfiles]\nPaused=1\n\n[Rules]\ngedit=2\n");
}

// A wrong name and a file that cannot be written are said in the interface language, and the
// rows stay as they were.
TEST_F(AppRulesEditorTest, RefusalsAreInTheInterfaceLanguageAndChangeNothing) {
    struct Case {
        Language language;
        const char* badName;
        const char* unwritableBefore;  // the file's path goes between
        const char* unwritableAfter;
    };
    const Case cases[] = {
        {Language::English, "A program name is 1 to 255 bytes long and holds no control characters.", "The rules file ",
         " could not be written."},
        {Language::Chinese, "程序名须为 1 到 255 个字节，且不能包含控制字符。", "无法写入规则文件 ", "。"},
    };
    for (const Case& c : cases) {
        // Removing the file, or the folder left by the previous case, starts each language from no
        // rules.
        std::filesystem::remove_all(path_);
        AppRulesEditor editor = Editor(c.language);
        // An empty name, 256 bytes, and a tab each break the rule the message states.
        for (const std::string& name : {std::string(), std::string(256, 'x'), std::string("tab\there")}) {
            const Status refused = editor.Add(name, 1);
            ASSERT_FALSE(refused) << name;
            EXPECT_EQ(refused.error().what, c.badName);
        }
        // The name is valid, so only the write can fail here.
        std::filesystem::create_directory(path_);  // a folder where the file belongs
        const Status unwritable = editor.Add("cs2", 1);
        ASSERT_FALSE(unwritable);
        EXPECT_EQ(unwritable.error().what, c.unwritableBefore + path_ + c.unwritableAfter);
        EXPECT_TRUE(editor.Rows().empty());
        // Only the unwritable Add reached the callback; bad names are refused before any write.
        EXPECT_EQ(changes_, 1);
        changes_ = 0;
    }
}

// A picker the test answers, and a window thread that runs what is posted when the test says.
class AnsweredPicker : public WindowPicker {
public:
    // Refuses when told to, as a picker does when the pointer is held; otherwise keeps the
    // callback until Answer or Cancel.
    bool Pick(Done done) override {
        if (refuses) return false;
        done_ = std::move(done);
        return true;
    }
    void Cancel() override {
        ++cancels;
        done_ = nullptr;
    }
    void Answer(const std::optional<ActiveProgram>& program) {
        // Clears done_ before the call, so a second Answer without a new Pick fails the assertion.
        Done done = std::exchange(done_, nullptr);
        ASSERT_TRUE(done) << "no pick is running";
        done(program);
    }
    bool refuses = false;
    int cancels = 0;

private:
    Done done_;
};

class QueuedWindowThread : public UiThread {
public:
    void RequestRepaint() override {}
    // Queues instead of running, so the test can show nothing arrived before RunPosted.
    void PostToWindowThread(std::function<void()> fn) override { posted_.push_back(std::move(fn)); }
    // Runs delayed work at once; the delay is ignored.
    void PostToWindowThreadAfter(std::chrono::milliseconds /*delay*/, std::function<void()> fn) override { fn(); }
    void RunPosted() {
        // Swapping the queue out first means work posted while running waits for the next
        // RunPosted.
        for (auto& fn : std::exchange(posted_, {})) fn();
    }

private:
    std::vector<std::function<void()>> posted_;
};

// The clicked window's program comes to the window thread by the name a new rule takes.
TEST_F(AppRulesEditorTest, ThePickedWindowNamesItsProgramOnTheWindowThread) {
    struct Case {
        const char* what;
        std::optional<ActiveProgram> clicked;
        const char* name;
    };
    // The name is the third field when set, otherwise the executable; this program's own window or
    // a cancelled pick yields an empty name, which is still delivered.
    const Case cases[] = {
        {"a framed X client", ActiveProgram{"zrv_x_client", "steam_app_1172470", "Steam_App_1172470", "", false},
         "Steam_App_1172470"},
        {"a window with only its executable", ActiveProgram{"cs2", "", "", "", false}, "cs2"},
        {"our own window", ActiveProgram{"ZRV_Vantix", "ZRV_Vantix", "com.norvane.ZRV_Vantix", "", true}, ""},
        {"a cancelled pick", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        AnsweredPicker picker;
        QueuedWindowThread ui;
        AppRulesEditor editor = Editor(Language::English);
        editor.SetWindowPicker(&picker, ui);
        ASSERT_TRUE(editor.CanPickWindow());
        std::vector<std::string> picked;
        ASSERT_TRUE(editor.PickWindow([&picked](const std::string& name) { picked.push_back(name); }));
        picker.Answer(c.clicked);
        // Answer ran the picker's callback synchronously, yet nothing reached picked: the editor
        // posts the name to the window thread.
        EXPECT_TRUE(picked.empty()) << c.what << ": answered off the window thread";
        ui.RunPosted();
        EXPECT_EQ(picked, std::vector<std::string>{c.name}) << c.what;
    }
    EXPECT_EQ(changes_, 0);  // a pick only names; Add makes the rule
}

TEST_F(AppRulesEditorTest, APickThatCannotStartOrEndsEarlyAnswersNothing) {
    std::vector<std::string> picked;
    const auto record = [&picked](const std::string& name) { picked.push_back(name); };
    AnsweredPicker picker;
    QueuedWindowThread ui;
    {
        AppRulesEditor withoutPicker = Editor(Language::Chinese);
        EXPECT_FALSE(withoutPicker.CanPickWindow());
        const Status refused = withoutPicker.PickWindow(record);
        ASSERT_FALSE(refused);
        // Without SetWindowPicker, PickWindow refuses with the held-pointer message in the
        // editor's language.
        EXPECT_EQ(refused.error().what, "另一个程序占用着鼠标指针：请输入程序名。");

        AppRulesEditor editor = Editor(Language::English);
        editor.SetWindowPicker(&picker, ui);
        picker.refuses = true;
        const Status held = editor.PickWindow(record);
        ASSERT_FALSE(held);
        EXPECT_EQ(held.error().what, "Another program holds the pointer: type the program's name instead.");
        picker.refuses = false;

        // The answer is on its way when the dialog gives up the pick: it is dropped.
        ASSERT_TRUE(editor.PickWindow(record));
        picker.Answer(ActiveProgram{"gedit", "", "", "", false});
        // The name is already queued on the window thread; CancelPick must make that queued work
        // drop it.
        editor.CancelPick();
        ui.RunPosted();
        EXPECT_TRUE(picked.empty());

        // A pick still running when the editor goes is cancelled with it.
        ASSERT_TRUE(editor.PickWindow(record));
        // Resets so only the cancel from the editor's destruction is counted.
        picker.cancels = 0;
    }
    // Leaving the block destroyed the editor while a pick ran, and that cancelled it exactly once.
    EXPECT_EQ(picker.cancels, 1);
    ui.RunPosted();
    EXPECT_TRUE(picked.empty());
}

// Names come from the third field or the executable. This program's own window and a nameless one
// are skipped, and CS2 replaces cs2 at the front. After 20 more, p19 down to p10 remain, ten
// names, the kKept bound.
TEST(RecentProgramsTest, NewestFirstEachNameOnceAndOnlyAFew) {
    RecentPrograms recent;
    recent.Saw({"cs2", "", "", "", false});
    recent.Saw({"", "Navigator", "firefox", "", false});
    recent.Saw({"", "", "", "", true});  // our own window
    recent.Saw({});                      // a window without a name
    recent.Saw({"CS2", "", "", "", false});
    EXPECT_EQ(recent.Names(), (std::vector<std::string>{"CS2", "firefox"}));
    for (int i = 0; i < 20; ++i) recent.Saw({"p" + std::to_string(i), "", "", "", false});
    ASSERT_EQ(recent.Names().size(), RecentPrograms::kKept);
    EXPECT_EQ(recent.Names().front(), "p19");
    EXPECT_EQ(recent.Names().back(), "p10");
}

}  // namespace
}  // namespace zrv
