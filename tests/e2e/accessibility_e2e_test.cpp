// The simulated program's window through the accessibility bus, as a screen reader walks it:
// a private X server, session bus and accessibility bus, and pyatspi on the other side. Against
// the Windows program (ZRV_WINDOWS_BIN) the same walk goes through MSAA, by a small Windows
// client in the program's Wine session, with the same words.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"
#include "program_folder.h"
#include "session_bus.h"
#include "tests/support/factory_trace.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"
#include "x_session.h"

namespace zrv::e2e {
namespace {

const std::string kLauncher = "/usr/libexec/at-spi-bus-launcher";
const std::string kPython = "/usr/bin/python3";
const std::string kProgram = "ZRV_Vantix-sim";

std::string Helper() { return zrv::test::SourceDir() + "/tests/e2e/helper/atspi_elements.py"; }

bool HasPyatspi() {
    ChildProcess probe(kPython, {"-c", "import pyatspi"}, EnvironmentWith({}), "/");
    return probe.WaitForExit(kTimeout) == 0;
}

// The accessibility bus of the test's own, on its session bus; its socket in a folder of its own.
class PrivateAccessibilityBus {
public:
    explicit PrivateAccessibilityBus(const std::string& sessionBus)
        : launcher_(kLauncher, {"--launch-immediately"},
                    EnvironmentWith({sessionBus, "XDG_RUNTIME_DIR=" + runtime_.Path().string()}), "/") {}
    ~PrivateAccessibilityBus() {
        // A term lets the launcher take its bus daemon with it.
        launcher_.Signal(SIGTERM);
        launcher_.WaitForExit(kTimeout);
    }

private:
    test::TempFolder runtime_{"zrv_a11y"};
    ChildProcess launcher_;
};

struct Element {
    std::string role;
    std::string name;
    std::string states;
};

class AccessibilityE2eTest : public testing::Test {
protected:
    void SetUp() override {
        if (!WindowsBin().empty()) {
            if (const auto missing = MissingDesktopTool()) GTEST_SKIP() << *missing;
        } else {
            if (const auto missing = MissingDesktopTool({"/usr/bin/Xvfb", "/usr/bin/dbus-daemon", kLauncher, kPython}))
                GTEST_SKIP() << *missing;
            if (!HasPyatspi()) GTEST_SKIP() << "python3-pyatspi missing: install it (scripts/deps.sh) to run this test";
            ASSERT_TRUE(bus_.Started()) << "dbus-daemon did not start";
            a11y_ = std::make_unique<PrivateAccessibilityBus>(bus_.Variable());
        }
        folder_.WriteConfig(test::kEnglishFactoryConfig);
        program_ = folder_.Start(
            {}, {"QT_QPA_PLATFORM=xcb", x_.DisplayVariable(), bus_.Variable(), "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1"});
        ASSERT_TRUE(program_->WaitForLine("TRAY ADD Halvex Gaming Mouse", kTimeout));
    }
    void TearDown() override {
        if (program_) {
            program_->CloseInput();
            EXPECT_EQ(program_->WaitForExit(kTimeout), 0);
        }
    }

    // Runs the helper; its lines, or nullopt when it failed.
    std::optional<std::vector<std::string>> Helper(const std::vector<std::string>& args) {
        if (const std::string windows = WindowsBin(); !windows.empty()) {
            // The Windows client finds the window by its title, in the program's Wine session.
            std::vector<std::string> all = {windows + "/zrv_msaa_client.exe", title_};
            all.insert(all.end(), args.begin(), args.end());
            ChildProcess client("/usr/bin/wine", all, EnvironmentWith(folder_.WineEnvironment()), "/");
            if (client.WaitForExit(kTimeout) != 0) return std::nullopt;
            return client.Lines();
        }
        std::vector<std::string> all = {e2e::Helper(), kProgram};
        all.insert(all.end(), args.begin(), args.end());
        ChildProcess helper(kPython, all, EnvironmentWith({bus_.Variable(), x_.DisplayVariable()}), "/");
        if (helper.WaitForExit(kTimeout) != 0) return std::nullopt;
        return helper.Lines();
    }
    std::vector<Element> Elements() {
        std::vector<Element> elements;
        for (const std::string& line : Helper({"list"}).value_or(std::vector<std::string>{})) {
            const size_t a = line.find('\t');
            const size_t b = line.find('\t', a + 1);
            if (a == std::string::npos || b == std::string::npos) continue;
            elements.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
        }
        return elements;
    }
    // The tree once the tab of the page shows as the page shown.
    std::vector<Element> ElementsOnPage(const std::string& tab) {
        std::vector<Element> elements;
        WaitUntil([&] {
            elements = Elements();
            return std::any_of(elements.begin(), elements.end(), [&](const Element& e) {
                return e.role == "tab" && e.name == tab && e.states.find("checked") != std::string::npos;
            });
        });
        return elements;
    }
    bool Press(const std::string& name) { return Helper({"press", name}).has_value(); }

