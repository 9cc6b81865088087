/*
 * Tests the per-program profile rules: matching the active window's names against a rule list,
 * adding, changing and removing rules with WithRule, and the INI text that holds them, with
 * [AppProfiles] carrying Paused and [Rules] carrying one name=profile line per rule. Names needing
 * it are escaped with backslashes and must read back unchanged. An older layout with rules inside
 * [AppProfiles] still reads and is rewritten in the present layout on the next change.
 * ChangeAppRulesFile and EditAppRulesFile reread the file before each change and write nothing
 * when the change or the file is refused. File tests each use their own temp folder.
 */
#include "config/app_rules.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "config/profile.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

TEST(AppRulesTest, AProgramIsFoundByAnyOfItsNamesWithoutRegardToCase) {
    // AppRules is the ordered rule list followed by the paused flag.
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
    // A name matches a rule only when it is equal to the whole rule name, ignoring case; in the
    // "first rule" case only "navigator" equals a rule name, since "firefox" is just part of the
    // dotted id, so profile 5 wins. A window flagged as the program's own never gets a rule.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<AppRule> rule = RuleFor(rules, c.program);
        EXPECT_EQ(rule ? rule->profile : 0, c.profile);
    }
    AppRules paused = rules;
    paused.paused = true;
    // While paused no rule is found, even for a name that matches.
    EXPECT_EQ(RuleFor(paused, {"cs2", "", "", "", false}), std::nullopt);
}

TEST(AppRulesTest, RulesAreAddedChangedAndRemovedByName) {
    AppRules rules;
    rules = *WithRule(rules, "cs2", 3);
    rules = *WithRule(rules, "firefox", 1);
    rules = *WithRule(rules, "CS2", 5);  // the same program: its profile changes, its place stays
    EXPECT_EQ(rules.rules, (std::vector<AppRule>{{"cs2", 5}, {"firefox", 1}}));
    // Profile 0 removes the rule, with the name matched regardless of case.
    rules = *WithRule(rules, "Cs2", 0);
    EXPECT_EQ(rules.rules, (std::vector<AppRule>{{"firefox", 1}}));

    struct Case {
        const char* name;
        int profile;
    };
    // Only what cannot travel on one line, or is no name, is refused.
    const Case refused[] = {{"", 1},        {"tab\there", 1}, {"line\nend", 1},   {"del\x7f", 1},
                            {"firefox", 6}, {"firefox", -1},  {"nothing-here", 0}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.profile));
        EXPECT_FALSE(WithRule(rules, c.name, c.profile));
    }
    // 255 characters is the longest name accepted.
    EXPECT_FALSE(WithRule(rules, std::string(256, 'a'), 1));
    EXPECT_TRUE(WithRule(rules, std::string(255, 'a'), 1));
}

TEST(AppRulesTest, TheFileReadsBackAsWrittenAndADamagedOneIsRefused) {
    test::TempFolder folder{"zrv_rules"};
    const std::string path = (folder.Path() / "app-profiles.ini").string();
    // A missing file reads as an empty rule set, not as an error.
    Expected<AppRules> none = ReadAppRules(path);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, AppRules{});

    const AppRules rules{{{"steam_app_1172470", 2}, {"游戏.exe", 3}}, true};
    ASSERT_TRUE(WriteAppRules(path, rules));
    // Paused is written as 1, a blank line parts the sections, rules keep their list order, and
    // names outside ASCII are written as they are.
    EXPECT_EQ(test::ReadFile(path), "[AppProfiles]\nPaused=1\n\n[Rules]\nsteam_app_1172470=2\n游戏.exe=3\n");
    Expected<AppRules> read = ReadAppRules(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, rules);

    // Hand edits: blanks, Windows line ends, comments; a name twice keeps its last profile.
    Expected<AppRules> edited =
        ParseAppRules("; mine\r\n[AppProfiles]\r\nPaused = 1\r\n[Rules]\r\n# games\r\n  cs2 = 4 \r\nfirefox=2\r\nCS2=1\r\n");
    ASSERT_TRUE(edited);
    EXPECT_EQ(*edited, (AppRules{{{"cs2", 1}, {"firefox", 2}}, true}));

    // Refused: a rule before any section, a line without '=', a profile out of range or with
    // trailing text, an unknown section, raw bytes, Paused other than 0 or 1, a rule left in
    // [AppProfiles] once [Rules] exists, profile 0, an empty name, a backslash before an ordinary
    // character, an escaped '=' that leaves no separator, and a trailing lone backslash.
    for (const char* damaged :
         {"cs2=3\n", "[AppProfiles]\ncs2\n", "[AppProfiles]\ncs2=9\n", "[AppProfiles]\ncs2=3x\n", "[Other]\ncs2=3\n",
          "\x01\x02\x03", "[AppProfiles]\nPaused=2\n[Rules]\n", "[AppProfiles]\ncs2=3\n[Rules]\n",
          "[AppProfiles]\n[Rules]\ncs2\n", "[AppProfiles]\n[Rules]\ncs2=0\n", "[AppProfiles]\n[Rules]\n=3\n",
          "[AppProfiles]\n[Rules]\nc\\s2=3\n", "[AppProfiles]\n[Rules]\ncs2\\=3\n", "[AppProfiles]\n[Rules]\ncs2\\\n",
          "[AppProfiles]\n[Rules]\n[Other]\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ParseAppRules(damaged));
    }
    std::filesystem::remove(path);
    // A folder where the file should be makes reading fail instead of counting as a missing file.
    std::filesystem::create_directory(path);
    EXPECT_FALSE(ReadAppRules(path));
}

