/*
 * Tests the skin loader. SplitSkinValue cuts one ini value into seven fields, and ReadSkinEntry
 * reads one numbered key of a section, reporting failures through SkinLoadActions. LoadSkinLayout
 * fills every table of a SkinLayout from the four ini files of one language subfolder. Recorder
 * collects the messages and exit requests those actions produce, and SkinFolder gives each test
 * its own temporary folder.
 */
#include "skin/skin_layout.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Collects what a load reports. Actions returns a message callback and an exit callback that both
// capture this, so the Recorder must outlive every use of the actions it hands out.
struct Recorder {
    std::vector<std::string> messages;
    // Times the exit callback ran; the missing-file cases expect exactly one.
    int exits = 0;
    SkinLoadActions Actions() {
        return {[this](std::string_view m) { messages.emplace_back(m); }, [this] { ++exits; }};
    }
};

// A skin folder of the test's own, with both language subfolders.
class SkinFolder {
public:
    SkinFolder() {
        fs::create_directories(folder_.Path() / "INI_CN");
        fs::create_directories(folder_.Path() / "INI_EN");
    }
    std::string Str() const { return folder_.Path().string(); }
    // rel is relative to the folder and no directories are made, so its parent must already exist;
    // binary mode keeps each newline as a single byte.
    void Write(const std::string& rel, const std::string& text) const {
        std::ofstream(folder_.Path() / rel, std::ios::binary) << text;
    }

private:
    test::TempFolder folder_{"zrv_skin"};
};

TEST(SplitSkinValue, FieldsAndCommas) {
    struct Case {
        std::string value;
        SkinFields fields;
        bool tooMany;
    };
    // The fields are a name, four numbers, a label that counts only when a comma closes it, and
    // the rest. In "n,1,2,3,4,Say, hi,x," the label closes at the sixth comma, so the tail "
    // hi,x," holds more commas and tooMany is true. In the last case "tail" holds no comma, so
    // tooMany stays false.
    const Case cases[] = {
        {"prof1,214,60,52,18,Profile 1,", {"prof1", "214", "60", "52", "18", "Profile 1", ""}, false},
        {"n,10,20,30,40,Go,", {"n", "10", "20", "30", "40", "Go", ""}, false},
        // No closing comma: the label is not closed and reads as empty.
        {"n,10,20,30,40,Go", {"n", "10", "20", "30", "40", "", ""}, false},
        {"Left Click", {"Left Click", "", "", "", "", "", ""}, false},
        {"a,b", {"a", "", "", "", "", "", ""}, false},
        {"", {"", "", "", "", "", "", ""}, false},
        {"n,1,2,3,4,Say, hi,x,", {"n", "1", "2", "3", "4", "Say", " hi,x,"}, true},
        {"n,1,2,3,4, two  words ,tail", {"n", "1", "2", "3", "4", " two  words ", "tail"}, false},
    };
    for (const auto& c : cases) {
        // Starting at the opposite of the expected value shows that SplitSkinValue sets the flag
        // either way, not merely leaves it alone.
        bool tooMany = !c.tooMany;
        EXPECT_EQ(SplitSkinValue(c.value, tooMany), c.fields) << c.value;
        EXPECT_EQ(tooMany, c.tooMany) << c.value;
    }
}

TEST(ReadSkinEntry, MissingFileReportsOnceAndGivesNothing) {
    SkinFolder dir;
    Recorder r;
    auto actions = r.Actions();
    EXPECT_FALSE(ReadSkinEntry(dir.Str() + "/INI_CN/none.ini", "BUTTONPOS", 0, Language::Chinese, actions));
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "找不到配置文件");
    EXPECT_EQ(r.exits, 1);
}

TEST(ReadSkinEntry, OverlongPathCountsAsMissing) {
    SkinFolder dir;
    // An existing file reached through a path of 260 characters or more.
    std::string longPath = dir.Str();
    while (longPath.size() < 262) longPath += "/.";
    longPath += "/x.ini";
    dir.Write("x.ini", "[BUTTONPOS]\n0=a,1,2,3,4,A,\n");
    // The file really is there, so the failure below comes from the path length alone.
    ASSERT_TRUE(fs::exists(longPath));
    Recorder r;
    EXPECT_FALSE(ReadSkinEntry(longPath, "BUTTONPOS", 0, Language::Chinese, r.Actions()));
    EXPECT_EQ(r.exits, 1);
}