    PrivateXServer x_;
    PrivateSessionBus bus_;
    std::unique_ptr<PrivateAccessibilityBus> a11y_;
    ProgramFolder folder_{"ZRV_Vantix-sim", true};
    std::unique_ptr<ChildProcess> program_;
    std::string title_ = "Halvex Gaming Mouse";  // the window's, in the interface language
};

bool Has(const std::vector<Element>& elements, const std::string& role, const std::string& name, const std::string& states = "") {
    return std::any_of(elements.begin(), elements.end(), [&](const Element& e) {
        return e.role == role && e.name == name && (states.empty() || e.states.find(states) != std::string::npos);
    });
}

TEST_F(AccessibilityE2eTest, EveryPageOfBothLanguagesIsNamedAndApplyPressesThroughTheBus) {
    // Apply, pressed as a screen reader presses it, sends what a click sends.
    ASSERT_TRUE(WaitUntil([&] { return Has(Elements(), "button", "Apply"); })) << "no Apply on the accessibility bus";
    ASSERT_TRUE(Press("Apply"));
    std::vector<std::string> expected = test::kFactoryApply;
    expected.push_back("TRAY ADD Halvex Gaming Mouse");
    expected.insert(expected.end(), test::kFactoryApply.begin(), test::kFactoryApply.end());
    ASSERT_TRUE(program_->WaitForLines([&](const auto& lines) { return lines.size() >= expected.size(); }, kTimeout));
    EXPECT_EQ(program_->Lines(), expected);

    // Tab follows the focus to the same element, as the tree tells, and Space sends the same.
    const auto window = x_.WaitForWindow("Halvex Gaming Mouse");
    ASSERT_TRUE(window);
    x_.Xdotool({"windowfocus", "--sync", *window});
    bool onApply = false;
    for (int tabs = 0; tabs < 40 && !onApply; ++tabs) {
        x_.Xdotool({"key", "Tab"});
        onApply = WaitUntil([&] { return Has(Elements(), "button", "Apply", "focused"); }, std::chrono::seconds(1));
    }
    ASSERT_TRUE(onApply) << "Tab never reached Apply";
    x_.Xdotool({"key", "space"});
    expected.insert(expected.end(), test::kFactoryApply.begin(), test::kFactoryApply.end());
    ASSERT_TRUE(program_->WaitForLines([&](const auto& lines) { return lines.size() >= expected.size(); }, kTimeout));
    EXPECT_EQ(program_->Lines(), expected);

    struct Page {
        std::string tab;
        size_t count;
        std::vector<Element> present;  // role, name and a state it shows
    };
    struct Language {
        std::string switchTo;  // the language element pressed first; empty: the one at start
        std::vector<Page> pages;
    };
    const Language languages[] = {
        {"",
         {{"ADVANCED",
           50,
           {{"button", "Record", ""}, {"radio", "Pointer speed 5", "checked"}, {"slider", "Auto-fire interval: 50ms", ""}}},
          {"LIGHTING", 23, {{"radio", "Slow cycle", "checked"}, {"radio", "EN", "checked"}}},
          {"MAIN",
           83,
           {{"radio", "Level 2: 1600 DPI", "checked"},
            {"check", "Level 4 on", "checked"},
            {"button", "1 Left: Left Click", ""}}}}},
        {"中文",
         {{"高级设置", 50, {{"button", "录制", ""}, {"radio", "指针速度 5", "checked"}}},
          {"灯光设置", 23, {{"radio", "慢速循环", "checked"}, {"radio", "中文", "checked"}}},
          {"主页", 83, {{"radio", "档位 2: 1600 DPI", "checked"}, {"button", "应用", ""}, {"radio", "配置 1", "checked"}}}}},
    };
    for (const Language& language : languages) {
        if (!language.switchTo.empty()) {
            ASSERT_TRUE(Press(language.switchTo));
            title_ = "Norvane.电竞游戏鼠标";
        }
        for (const Page& page : language.pages) {
            SCOPED_TRACE(page.tab);
            ASSERT_TRUE(Press(page.tab));
            const std::vector<Element> elements = ElementsOnPage(page.tab);
            EXPECT_EQ(elements.size(), page.count);
            for (const Element& e : elements) EXPECT_FALSE(e.name.empty()) << e.role;
            for (const Element& e : page.present) EXPECT_TRUE(Has(elements, e.role, e.name, e.states)) << e.role << " " << e.name;
        }
    }
}

}  // namespace
}  // namespace zrv::e2e