// Every name a rule may hold reads back as written: the file's own words, the INI syntax's
// characters, blanks at either end, other scripts, the longest name.
TEST(AppRulesTest, EveryNameARuleMayHoldReadsBackAsWritten) {
    struct Case {
        std::string name;
        const char* line;  // as the file holds it, before "=profile"; nullptr: not looked at
    };
    // The expected lines show the escaping: a leading '#' or ';', every '[', ']' and '=', spaces
    // at either end and each backslash take a backslash, while '#' and ';' inside a name stay
    // plain.
    const Case cases[] = {
        {"Paused", "Paused"},
        {"#x", "\\#x"},
        {";x", "\\;x"},
        {"x]", "x\\]"},
        {"a[b]", "a\\[b\\]"},
        {"[Rules]", "\\[Rules\\]"},
        {"[AppProfiles]", nullptr},
        {"a=b", "a\\=b"},
        {"a = b", "a \\= b"},
        {" lead", "\\ lead"},
        {"trail ", "trail\\ "},
        {"  both  ", "\\ \\ both\\ \\ "},
        {" ", "\\ "},
        {"back\\slash", "back\\\\slash"},
        {"ends\\", "ends\\\\"},
        {"x#;y", "x#;y"},
        {"=", nullptr},
        {"\\=", nullptr},
        {"游戏.exe", "游戏.exe"},
        {"Counter Strike 2", "Counter Strike 2"},
        {std::string(255, 'n'), nullptr},
        {std::string(85, '\\'), nullptr},
    };
    test::TempFolder folder{"zrv_rules"};
    const std::string path = (folder.Path() / "app-profiles.ini").string();
    AppRules all;
    std::string listing;
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.name + "'");
        // Profiles cycle from 1 up to kUserProfileCount, so the first rule gets 1 and the next 2.
        const int profile = 1 + static_cast<int>(all.rules.size()) % kUserProfileCount;
        ASSERT_TRUE(CheckProgramName(c.name));
        // One by one, as the command line and the window add them.
        Expected<AppRules> added = EditAppRulesFile(path, c.name, profile);
        ASSERT_TRUE(added);
        all.rules.push_back({c.name, profile});
        EXPECT_EQ(*added, all);
        // Cases with nullptr are checked by reading back only; their exact line is not pinned.
        if (c.line) {
            // A newline on both sides makes the search match a whole line, not part of one.
            EXPECT_NE(test::ReadFile(path).find("\n" + std::string(c.line) + "=" + std::to_string(profile) + "\n"),
                      std::string::npos);
        }
        Expected<AppRules> read = ReadAppRules(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, all);
        // The listing gives one "name → profile" line per rule, in file order.
        listing += c.name + " \u2192 " + std::to_string(profile) + "\n";
    }
    EXPECT_EQ(AppRulesListing(*ReadAppRules(path)), listing);
    // Paused stays the file's own: a rule of that name neither pauses nor is lost.
    ASSERT_TRUE(EditAppRulesFile(path, "PAUSED", 5));
    const Expected<AppRules> read = ReadAppRules(path);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->paused);
    EXPECT_EQ(read->rules.front(), (AppRule{"Paused", 5}));
    EXPECT_EQ(read->rules.size(), all.rules.size());
    // Removing every name with profile 0 leaves a file that reads as an empty, unpaused set.
    for (const Case& c : cases) EXPECT_TRUE(EditAppRulesFile(path, c.name, 0)) << c.name;
    EXPECT_EQ(*ReadAppRules(path), AppRules{});
}