TEST(ReadSkinEntry, TooManyCommasWarnsButKeepsTheEntry) {
    SkinFolder dir;
    // Key 5 has spaces around '=' and trailing spaces after its surplus fields.
    dir.Write("a.ini", "[BUTTONPOS]\n5 = n,1,2,3,4,Go,x,y  \n6=n,1,2,3,4,Ok,\n");
    Recorder r;
    // The section is asked for in lower case and is still found.
    auto f = ReadSkinEntry(dir.Str() + "/a.ini", "buttonpos", 5, Language::Chinese, r.Actions());
    ASSERT_TRUE(f);
    EXPECT_EQ((*f)[5], "Go");
    // The surplus "x,y" comes back without its trailing spaces.
    EXPECT_EQ((*f)[6], "x,y");
    // Too many commas gives a message but no exit request.
    EXPECT_EQ(r.messages, std::vector<std::string>{"加载ini错误！"});
    EXPECT_EQ(r.exits, 0);
    ASSERT_TRUE(ReadSkinEntry(dir.Str() + "/a.ini", "BUTTONPOS", 6, Language::Chinese, r.Actions()));
    // A well-formed entry adds no further message.
    EXPECT_EQ(r.messages.size(), 1u);
}

TEST(ReadSkinEntry, ValueIsCutAt259CharactersBeforeSplitting) {
    SkinFolder dir;
    // The label closes at character 260, one past the cut, so it stays open and empty.
    const std::string head = "n,1,2,3,4,";
    // The label holds 249 characters, so key 0's value is 10 + 249 + 1 = 260 characters. Key 1 has
    // one L fewer, so its closing comma is character 259 and survives the cut.
    const std::string label(259 - head.size(), 'L');
    dir.Write("a.ini", "[BUTTONPOS]\n0=" + head + label + ",\n1=" + head + label.substr(1) + ",\n");
    Recorder r;
    auto cut = ReadSkinEntry(dir.Str() + "/a.ini", "BUTTONPOS", 0, Language::Chinese, r.Actions());
    ASSERT_TRUE(cut);
    // The earlier fields are untouched by the cut.
    EXPECT_EQ((*cut)[4], "4");
    EXPECT_EQ((*cut)[5], "");
    auto whole = ReadSkinEntry(dir.Str() + "/a.ini", "BUTTONPOS", 1, Language::Chinese, r.Actions());
    ASSERT_TRUE(whole);
    EXPECT_EQ((*whole)[5], label.substr(1));
}

// Writes the four ini files of one language: suffix picks the file names, and tag prefixes labels
// so a test can tell which language a value came from. EDIT and MACRODISPLAY entries hold a name
// followed by x, y, width, height; FUN_STRING values are whole strings, not split at commas.
void WriteSkin(const SkinFolder& dir, const std::string& sub, const std::string& suffix, const std::string& tag) {
    dir.Write(sub + "/skin_main" + suffix + ".ini", "[BUTTONPOS]\n0=save,10,20,30,40," + tag +
                                                        "保存,\n123=last,1,2,3,4,End,\n"
                                                        "[FUN_STRING]\n1=" +
                                                        tag + "Left Click\n54=Last\n");
    dir.Write(sub + "/skin_color" + suffix + ".ini", "[BUTTONPOS]\n12=c,5,6,7,8," + tag + "C,\n");
    dir.Write(sub + "/skin_advance" + suffix + ".ini", "[BUTTONPOS]\n51=a,1,1,1,1," + tag +
                                                           "A,\n"
                                                           "[EDIT]\n3=r,100,200,50,20,\n4=n,10,20,30,40,\n"
                                                           "[MACRODISPLAY]\n1=m,1,2,3,4,\n2=e,-5,6,7,8,\n");
    dir.Write(sub + "/LBWarning" + suffix + ".ini", "[BUTTONPOS]\n2=msg,1,2,300,20," + tag + "Sure?,\n");
}

