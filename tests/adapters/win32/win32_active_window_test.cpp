/*
 * Checks that Win32ActiveWindow reports the program in front through its sink: this test's own
 * window as ours, another process by its executable name, each change once, and nothing after
 * Stop. A Heard collects what the sink receives under a mutex, because the sink runs on the
 * source's thread, and it records that thread's id. Each test brings a window to the front, starts
 * a source, waits with test::PumpUntil until enough reports arrive, stops the source and then
 * checks. OtherProgram launches Notepad and finds its first visible window so that it can be
 * brought to the front. The last test checks ExecutableNameOf against this process, a suspended
 * child and id 0.
 */
#include "adapters/win32/win32_active_window.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "adapters/win32/process_name.h"
#include "tests/adapters/win32/open_menu_driver.h"
#include "tests/adapters/win32/under_wine.h"

namespace zrv {
namespace {

// Compared after narrowing by Utf8, so it must match this test binary's file name as
// ExecutableNameOf reports it.
constexpr wchar_t kTestExecutable[] = L"zrv_adapters_win32_tests.exe";

// What a source's sink heard, from the source's thread.
struct Heard {
    std::mutex lock;
    std::vector<ActiveProgram> programs;
    std::vector<DWORD> threads;

    // The returned callable captures this, so the Heard must outlive the source's reports; each
    // test declares it before the source, so it is destroyed after the source.
    ActiveWindowSource::Sink Sink() {
        return [this](const ActiveProgram& program) {
            const std::scoped_lock held(lock);
            programs.push_back(program);
            threads.push_back(GetCurrentThreadId());
        };
    }
    size_t Count() {
        const std::scoped_lock held(lock);
        return programs.size();
    }
    bool Last(const std::string& executable, bool ours) {
        const std::scoped_lock held(lock);
        // False when nothing was heard; otherwise only the latest report is compared, so earlier
        // ones don't matter.
        return !programs.empty() && programs.back().executable == executable && programs.back().ours == ours;
    }
};

struct WindowDeleter {
    void operator()(HWND window) const { DestroyWindow(window); }
};
using Window = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDeleter>;

// A visible STATIC window owned by this process, so the source should report it as ours; null if
// creation fails, which callers check before using it.
Window TopLevelWindow(const wchar_t* title) {
    return Window(CreateWindowExW(0, L"STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
}

// SetForegroundWindow's result is ignored; success is judged only by waiting until the window is
// actually in front.
bool BringToFront(HWND window) {
    SetForegroundWindow(window);
    return test::PumpUntil([&] { return GetForegroundWindow() == window; });
}

// Converts each wide character to a char one at a time, which keeps plain ASCII names such as
// kTestExecutable unchanged.
std::string Utf8(const wchar_t* text) { return std::string(text, text + wcslen(text)); }

TEST(Win32ActiveWindowTest, TheWindowInFrontAtStartIsToldFirstOnTheSourcesThread) {
    const Window window = TopLevelWindow(L"front at start");
    ASSERT_TRUE(window);
    ASSERT_TRUE(BringToFront(window.get()));
    Heard heard;
    Win32ActiveWindow source;
    ASSERT_TRUE(source.Start(heard.Sink()));
    ASSERT_TRUE(test::PumpUntil([&] { return heard.Count() > 0; }));
    // The vectors are read below without the lock, after Stop.
    source.Stop();
    // Our own window: named, and never a rule's.
    ActiveProgram ours;
    ours.executable = Utf8(kTestExecutable);
    ours.ours = true;
    EXPECT_EQ(heard.programs.front(), ours);
    // The report must come from the source's own thread, not from the thread that called Start.
    EXPECT_NE(heard.threads.front(), GetCurrentThreadId());
}

// Another program's window: Notepad, which every Wine prefix and Windows has.
class OtherProgram {
public:
    OtherProgram() {
        // CreateProcessW may write into its command line, so it needs a writable array rather than
        // a literal.
        wchar_t command[] = L"notepad.exe";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        // On failure process_ stays zeroed and window_ stays null: the destructor then does
        // nothing and BringToFront returns false.
        if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process_)) return;
        WaitForInputIdle(process_.hProcess, 10000);
        test::PumpUntil([this] {
            EnumWindows(
                [](HWND window, LPARAM self) {
                    auto* program = reinterpret_cast<OtherProgram*>(self);
                    DWORD processId = 0;
                    GetWindowThreadProcessId(window, &processId);
                    // Skips windows of other processes and hidden ones; returning FALSE ends the
                    // enumeration at the first match.
                    if (processId != program->process_.dwProcessId || !IsWindowVisible(window)) return TRUE;
                    program->window_ = window;
                    return FALSE;
                },
                reinterpret_cast<LPARAM>(this));
            return window_ != nullptr;
        });
    }
    ~OtherProgram() {
        if (!process_.hProcess) return;
        // The wait, up to 10 seconds, lets Notepad exit before its handles are closed.
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // As a user's click would.
    bool BringToFront() const {
        return window_ && SetForegroundWindow(window_) && test::PumpUntil([this] { return GetForegroundWindow() == window_; });
    }

private:
    PROCESS_INFORMATION process_{};
    HWND window_ = nullptr;
};

TEST(Win32ActiveWindowTest, AnotherProgramInFrontIsNamedByItsExecutable) {
    const OtherProgram notepad;
    ASSERT_TRUE(notepad.BringToFront());
    Heard heard;
    Win32ActiveWindow source;
    ASSERT_TRUE(source.Start(heard.Sink()));
    ASSERT_TRUE(test::PumpUntil([&] { return heard.Count() >= 1; }));
    source.Stop();
    // Another process is reported by its executable's file name, with ours false.
    EXPECT_TRUE(heard.Last("notepad.exe", false));
}

TEST(Win32ActiveWindowTest, EachChangeIsToldOnceAndAStoppedSourceHearsNoMore) {
    // Wine (8) sends no foreground event, whoever comes to the front.
    if (test::UnderWine()) GTEST_SKIP() << "Wine sends no foreground events";
    const Window first = TopLevelWindow(L"first");
    const Window second = TopLevelWindow(L"second");
    const Window third = TopLevelWindow(L"third");
    ASSERT_TRUE(BringToFront(first.get()));
    Heard heard;
    Heard witness;
    Win32ActiveWindow source;
    Win32ActiveWindow running;
    source.Stop();  // before any Start: nothing to do
    ASSERT_TRUE(source.Start(heard.Sink()));
    EXPECT_TRUE(source.Start(heard.Sink()));  // already following
    ASSERT_TRUE(running.Start(witness.Sink()));
    // Both sources first report the window already in front, which is the first of the three.
    ASSERT_TRUE(test::PumpUntil([&] { return heard.Count() >= 1 && witness.Count() >= 1; }));

    ASSERT_TRUE(BringToFront(second.get()));
    ASSERT_TRUE(test::PumpUntil([&] { return heard.Count() >= 2 && witness.Count() >= 2; }));
    source.Stop();
    // Exactly two reports: one at start and one for the change to second, with no duplicate.
    EXPECT_EQ(heard.Count(), 2U);

    // A source still running hears the next change; the stopped one would have heard it too.
    ASSERT_TRUE(BringToFront(third.get()));
    ASSERT_TRUE(test::PumpUntil([&] { return witness.Count() >= 3; }));
    running.Stop();
    // The witness proves that the third change was reported, so the stopped source's unchanged
    // count shows it heard nothing after Stop.
    EXPECT_EQ(heard.Count(), 2U);
}

TEST(Win32ProcessNameTest, NamesTheExecutableOfAProcessByItsFileName) {
    EXPECT_EQ(ExecutableNameOf(GetCurrentProcessId()), Utf8(kTestExecutable));
    // A process that has not run a line of its own yet has its image already.
    wchar_t command[] = L"cmd.exe /c exit 0";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup, &process));
    const std::string name = ExecutableNameOf(process.dwProcessId);
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(name, "cmd.exe");
    // Process id 0 names no executable and gives an empty string.
    EXPECT_EQ(ExecutableNameOf(0), "");
}

}  // namespace
}  // namespace zrv