// Files written before the rules had a section of their own read as before, and give back
// the rules that writer wrote but read as its own setting or as comments.
TEST(AppRulesTest, AFileOfTheFormerFormatReadsAsBeforeAndIsRewrittenWhole) {
    struct Case {
        const char* text;
        AppRules expected;
    };
    // The first Paused line with 0 or 1 is the setting and any later Paused line is a rule, so
    // "Paused=0" then "Paused=4" gives a rule Paused→4; Paused=2 is no setting and becomes a rule
    // too. A line starting '#' or ';' is a rule only when it reads as name=profile, so "# a = b"
    // stays a comment.
    const Case cases[] = {
        {"[AppProfiles]\nPaused=0\nsteam_app_1172470=2\n", {{{"steam_app_1172470", 2}}, false}},
        {"; mine\r\n[AppProfiles]\r\n  cs2 = 4 \r\nPaused=1\r\nCS2=1\r\n", {{{"cs2", 1}}, true}},
        {"[AppProfiles]\nPaused=0\nPaused=4\n", {{{"Paused", 4}}, false}},
        {"[AppProfiles]\nPaused=0\ncs2=3\nPaused=1\n", {{{"cs2", 3}, {"Paused", 1}}, false}},
        {"[AppProfiles]\nPaused=2\n", {{{"Paused", 2}}, false}},
        {"[AppProfiles]\nPaused=1\n#x=2\n;y=5\nx]=3\na[b]=4\n", {{{"#x", 2}, {";y", 5}, {"x]", 3}, {"a[b]", 4}}, true}},
        {"[AppProfiles]\n# a note\n; cs2 was 3\n# a = b\ncs2=3\n", {{{"cs2", 3}}, false}},
        {"[AppProfiles]\nback\\slash=3\n", {{{"back\\slash", 3}}, false}},
    };
    test::TempFolder folder{"zrv_rules"};
    const std::string path = (folder.Path() / "app-profiles.ini").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::WriteFile(path, c.text);
        Expected<AppRules> read = ReadAppRules(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.expected);
        // The next change writes the present format, every rule kept.
        Expected<AppRules> changed = EditAppRulesFile(path, "gedit", 1);
        ASSERT_TRUE(changed);
        AppRules expected = c.expected;
        expected.rules.push_back({"gedit", 1});
        EXPECT_EQ(*changed, expected);
        EXPECT_EQ(*ReadAppRules(path), expected);
        EXPECT_NE(test::ReadFile(path).find("\n[Rules]\n"), std::string::npos);
    }
    for (const char* damaged :
         {"[AppProfiles]\ncs2\n", "[AppProfiles]\ncs2=0\n", "[AppProfiles]\n[Other]\n", "[AppProfiles]\n=3\n"}) {
        SCOPED_TRACE(damaged);
        EXPECT_FALSE(ParseAppRules(damaged));
    }
}

TEST(AppRulesTest, ANewRuleIsNamedByTheProgramsMostSpecificName) {
    struct Case {
        ActiveProgram program;
        const char* name;
    };
    // A Wayland app id is preferred, then the X11 class, so the first two cases differ only by the
    // id; the program's own window or one with no names gives an empty name.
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
    // The file starts in the older layout, so the change below also rewrites it in the present
    // one.
    test::WriteFile(path, "[AppProfiles]\nPaused=0\ncs2=3\n");
    // The change gets the rules read from the file by value and returns either the new rules or an
    // error that refuses the change.
    const auto pause = [](AppRules rules) -> Expected<AppRules> {
        rules.paused = true;
        return rules;
    };
    Expected<AppRules> paused = ChangeAppRulesFile(path, pause);
    ASSERT_TRUE(paused);
    EXPECT_EQ(*paused, (AppRules{{{"cs2", 3}}, true}));
    const std::string written = "[AppProfiles]\nPaused=1\n\n[Rules]\ncs2=3\n";
    EXPECT_EQ(test::ReadFile(path), written);

    // Both a failing change and a refused name leave the file byte for byte as written.
    EXPECT_FALSE(ChangeAppRulesFile(path, [](AppRules) -> Expected<AppRules> { return MakeError("no"); }));
    EXPECT_FALSE(EditAppRulesFile(path, "tab\there", 1));
    EXPECT_EQ(test::ReadFile(path), written);

    // A damaged file is refused before the change runs and is left untouched.
    test::WriteFile(path, "cs2=3\n");
    EXPECT_FALSE(ChangeAppRulesFile(path, pause));
    EXPECT_EQ(test::ReadFile(path), "cs2=3\n");
}

}  // namespace
}  // namespace zrv
