/*
 * Tests the printing layer that the simulation places between the program and a real desktop.
 * PrintingKeyboardCapture forwards scripted and real keys only while a capture runs. The
 * PrintingDesktop tests write through a SimOutput backed by a temporary file, read back each new
 * line with Printed(), and compare those lines with what a RecordingDesktop behind the layer
 * received. They show which port calls are printed, which are forwarded, how dialog answers come
 * back, and the cases of queued file answers, tray menus, activation tokens and title changes.
 */
#include "sim/printing_desktop.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/recording_desktop.h"

namespace zrv {
namespace {

// The Qt desktop's part: a capture that is granted or refused, and its own keys.
class CapturingDesktop : public test::RecordingDesktop {
public:
    // The sink is stored whether or not the grab is granted, so real keys reach it after Start in
    // both passes of the first test.
    bool Start(std::function<void(CapturedKey)> sink) override {
        sink_ = std::move(sink);
        return grants;
    }
    // Once the sink is cleared, Type drops keys, which is why the real key released after Stop
    // goes unseen.
    void Stop() override { sink_ = nullptr; }
    // Stands in for a key the real desktop captured itself, as opposed to one injected through the
    // printing capture.
    void Type(CapturedKey key) {
        if (sink_) sink_(key);
    }

    // Refused by default; it is read only when Start runs, so tests set it after constructing the
    // host.
    bool grants = false;

private:
    std::function<void(CapturedKey)> sink_;
};

// Formats a key for comparison, e.g. {161, true} gives "161 down".
std::string Text(CapturedKey key) { return std::to_string(key.virtualKey) + (key.down ? " down" : " up"); }

// Keys injected or typed before Start and after Stop must not arrive. The expected list is the
// same for a refused and a granted grab, so the capture runs either way.
TEST(PrintingKeyboardCaptureTest, ScriptedKeysReachOnlyARunningCapture) {
    for (const bool grants : {false, true}) {
        SCOPED_TRACE(grants ? "grab granted" : "grab refused");
        CapturingDesktop real;
        PrintingKeyboardCapture host(real);
        real.grants = grants;
        std::vector<std::string> seen;

        host.InjectKey({65, true});
        // Start passes through the real desktop's answer, which here is the value of grants.
        EXPECT_EQ(host.Start([&](CapturedKey key) { seen.push_back(Text(key)); }), grants);
        host.InjectKey({161, true});
        real.Type({66, true});
        host.InjectKey({161, false});
        host.Stop();
        host.InjectKey({65, false});
        real.Type({66, false});

        EXPECT_EQ(seen, (std::vector<std::string>{"161 down", "66 down", "161 up"}));
    }
}

// The sink calls Stop on the capture that is delivering to it; the second key must then find the
// capture stopped, so exactly one call is counted.
TEST(PrintingKeyboardCaptureTest, ASinkThatStopsTheCaptureEndsIt) {
    CapturingDesktop real;
    PrintingKeyboardCapture host(real);
    int calls = 0;
    host.Start([&](CapturedKey) {
        ++calls;
        host.Stop();
    });
    host.InjectKey({65, true});
    host.InjectKey({65, false});
    EXPECT_EQ(calls, 1);
}

// All cases write through one temporary file, and each call to Printed() returns only the lines
// added since the previous call.
class PrintingDesktopTest : public testing::Test {
protected:
    // A file from tmpfile is removed when it is closed.
    void TearDown() override { std::fclose(file_); }

