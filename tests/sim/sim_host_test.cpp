/*
 * Checks PrintingHost, which wraps an inner DesktopServices and writes some of its calls to a
 * SimOutput. For key capture, both keys injected by a script and keys typed on the inner desktop
 * reach the caller's sink only between Start and Stop. File dialogs return queued answers in order
 * before the inner dialog is asked. Window titles are forwarded on every call but printed only
 * when they change. The unsaved-macros question is always printed, and it is answered either with
 * Discard or by the inner desktop, depending on the host's third constructor argument.
 */
#include "sim/sim_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/recording_desktop.h"

namespace zrv {
namespace {

// The Qt desktop's part: a capture that is granted or refused, and its own keys.
class CapturingDesktop : public test::RecordingDesktop {
public:
    // Start keeps the sink whether or not the grab is granted, so Type can still deliver after a
    // refusal; only the return value reports the grant.
    bool Start(std::function<void(CapturedKey)> sink) override {
        sink_ = std::move(sink);
        return grants;
    }
    // Clearing the sink turns any later Type into a no-op, so a key typed after Stop cannot reach
    // the test's list through this desktop.
    void Stop() override { sink_ = nullptr; }
    void Type(CapturedKey key) {
        if (sink_) sink_(key);
    }

    bool grants = false;

private:
    std::function<void(CapturedKey)> sink_;
};

// Formats a key for comparison, e.g. {161, true} becomes "161 down".
std::string Text(CapturedKey key) { return std::to_string(key.virtualKey) + (key.down ? " down" : " up"); }

TEST(PrintingHostKeys, ScriptedKeysReachOnlyARunningCapture) {
    // Both outcomes must give the same three keys, since delivery between Start and Stop does not
    // depend on the grant; only Start's return value differs.
    for (const bool grants : {false, true}) {
        SCOPED_TRACE(grants ? "grab granted" : "grab refused");
        // Printed output is discarded here; only the keys reaching the sink matter.
        std::FILE* sink = std::fopen("/dev/null", "w");
        ASSERT_NE(sink, nullptr);
        SimOutput out(sink);
        CapturingDesktop inner;
        inner.grants = grants;
        PrintingHost host(inner, out, false);
        std::vector<std::string> seen;

        // Injected before Start, so it must not appear in seen.
        host.InjectKey({65, true});
        // Start reports exactly what the inner desktop's Start returned.
        EXPECT_EQ(host.Start([&](CapturedKey key) { seen.push_back(Text(key)); }), grants);
        host.InjectKey({161, true});
        inner.Type({66, true});
        host.InjectKey({161, false});
        host.Stop();
        // After Stop, neither the injected release of 65 nor the inner desktop's release of 66 may
        // reach the sink.
        host.InjectKey({65, false});
        inner.Type({66, false});

        // Arrival order is kept: injected 161 down, then 66 typed on the inner desktop, then
        // injected 161 up.
        EXPECT_EQ(seen, (std::vector<std::string>{"161 down", "66 down", "161 up"}));
        std::fclose(sink);
    }
}

// Stop is called from inside the sink while a key is being delivered; the second injected key must
// then be dropped, so calls stays at 1.
TEST(PrintingHostKeys, ASinkThatStopsTheCaptureEndsIt) {
    std::FILE* sink = std::fopen("/dev/null", "w");
    ASSERT_NE(sink, nullptr);
    SimOutput out(sink);
    CapturingDesktop inner;
    PrintingHost host(inner, out, false);
    int calls = 0;
    // inner.grants is left false, so the inner grab is refused, yet the first key is still
    // delivered.
    host.Start([&](CapturedKey) {
        ++calls;
        host.Stop();
    });
    host.InjectKey({65, true});
    host.InjectKey({65, false});
    EXPECT_EQ(calls, 1);
    std::fclose(sink);
}

// The desktop behind the printing host: its file dialog and question answer as set.
class Inner : public DesktopServices {
public:
    // Counts calls, so a test can show when queued answers were used without the inner dialog
    // being opened.
    std::optional<std::string> ChooseFile(const FileDialogRequest& /*request*/) override {
        ++dialogs;
        return "/inner.dat";
    }
    // Always Save, so a Save result proves the host handed the question to this desktop.
    UnsavedMacrosAnswer AskUnsavedMacros(const UnsavedMacrosQuestion& /*question*/) override { return UnsavedMacrosAnswer::Save; }
    // Records every title, so the test can see repeats that the host forwards without printing.
    void SetWindowTitle(const std::string& title) override { titles.push_back(title); }