TEST(LoadSkinLayout, FillsEveryTableOfTheLanguage) {
    SkinFolder dir;
    WriteSkin(dir, "INI_CN", "", "cn");
    WriteSkin(dir, "INI_EN", "_en", "en");
    Recorder r;
    SkinLayout layout;
    ASSERT_TRUE(LoadSkinLayout(dir.Str(), LanguageFromStored(2), layout, r.Actions()));  // any nonzero value is English
    EXPECT_TRUE(r.messages.empty());
    EXPECT_EQ(layout.MainButtons[0], (SkinButton{10, 20, 30, 40, "en保存"}));
    EXPECT_EQ(layout.MainButtons[123], (SkinButton{1, 2, 3, 4, "End"}));
    // A key absent from the file leaves a default button.
    EXPECT_EQ(layout.MainButtons[1], SkinButton{});
    EXPECT_EQ(layout.FunctionNames[0], "");
    EXPECT_EQ(layout.FunctionNames[1], "enLeft Click");
    EXPECT_EQ(layout.FunctionNames[54], "Last");
    EXPECT_EQ(layout.ColorButtons[12], (SkinButton{5, 6, 7, 8, "enC"}));
    EXPECT_EQ(layout.AdvancedButtons[51].label, "enA");
    EXPECT_EQ(layout.WarningButtons[2], (SkinButton{1, 2, 300, 20, "enSure?"}));
    // The rectangle is x, y, x + width, y + height. For example, EDIT 3 is 100,200,50,20, giving
    // 100,200,150,220, and MACRODISPLAY 2 is -5,6,7,8, giving -5,6,2,14.
    EXPECT_EQ(layout.RepeatBoxRect, (SkinRect{100, 200, 150, 220}));
    EXPECT_EQ(layout.NameBoxRect, (SkinRect{10, 20, 40, 60}));
    EXPECT_EQ(layout.MacroListRect, (SkinRect{1, 2, 4, 6}));
    EXPECT_EQ(layout.EventListRect, (SkinRect{-5, 6, 2, 14}));
}

TEST(LoadSkinLayout, ASwitchLeavesNothingOfTheOtherLanguage) {
    SkinFolder dir;
    WriteSkin(dir, "INI_CN", "", "cn");
    dir.Write("INI_EN/skin_main_en.ini", "[BUTTONPOS]\n5=p,1,1,9,9,P,\n");
    // Empty files load without error, as the empty message list at the end shows.
    dir.Write("INI_EN/skin_color_en.ini", "");
    dir.Write("INI_EN/skin_advance_en.ini", "");
    dir.Write("INI_EN/LBWarning_en.ini", "");
    Recorder r;
    SkinLayout layout;
    ASSERT_TRUE(LoadSkinLayout(dir.Str(), Language::Chinese, layout, r.Actions()));
    ASSERT_EQ(layout.MainButtons[0].label, "cn保存");
    // Loading into the same layout must clear every table first, or the Chinese values below would
    // survive.
    ASSERT_TRUE(LoadSkinLayout(dir.Str(), Language::English, layout, r.Actions()));
    EXPECT_EQ(layout.MainButtons[0], SkinButton{});
    EXPECT_EQ(layout.MainButtons[5].label, "P");
    EXPECT_EQ(layout.FunctionNames[1], "");
    EXPECT_EQ(layout.WarningButtons[2], SkinButton{});
    EXPECT_EQ(layout.EventListRect, SkinRect{});
    EXPECT_TRUE(r.messages.empty());
}

TEST(LoadSkinLayout, MissingFileStopsTheLoadAfterOneMessage) {
    SkinFolder dir;
    WriteSkin(dir, "INI_CN", "", "cn");
    fs::remove(fs::path(dir.Str()) / "INI_CN/skin_advance.ini");
    Recorder r;
    SkinLayout layout;
    // The files are read in turn and the load stops at the first missing one, returning false.
    EXPECT_FALSE(LoadSkinLayout(dir.Str(), Language::Chinese, layout, r.Actions()));
    EXPECT_EQ(r.messages, std::vector<std::string>{"找不到配置文件"});
    EXPECT_EQ(r.exits, 1);
    EXPECT_EQ(layout.ColorButtons[12].label, "cnC");    // read before the missing file
    EXPECT_EQ(layout.WarningButtons[2], SkinButton{});  // never reached
}

}  // namespace
}  // namespace zrv