    // The lines printed since the last call.
    std::vector<std::string> Printed() {
        // C streams need a flush or seek between writing and reading the same FILE; out_ writes
        // through the same stream.
        std::fflush(file_);
        // Resumes where the last read ended, so lines already returned are not returned again.
        std::fseek(file_, readFrom_, SEEK_SET);
        std::vector<std::string> lines;
        char buffer[512];
        // fgets stops after 511 bytes, so a longer line would come back as more than one entry.
        while (std::fgets(buffer, sizeof buffer, file_)) {
            std::string line = buffer;
            // Only a trailing newline is removed; a last line without one is kept whole.
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        // The read has gone to the end of the file, so the next call starts after every line
        // returned here.
        readFrom_ = std::ftell(file_);
        std::fseek(file_, 0, SEEK_END);  // the next line is written after a read
        return lines;
    }

    // Declared before out_ so it is opened first: members are initialised in declaration order,
    // and out_ takes this stream.
    std::FILE* file_ = std::tmpfile();
    // Byte offset of the first unread line.
    long readFrom_ = 0;
    SimOutput out_{file_};
};

using Lines = std::vector<std::string>;

// Each port call through the program's view of the desktop: what the simulation prints, and
// what reaches the real desktop behind it. A call it does not print must still arrive there.
TEST_F(PrintingDesktopTest, EveryPortCallReachesTheRealDesktopAndOnlySomeArePrinted) {
    // printed holds the lines expected in the simulation's output and reached holds the calls
    // expected at the real desktop; either may be empty.
    struct Case {
        const char* call;
        std::function<void(Desktop&)> make;
        Lines printed;
        Lines reached;
    };
    // Menu ids are printed in entry order, each followed by its quoted text.
    const std::vector<MenuEntry> trayMenu{{"Show Window", 32801, {}}, {"Exit Driver", 32800, {}}};
    const UnsavedMacrosQuestion question{"ZRV_Vantix", "Save them?", "Save", "Discard", "Cancel"};
    // Launcher calls are printed but never forwarded. Most window calls are forwarded silently.
    // MessageBox prints only the text, while the real desktop also gets the title.
    const Case cases[] = {
        {"Window::SetWindowTitle", [](Desktop& d) { d.window.SetWindowTitle("Halvex"); }, {}, {"TITLE Halvex"}},
        {"Window::ShowAndRestore", [](Desktop& d) { d.window.ShowAndRestore(); }, {"SHOW"}, {"SHOW"}},
        {"Window::HideWindow", [](Desktop& d) { d.window.HideWindow(); }, {"HIDE"}, {"HIDE"}},
        {"Window::UseActivationToken", [](Desktop& d) { d.window.UseActivationToken("t1"); }, {}, {"ACTIVATION TOKEN t1"}},
        {"Window::SetWindowShape",
         [](Desktop& d) {
             // An empty shape with a 436 by 300 size reaches the real window as "SHAPE 436x300".
             d.window.SetWindowShape({}, {436, 300});
         },
         {},
         {"SHAPE 436x300"}},
        {"Window::MinimizeWindow", [](Desktop& d) { d.window.MinimizeWindow(); }, {}, {"MINIMIZE"}},
        {"Window::InvalidateWindow", [](Desktop& d) { d.window.InvalidateWindow(); }, {}, {"INVALIDATE"}},
        {"Window::InvalidateRegion", [](Desktop& d) { d.window.InvalidateRegion({}); }, {}, {"INVALIDATE EMPTY REGION"}},
        {"Window::UpdateWindow", [](Desktop& d) { d.window.UpdateWindow(); }, {}, {"UPDATE"}},
        {"Window::StartWindowDrag",
         [](Desktop& d) {
             d.window.StartWindowDrag({3, 4});
         },
         {},
         {"DRAG 3,4"}},
        {"Window::DestroyWindow", [](Desktop& d) { d.window.DestroyWindow(); }, {}, {"DESTROY"}},
        {"Tray::AddTrayIcon", [](Desktop& d) { d.tray.AddTrayIcon("Halvex"); }, {"TRAY ADD Halvex"}, {"TRAY ADD Halvex"}},
        {"Tray::TrackTrayMenu",
         [&](Desktop& d) { d.tray.TrackTrayMenu(trayMenu); },
         {R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")"},
         {R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")"}},
        {"Tray::DeleteTrayIcon", [](Desktop& d) { d.tray.DeleteTrayIcon(); }, {"TRAY DELETE"}, {"TRAY DELETE"}},
        {"Dialogs::MessageBox",
         [](Desktop& d) { d.dialogs.MessageBox("ZRV_Vantix", "Saved"); },
         {"MESSAGE Saved"},
         {"MESSAGE ZRV_Vantix | Saved"}},
        {"Dialogs::AboutBox",
         [](Desktop& d) {
             // A checked box is written as [x] in what reaches the real desktop.
             d.dialogs.AboutBox("About", "Version 1", {{"Start with the desktop", true}});
         },
         {"MESSAGE Version 1"},
         {"ABOUT About | Version 1 | [x] Start with the desktop"}},
        {"Dialogs::AskUnsavedMacros",
         [&](Desktop& d) { d.dialogs.AskUnsavedMacros(question); },
         {"ASK Save them?"},
         {"ASK UNSAVED ZRV_Vantix | Save them? | Save / Discard / Cancel"}},
        {"Dialogs::ChooseFile",
         [](Desktop& d) {
             // The leading true asks for a save dialog; the file-dialog test passes false and gets
             // OPEN DIALOG.
             d.dialogs.ChooseFile({true, "/tmp", "All Files(*.dat)", "dat"});
         },
         {},
         {"SAVE DIALOG All Files(*.dat) dat"}},
        {"Popups::ShowWarning", [](Desktop& d) { d.popups.ShowWarning({}); }, {}, {"WARNING"}},
        {"Popups::CloseFunctionMenu", [](Desktop& d) { d.popups.CloseFunctionMenu(); }, {}, {"CLOSE MENU"}},
        {"Launcher::StartCalculator", [](Desktop& d) { d.launcher.StartCalculator(); }, {"START calc"}, {}},
        {"Launcher::StartTerminal", [](Desktop& d) { d.launcher.StartTerminal(); }, {"START terminal"}, {}},
        {"Launcher::OpenUrl", [](Desktop& d) { d.launcher.OpenUrl("http://x.test"); }, {"URL http://x.test"}, {}},
        {"UiThread::RequestRepaint", [](Desktop& d) { d.ui.RequestRepaint(); }, {}, {"REPAINT"}},
        {"MacroControls::CreateMacroControls",
         [](Desktop& d) { d.macroControls.CreateMacroControls({}); },
         {},
         {"CREATE CONTROLS"}},
        {"MacroControls::TrackContextMenu",
         [](Desktop& d) {
             // An empty menu at point 4,5 reaches the real desktop as "CONTEXT MENU 4,5".
             d.macroControls.TrackContextMenu({}, {4, 5});
         },
         {},
         {"CONTEXT MENU 4,5"}},
        {"KeyboardCapture::Start", [](Desktop& d) { d.keyboard.Start([](CapturedKey) {}); }, {}, {"CAPTURE START"}},
        {"KeyboardCapture::Stop", [](Desktop& d) { d.keyboard.Stop(); }, {}, {"CAPTURE STOP"}},
        {"Notices::ShowNotice",
         [](Desktop& d) {
             // Printed and forwarded with the same text, title and body joined by " | ".
             d.notices.ShowNotice({"Profile 3", "For cs2, in front"});
         },
         {"NOTICE Profile 3 | For cs2, in front"},
         {"NOTICE Profile 3 | For cs2, in front"}},
        {"Notices::ProfileInEffect app",
         [](Desktop& d) { d.notices.ProfileInEffect(3, "cs2"); },
         {"PROFILE 3 app cs2"},
         {"PROFILE 3 app cs2"}},
        {"Notices::ProfileInEffect user",
         [](Desktop& d) { d.notices.ProfileInEffect(1, ""); },
         {"PROFILE 1 user"},
         {"PROFILE 1 user"}},
    };
    // Each case gets a fresh recording host and printing layer; only the output file is shared,
    // and Printed() limits each check to that case's lines.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        test::RecordingDesktop host;
        // true means dialogs are shown; the unshown-boxes test passes false and the boxes then
        // never reach the host.
        PrintingDesktop printing(host.AsDesktop(), out_, true);
        Desktop desktop = printing.AsDesktop();
        c.make(desktop);
        EXPECT_EQ(Printed(), c.printed);
        EXPECT_EQ(host.Take(), c.reached);
    }
}

// The answers of the real desktop's dialogs come back through the printing one.
TEST_F(PrintingDesktopTest, ShownDialogsAnswerAsTheRealDesktop) {
    // Each answer is set on the host, and the layer must return it unchanged.
    test::RecordingDesktop host;
    PrintingDesktop printing(host.AsDesktop(), out_, true);
    host.aboutChecked = {false};
    host.unsavedAnswer = UnsavedMacrosAnswer::Save;
    host.chosenFile = "/real.dat";
    host.warningAnswer = WarningButton::Cancel;
    host.trayMenuAnswer = 32800;
    host.windowOrigin = {12, 34};
    Desktop desktop = printing.AsDesktop();
    // The host's {false} comes back although the box was opened checked, so the answer comes from
    // the real dialog.
    EXPECT_EQ(desktop.dialogs.AboutBox("About", "Version 1", {{"Start with the desktop", true}}), std::vector<bool>{false});
    EXPECT_EQ(desktop.dialogs.AskUnsavedMacros({}), UnsavedMacrosAnswer::Save);
    EXPECT_EQ(desktop.dialogs.ChooseFile({}), std::optional<std::string>("/real.dat"));
    EXPECT_EQ(desktop.popups.ShowWarning({}), WarningButton::Cancel);
    EXPECT_EQ(desktop.tray.TrackTrayMenu({}), std::optional<int32_t>(32800));
    EXPECT_EQ(desktop.window.WindowOrigin(), (Point{12, 34}));
}

// Unshown, the boxes are answered at once and never reach the real desktop.
TEST_F(PrintingDesktopTest, UnshownBoxesArePrintedAndAnsweredAtOnce) {
    test::RecordingDesktop host;
    // With dialogs unshown, the host's prepared answers below must be ignored.
    PrintingDesktop printing(host.AsDesktop(), out_, false);
    host.aboutChecked = {false};
    host.unsavedAnswer = UnsavedMacrosAnswer::Save;
    Desktop desktop = printing.AsDesktop();
    desktop.dialogs.MessageBox("ZRV_Vantix", "Saved");
    // An unshown About box returns its checkboxes as given, here {true}, and the unsaved-macros
    // question is answered Discard.
    EXPECT_EQ(desktop.dialogs.AboutBox("About", "Version 1", {{"Start with the desktop", true}}), std::vector<bool>{true});
    EXPECT_EQ(desktop.dialogs.AskUnsavedMacros({"ZRV_Vantix", "Save them?", "Save", "Discard", "Cancel"}),
              UnsavedMacrosAnswer::Discard);
    EXPECT_EQ(Printed(), (Lines{"MESSAGE Saved", "MESSAGE Version 1", "ASK Save them?"}));
    // None of the three boxes reached the real desktop.
    EXPECT_EQ(host.Take(), Lines{});
}

// Queued answers are used in order; without one the real dialog answers.
TEST_F(PrintingDesktopTest, FileDialogsTakeTheQueuedAnswersFirst) {
    test::RecordingDesktop host;
    // The dialog layer is built on its own, with the recording host as the real dialogs.
    PrintingDialogs printing(host, out_, false);
    host.chosenFile = "/real.dat";
    printing.QueueFileAnswer("/tmp/a.dat");
    // An empty answer is queued as well; answers are taken first in, first out.
    printing.QueueFileAnswer(std::nullopt);
    const FileDialogRequest request{false, "/tmp", "All Files(*.dat)", ""};
    EXPECT_EQ(printing.ChooseFile(request), std::optional<std::string>("/tmp/a.dat"));
    // A queued nullopt is returned as the answer; it does not fall through to the real dialog.
    EXPECT_EQ(printing.ChooseFile(request), std::nullopt);
    EXPECT_EQ(host.Take(), Lines{});
    // With the queue empty, the real dialog answers; an open request with an empty extension
    // leaves a trailing space in the recorded line.
    EXPECT_EQ(printing.ChooseFile(request), std::optional<std::string>("/real.dat"));
    EXPECT_EQ(host.Take(), Lines{"OPEN DIALOG All Files(*.dat) "});
}

// The menu a tray draws itself reaches the real desktop unprinted, and is printed as the
// program's own when the tray opens it; the program hears every notification as sent.
TEST_F(PrintingDesktopTest, TheMenuATrayDrawsIsPrintedWhenItOpens) {
    test::RecordingDesktop host;
    // The recording host fills both roles the constructor takes.
    PrintingTray printing(host, host, out_);
    std::vector<TrayNotify> heard;
    printing.SetTrayNotifySink([&](TrayNotify notify) { heard.push_back(notify); });
    int32_t chosen = 0;
    // Setting the menu prints nothing, but the menu is handed to the real tray, and its choice
    // callback leads back to this lambda.
    printing.SetTrayMenu({{"Show Window", 32801, {}}, {"Exit Driver", 32800, {}}}, [&](int32_t id) { chosen = id; });
    EXPECT_EQ(Printed(), Lines{});
    ASSERT_EQ(host.trayMenu.size(), 2u);
    host.trayMenuChosen(32800);
    EXPECT_EQ(chosen, 32800);

    // MenuShown prints the menu in force at that moment and ContextMenu prints nothing. After the
    // menu is replaced, the next MenuShown prints the new one with its padding spaces inside the
    // quotes.
    host.traySink(TrayNotify::MenuShown);
    host.traySink(TrayNotify::ContextMenu);
    printing.SetTrayMenu({{"显示窗口   ", 32837, {}}}, nullptr);
    host.traySink(TrayNotify::MenuShown);
    EXPECT_EQ(Printed(), (Lines{R"(TRAY MENU 32801 "Show Window" 32800 "Exit Driver")", R"(TRAY MENU 32837 "显示窗口   ")"}));
    // Every notification reaches the program's sink in order, including those that printed a menu.
    EXPECT_EQ(heard, (std::vector<TrayNotify>{TrayNotify::MenuShown, TrayNotify::ContextMenu, TrayNotify::MenuShown}));
    // Clearing the sink clears the real tray's sink too.
    printing.SetTrayNotifySink(nullptr);
    EXPECT_FALSE(host.traySink);
}

// A token is printed with the show that presents it, once; one taken back shows with none.
TEST_F(PrintingDesktopTest, TheActivationTokenIsPrintedWithTheShowThatPresentsIt) {
    test::RecordingDesktop host;
    PrintingWindow printing(host, out_);
    // t1 is printed just before the next show and only once. An empty token then withdraws t2, so
    // the third show prints no token, while the host still gets every call.
    printing.UseActivationToken("t1");
    printing.ShowAndRestore();
    printing.ShowAndRestore();
    printing.UseActivationToken("t2");
    printing.UseActivationToken("");
    printing.ShowAndRestore();
    EXPECT_EQ(Printed(), (Lines{"ACTIVATION t1", "SHOW", "SHOW", "SHOW"}));
    EXPECT_EQ(host.Take(), (Lines{"ACTIVATION TOKEN t1", "SHOW", "SHOW", "ACTIVATION TOKEN t2", "ACTIVATION TOKEN ", "SHOW"}));
}

// The start-up title is not printed; a change is, a repeat is not; the real window gets each.
TEST_F(PrintingDesktopTest, TitleChangesArePrinted) {
    test::RecordingDesktop host;
    PrintingWindow printing(host, out_);
    // The first title is the start-up one and is not printed. The repeat of the second title is
    // not printed, but returning to the first counts as a change, which gives two lines while the
    // host gets all four calls.
    printing.SetWindowTitle("Norvane.电竞游戏鼠标");
    printing.SetWindowTitle("Halvex Gaming Mouse");
    printing.SetWindowTitle("Halvex Gaming Mouse");
    printing.SetWindowTitle("Norvane.电竞游戏鼠标");
    EXPECT_EQ(Printed(), (Lines{"TITLE Halvex Gaming Mouse", "TITLE Norvane.电竞游戏鼠标"}));
    EXPECT_EQ(host.Take().size(), 4u);
}

}  // namespace
}  // namespace zrv