    int dialogs = 0;
    std::vector<std::string> titles;
};

class SimHost : public testing::Test {
protected:
    // file_ comes from tmpfile, which removes the file when it is closed.
    void TearDown() override { std::fclose(file_); }

    // Flushes and rewinds the shared temporary file so that everything written through out_ is
    // read back from the start, one entry per line without its newline; fgets would split a line
    // longer than 511 characters into several entries.
    std::vector<std::string> Printed() {
        std::fflush(file_);
        std::rewind(file_);
        std::vector<std::string> lines;
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, file_)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n') line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }

    // Declared before out_, so it is already open when out_ is constructed from it.
    std::FILE* file_ = std::tmpfile();
    SimOutput out_{file_};
    Inner inner_;
};

// Queued answers are used in order; without one the inner dialog answers.
TEST_F(SimHost, FileDialogsTakeTheQueuedAnswersFirst) {
    PrintingHost host(inner_, out_, false);
    host.QueueFileAnswer("/tmp/a.dat");
    // A queued nullopt is an answer in its own right, a cancelled dialog, and is returned as is
    // rather than passed on.
    host.QueueFileAnswer(std::nullopt);
    const FileDialogRequest request{false, "/tmp", "All Files(*.dat)", ""};
    EXPECT_EQ(host.ChooseFile(request), std::optional<std::string>("/tmp/a.dat"));
    EXPECT_EQ(host.ChooseFile(request), std::nullopt);
    // Both queued answers have been used and the inner dialog has not been asked.
    EXPECT_EQ(inner_.dialogs, 0);
    // With the queue empty, the call falls through to the inner dialog.
    EXPECT_EQ(host.ChooseFile(request), std::optional<std::string>("/inner.dat"));
    EXPECT_EQ(inner_.dialogs, 1);
}

// The start-up title is not printed; a change is, a repeat is not; the inner window gets each.
TEST_F(SimHost, TitleChangesArePrinted) {
    PrintingHost host(inner_, out_, false);
    // The first title set is taken as the start-up title and is not printed.
    host.SetWindowTitle("Norvane.电竞游戏鼠标");
    host.SetWindowTitle("Halvex Gaming Mouse");
    // Equal to the current title, so nothing is printed.
    host.SetWindowTitle("Halvex Gaming Mouse");
    // Differs from the title before it, so it is printed even though it was seen at start-up.
    host.SetWindowTitle("Norvane.电竞游戏鼠标");
    EXPECT_EQ(Printed(), (std::vector<std::string>{"TITLE Halvex Gaming Mouse", "TITLE Norvane.电竞游戏鼠标"}));
    // All four calls are forwarded, repeats included.
    EXPECT_EQ(inner_.titles.size(), 4u);
}

// Unshown, the question is answered Discard; shown, the inner desktop answers.
TEST_F(SimHost, TheUnsavedQuestionIsPrintedAndAnswered) {
    // Only the second field, the question text, appears in the printed line.
    const UnsavedMacrosQuestion question{"ZRV_Vantix", "Save them?", "Save", "Discard", "Cancel"};
    PrintingHost unshown(inner_, out_, false);
    PrintingHost shown(inner_, out_, true);
    // Both hosts share inner_ and out_, so their two ASK lines land in one output.
    EXPECT_EQ(unshown.AskUnsavedMacros(question), UnsavedMacrosAnswer::Discard);
    EXPECT_EQ(shown.AskUnsavedMacros(question), UnsavedMacrosAnswer::Save);
    // The question is printed whichever way it is answered.
    EXPECT_EQ(Printed(), (std::vector<std::string>{"ASK Save them?", "ASK Save them?"}));
}

}  // namespace
}  // namespace zrv
