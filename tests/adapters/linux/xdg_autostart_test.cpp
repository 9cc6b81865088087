/*
 * Tests the autostart desktop entry: how the executable path is quoted for the Exec line, where
 * the entry lives under a configuration folder, and that it is written, removed and reported. It
 * also checks that failures are returned rather than hidden. The About box tests drive SystemMenu
 * with a recording desktop whose checkbox answer switches the entry in a temporary folder.
 */
#include "adapters/linux/xdg_autostart.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/system_menu.h"
#include "tests/support/files.h"
#include "tests/support/recording_desktop.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

TEST(AutostartTest, ExecQuotesOnlyWhatNeedsIt) {
    struct Case {
        const char* path;
        const char* exec;
    };
    // Quotes appear only when a character needs them, such as a space. A percent sign is doubled
    // even in an unquoted path.
    const Case cases[] = {
        {"/usr/bin/ZRV_Vantix", "/usr/bin/ZRV_Vantix"},
        {"/home/a b/ZRV_Vantix", R"("/home/a b/ZRV_Vantix")"},
        // Inside quotes ", `, $ and \ take a backslash, which the file then doubles.
        {R"(/opt/x"y$z/bin)", R"("/opt/x\\"y\\$z/bin")"},
        {R"(/opt/a\b)", R"("/opt/a\\\\b")"},
        {"/opt/100%/ZRV_Vantix", "/opt/100%%/ZRV_Vantix"},
    };
    for (const Case& c : cases) EXPECT_EQ(DesktopExecArgument(c.path), c.exec) << c.path;
}

TEST(AutostartTest, EntryIsWrittenAndRemoved) {
    test::TempFolder home("zrv_autostart");
    // The entry path is the given folder plus autostart and the entry's file name.
    const std::string path = AutostartPathOf(home.Path().string());
    EXPECT_EQ(path, home.File("autostart/com.norvane.ZRV_Vantix.desktop"));
    EXPECT_FALSE(AutostartEnabled(path));

    ASSERT_TRUE(SetAutostart(path, "/opt/zrv vantix/ZRV_Vantix", true));  // the folder is created
    EXPECT_TRUE(AutostartEnabled(path));
    // The Exec line holds the quoted path followed by --hide.
    EXPECT_EQ(test::ReadFile(path),
              "[Desktop Entry]\nType=Application\nName=ZRV Vantix\nExec=\"/opt/zrv vantix/ZRV_Vantix\" --hide\n"
              "Icon=com.norvane.ZRV_Vantix\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(SetAutostart(path, "/opt/zrv vantix/ZRV_Vantix", false));
    EXPECT_FALSE(fs::exists(path));
    // Switching off an entry that does not exist succeeds.
    EXPECT_TRUE(SetAutostart(path, "/x", false));  // already off
}

TEST(AutostartTest, FailuresAreReturned) {
    test::TempFolder home("zrv_autostart");
    // A plain file named autostart stops the folder from being created, so the write fails.
    std::ofstream(home.Path() / "autostart") << "a file where the folder belongs";
    EXPECT_FALSE(SetAutostart(AutostartPathOf(home.Path().string()), "/x", true));
    EXPECT_FALSE(SetAutostart("", "/x", true));
    EXPECT_FALSE(AutostartEnabled(""));
}

// The About box through the dispatch, with the entry in a temporary configuration folder.
class AboutBoxTest : public testing::Test {
protected:
    void SetUp() override { ui_.language = Language::English; }
    void About() { menu_.OnCommand(SystemCommand::About); }

    test::TempFolder home_{"zrv_about"};
    std::string path_ = AutostartPathOf(home_.Path().string());
    InterfaceState ui_;
    WindowSkin skin_;
    test::RecordingDesktop desktop_;
    // desktop_ serves both desktop roles. The last argument pairs a reader and a writer of the
    // entry at path_, with a fixed executable path.
    SystemMenu menu_{
        ui_,
        skin_,
        desktop_,
        desktop_,
        {},
        {[this] { return AutostartEnabled(path_); }, [this](bool on) { return SetAutostart(path_, "/usr/bin/ZRV_Vantix", on); }}};
};

TEST_F(AboutBoxTest, TheCheckBoxSwitchesTheEntry) {
    // The box shows the entry's state before the answer: [ ] first, [x] on the second and third
    // calls. Unchecking on the third call removes the entry.
    desktop_.aboutChecked = {true};
    About();
    EXPECT_TRUE(fs::exists(path_));
    About();  // shown checked; left so
    EXPECT_TRUE(fs::exists(path_));
    desktop_.aboutChecked = {false};
    About();
    EXPECT_FALSE(fs::exists(path_));
    const std::string box = "ABOUT About ZRV_Vantix | ZRV_Vantix Version 1.0 | ";
    EXPECT_EQ(desktop_.Take(),
              (std::vector<std::string>{box + "[ ] Start in the tray when I log in", box + "[x] Start in the tray when I log in",
                                        box + "[x] Start in the tray when I log in"}));
}

// With no checkbox answer set, nothing is written, not even the autostart folder.
TEST_F(AboutBoxTest, ClosedUnchangedTheFolderIsNotTouched) {
    About();
    EXPECT_FALSE(fs::exists(home_.Path() / "autostart"));
}

TEST_F(AboutBoxTest, AFailedSwitchIsShownInTheInterfaceLanguage) {
    // An empty file in the folder's place makes SetAutostart fail, so a message follows the box.
    std::ofstream(home_.Path() / "autostart") << "";
    ui_.language = Language::Chinese;
    desktop_.aboutChecked = {true};
    About();
    EXPECT_EQ(desktop_.Take(),
              (std::vector<std::string>{"ABOUT About ZRV_Vantix | ZRV_Vantix Version 1.0 | [ ] 登录桌面时在托盘中启动",
                                        "MESSAGE About ZRV_Vantix | 无法更改登录时的自动启动项。"}));
}

}  // namespace
}  // namespace zrv
