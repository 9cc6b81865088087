/*
 * Spawns an executable with its standard input and output on pipes and its standard error sent to
 * /dev/null, and gathers its output into one buffer. ReadSome is the only reader. WaitForLines,
 * WaitForFirstLine and WaitForExit loop on it in slices of at most 100 ms until their condition
 * holds, the output ends or the deadline passes. Lines splits the buffer into whole lines.
 * WaitForExit reaps the child and clears pid_, so the destructor only signals a child that was
 * never waited for.
 */
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <sstream>
#include <thread>

// The process's own environment, which EnvironmentWith copies.
extern char** environ;

namespace zrv::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into the strings' buffers and end with the null that posix_spawn needs, so
// the strings must outlive them and must not be changed.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (auto& s : strings) pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& executable, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& cwd) {
    int inPipe[2], outPipe[2];
    // When a pipe cannot be made, pid_, in_ and out_ stay -1 and Started() is false.
    if (pipe2(inPipe, O_CLOEXEC) != 0) return;
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe ends carry O_CLOEXEC, so after exec the child keeps only the copies on descriptors
    // 0 and 1.
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A glibc extension; the child changes folder before exec.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<std::string> argv{executable};
    argv.insert(argv.end(), args.begin(), args.end());
    // The copy exists because Pointers needs strings it may point into.
    std::vector<std::string> envCopy = env;
    auto argp = Pointers(argv);
    auto envp = Pointers(envCopy);
    pid_t pid = -1;
    // If the spawn fails, pid_ stays -1; the pipes are still kept, and the first read then sees
    // end of output.
    if (posix_spawn(&pid, executable.c_str(), &actions, nullptr, argp.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close the child's write end, or a read would never see end of output after
    // the child exits.
    close(inPipe[0]);
    close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    // A child that died must not kill the test with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
}

// A polite end first, so that a server can remove its lock files.
ChildProcess::~ChildProcess() {
    // The child gets SIGTERM, is checked every 10 ms for 3 s, and is then killed and reaped with a
    // blocking wait.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(3);
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (Clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
}

void ChildProcess::WriteLine(const std::string& line) {
    if (in_ < 0) return;
    const std::string text = line + "\n";
    // A single write whose result is ignored; because SIGPIPE is ignored, writing to a child that
    // has gone fails instead of ending the test.
    [[maybe_unused]] ssize_t written = write(in_, text.data(), text.size());
}

void ChildProcess::Signal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

void ChildProcess::CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

bool ChildProcess::ReadSome(std::chrono::milliseconds timeout) {
    if (outputEnded_ || out_ < 0) return false;
    pollfd fd{out_, POLLIN, 0};
    const int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
    // A timeout or a failed poll counts as no data yet, not as end of output.
    if (ready <= 0) return true;
    char buffer[4096];
    const ssize_t n = read(out_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) return true;
    // Zero bytes means end of file; any other read error is treated as end of output too.
    if (n <= 0) {
        outputEnded_ = true;
        return false;
    }
    output_.append(buffer, static_cast<size_t>(n));
    return true;
}

std::vector<std::string> ChildProcess::Lines() const {
    std::vector<std::string> lines;
    // Only text up to the last newline counts, so a partial last line waits for its end; with no
    // newline, npos + 1 is 0 and the result is empty.
    std::istringstream stream(output_.substr(0, output_.rfind('\n') + 1));
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

bool ChildProcess::WaitForLine(const std::string& text, std::chrono::milliseconds timeout) {
    return WaitForLines(
        [&text](const std::vector<std::string>& lines) { return std::find(lines.begin(), lines.end(), text) != lines.end(); },
        timeout);
}

bool ChildProcess::WaitForLines(const std::function<bool(const std::vector<std::string>&)>& done,
                                std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (done(Lines())) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // The wait returns false both at the deadline and when the output ends before done()
        // holds.
        if (left.count() <= 0 || !ReadSome(std::min(left, std::chrono::milliseconds(100)))) return false;
    }
}

std::optional<std::string> ChildProcess::WaitForFirstLine(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (const auto lines = Lines(); !lines.empty()) return lines.front();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0 || !ReadSome(std::min(left, std::chrono::milliseconds(100)))) return std::nullopt;
    }
}

std::optional<int> ChildProcess::WaitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // Output is read until it ends or the deadline passes, so a child writing a lot is not blocked
    // on a full pipe.
    while (Clock::now() < deadline && ReadSome(std::chrono::milliseconds(100))) {}
    while (pid_ > 0 && Clock::now() < deadline) {
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            // Anything still in the pipe after the exit is read without waiting.
            while (ReadSome(std::chrono::milliseconds(0))) {}
            // A death by signal becomes 128 plus the signal number, as a shell reports it: SIGTERM
            // (15) gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
        // On timeout the child is killed and reaped, so it leaves no zombie behind.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    return std::nullopt;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& assignments) {
    std::vector<std::string> env;
    // An inherited entry is dropped when any assignment names the same variable; an empty
    // assignment such as "XDG_RUNTIME_DIR=" therefore sets the variable to empty rather than
    // removing it.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const auto& a : assignments) replaced |= a.substr(0, a.find('=')) == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), assignments.begin(), assignments.end());
    return env;
}

}  // namespace zrv::e2e
