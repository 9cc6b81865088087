#include "config/app_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

TEST(AppRulesTest, AProgramIsFoundByAnyOfItsNamesWithoutRegardToCase) {
    const AppRules rules{{{"steam_app_1172470", 2}, {"CS2", 3}, {"org.mozilla.firefox", 4}, {"Navigator", 5}}, false};
    struct Case {
        const char* name;
        ActiveProgram program;
        int profile;  // 0: no rule
    };
    const Case cases[] = {
        {"executable", {"cs2", "", "", "", false}, 3},
        {"X11 instance", {"", "steam_app_1172470", "", "", false}, 2},
        {"X11 class, other case", {"", "", "Steam_App_1172470", "", false}, 2},
        {"Wayland app id", {"", "", "", "ORG.MOZILLA.FIREFOX", false}, 4},
        {"the first rule that matches any name", {"firefox-esr", "navigator", "firefox", "", false}, 5},
        {"a prefix is no match", {"cs", "cs22", "", "", false}, 0},
        {"no names at all", {}, 0},
        {"our own window", {"cs2", "", "", "", true}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AppRule> rule = RuleFor(rules, c.program);
        EXPECT_EQ(rule ? rule->profile : 0, c.profile);
    }
    AppRules paused = rules;
    paused.paused = true;
    EXPECT_EQ(RuleFor(paused, {"cs2", "", "", "", false}), std::nullopt);
}

TEST(AppRulesTest, RulesAreAddedChangedAndRemovedByName) {
    AppRules rules;
    rules = *WithRule(rules, "cs2", 3);
    rules = *WithRule(rules, "firefox", 1);
    rules = *WithRule(rules, "CS2", 5);  // the same program: its profile changes, its place stays
    EXPECT_EQ(rules.rules, (std::vector<AppRule>{{"cs2", 5}, {"firefox", 1}}));
    rules = *WithRule(rules, "Cs2", 0);
    EXPECT_EQ(rules.rules, (std::vector<AppRule>{{"firefox", 1}}));

    struct Case {
        const char* name;
        int profile;
    };
    const Case refused[] = {{"", 1},          {"a=b", 1},     {"[Init]", 1},   {" cs2", 1},
                            {"tab\there", 1}, {"firefox", 6}, {"firefox", -1}, {"nothing-here", 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.profile));
        EXPECT_FALSE(WithRule(rules, c.name, c.profile));
    }
    EXPECT_FALSE(WithRule(rules, std::string(256, 'a'), 1));
    EXPECT_TRUE(WithRule(rules, std::string(255, 'a'), 1));
}

TEST(AppRulesTest, TheFileReadsBackAsWrittenAndADamagedOneIsRefused) {
    test::TempFolder folder{"zrv_rules"};
    const std::string path = (folder.Path() / "app-profiles.ini").string();
    Expected<AppRules> none = ReadAppRules(path);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, AppRules{});

    const AppRules rules{{{"steam_app_1172470", 2}, {"游戏.exe", 3}}, true};
    ASSERT_TRUE(WriteAppRules(path, rules));
    EXPECT_EQ(test::ReadFile(path), "[AppProfiles]\nPaused=1\nsteam_app_1172470=2\n游戏.exe=3\n");
    Expected<AppRules> read = ReadAppRules(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rules);

    // Hand edits: blanks, Windows line ends, comments; a name twice keeps its last profile.
    Expected<AppRules> edited = ParseAppRules("; mine\r\n[AppProfiles]\r\n  cs2 = 4 \r\nPaused=0\r\nCS2=1\r\n");
    ASSERT_TRUE(edited);
    EXPECT_EQ(*edited, (AppRules{{{"cs2", 1}}, false}));

    for (const char* damaged : {"cs2=3\n", "[AppProfiles]\ncs2\n", "[AppProfiles]\ncs2=9\n", "[AppProfiles]\ncs2=3x\n",
                                "[AppProfiles]\nPaused=2\n", "[Other]\ncs2=3\n", "\x01\x02\x03"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ParseAppRules(damaged));
    }
    std::filesystem::remove(path);
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ReadAppRules(path));
}

TEST(AppRulesTest, ANewRuleIsNamedByTheProgramsMostSpecificName) {
    struct Case {
        ActiveProgram program;
        const char* name;
    };
    const Case cases[] = {
        {{"firefox-esr", "Navigator", "firefox", "org.mozilla.firefox", false}, "org.mozilla.firefox"},
        {{"firefox-esr", "Navigator", "firefox", "", false}, "firefox"},
        {{"cs2", "", "", "", false}, "cs2"},
        {{"", "steam_app_1172470", "", "", false}, "steam_app_1172470"},
        {{"cs2", "cs2", "cs2", "", true}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RuleNameOf(c.program), c.name) << c.name;
}

// A change starts from the file as it is now (another start may have edited it) and a
// refused change or a damaged file leaves it as it is.
TEST(AppRulesTest, AChangeOfTheFileStartsFromItAndARefusalWritesNothing) {
    test::TempFolder folder{"zrv_rules"};
    const std::string path = (folder.Path() / "app-profiles.ini").string();
    test::WriteFile(path, "[AppProfiles]\nPaused=0\ncs2=3\n");
    const auto pause = [](AppRules rules) -> Expected<AppRules> {
        rules.paused = true;
        return rules;
    };
    Expected<AppRules> paused = ChangeAppRulesFile(path, pause);
    ASSERT_TRUE(paused);
    EXPECT_EQ(*paused, (AppRules{{{"cs2", 3}}, true}));
    EXPECT_EQ(test::ReadFile(path), "[AppProfiles]\nPaused=1\ncs2=3\n");

    EXPECT_FALSE(ChangeAppRulesFile(path, [](AppRules) -> Expected<AppRules> { return MakeError("no"); }));
    EXPECT_FALSE(EditAppRulesFile(path, "a=b", 1));
    EXPECT_EQ(test::ReadFile(path), "[AppProfiles]\nPaused=1\ncs2=3\n");

    test::WriteFile(path, "cs2=3\n");
    EXPECT_FALSE(ChangeAppRulesFile(path, pause));
    EXPECT_EQ(test::ReadFile(path), "cs2=3\n");
}

}  // namespace
}  // namespace zrv
