// The single instance on Windows: the mutex decides who runs, the pipe carries a later
// start's request to the first and its answer back, whatever the clients do.
#include "adapters/win32/instance_channel_pipe.h"
#include "tests/adapters/win32/under_wine.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>

#include "adapters/win32/wide_text.h"
#include "app/channel_caller.h"
#include "app/channel_conversation.h"
#include "app/channel_frames.h"
#include "app/command_line.h"
#include "app/instance_requests.h"
#include "app/later_start.h"

namespace zrv {
namespace {

using namespace std::chrono_literals;
using Role = InstanceChannelPipe::Role;

// A name of this test's own, so tests and parallel runs never meet.
std::string FreshName() {
    // Counts calls in this process from 1, and the process id separates runs in other processes,
    // so process 4120's third call gives zrv-test-4120-3.
    static std::atomic<int> count{0};
    return "zrv-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
}

// The running program's answer to a line, without a window: the command read back, or the
// unknown request's refusal.
ChannelAnswer Echo(const std::string& line) {
    // The line is parsed into its command; DecodeCommand gives nothing for a command it does not
    // know.
    const ChannelRequest request = ParseRequest(line);
    const auto command = DecodeCommand(request.command);
    // Status 2 with the command as it was sent, as frobnicate 7 in the first test expects.
    if (!command) return {2, "unknown request: " + request.command};
    // Status 0 with the decoded command encoded again, so profile 3 answers ran profile 3.
    return {0, "ran " + EncodeCommand(*command)};
}

// Returns a factory: each call makes a fresh ChannelConversation, held by a shared_ptr so the
// copyable function it returns can own it, and no call's state reaches another's.
std::function<InstanceChannelPipe::Conversation()> Conversations() {
    return [] {
        auto conversation = std::make_shared<ChannelConversation>(Echo);
        return [conversation](std::string_view bytes) {
            // The conversation's reply becomes the pipe's: the bytes to send and whether to close.
            ChannelConversation::Reply reply = conversation->Feed(bytes);
            return InstanceChannelPipe::Reply{reply.bytes, reply.close};
        };
    };
}

// What a later start learns: its role, and the answer when one came.
struct Asked {
    Role role = Role::First;
    std::optional<ChannelAnswer> answer;
};

// A later start with its request, as the program makes one.
Asked AskAsLaterStart(const std::string& name, const std::string& command, SingleInstanceLimits limits = {}) {
    InstanceChannelPipe later(name, limits);
    ChannelCaller caller;
    // The framed request, then a reader that passes each received piece to the caller and returns
    // caller.Heard(), then the framed go line; as the talking client below shows, the server meets
    // a request with the taken line and the go line with the answer, such as 0 ran profile 2.
    later.SetRequest(
        FrameRequest(ChannelRequest{command, {}}),
        [&caller](std::string_view bytes) {
            caller.Feed(bytes);
            return caller.Heard();
        },
        FrameRequest(kGoLine));
    // Start returns only after the exchange, so the caller's answer is complete when it is read.
    const Role role = later.Start();
    return {role, caller.Answer()};
}

// Any program of this user, talking to the pipe byte by byte.
class RawClient {
public:
    explicit RawClient(const std::string& path) {
        const std::wstring wide = WideFromUtf8(path);
        for (;;) {
            // Opens the client end; the loop goes round again only when every instance is busy and
            // a wait of up to 10 s ends with one free, and any other failure leaves Connected
            // false.
            pipe_ = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            // Every instance taken: the server makes the next one as it accepts.
            if (pipe_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(wide.c_str(), 10'000))
                return;
        }
    }
    // Closes only a handle it opened; copying is deleted below, so the handle is closed once.
    ~RawClient() {
        if (Connected()) CloseHandle(pipe_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return pipe_ != INVALID_HANDLE_VALUE; }
    // True only when the blocking write took every byte.
    bool Send(const std::string& bytes) const {
        DWORD sent = 0;
        return WriteFile(pipe_, bytes.data(), static_cast<DWORD>(bytes.size()), &sent, nullptr) && sent == bytes.size();
    }
    // Everything until the server ends the connection.
    std::string ReadToEnd() const {
        // Stops when ReadFile fails, as it does once the server closes, or when it reads nothing;
        // an empty result means the server ended the connection without a word.
        std::string all;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr) && got > 0) all.append(buffer, got);
        return all;
    }
    // The next line the server sends.
    std::string ReadLine() const {
        // Reads one byte at a time so nothing after the newline is taken from the pipe; the
        // newline is dropped, and a failed read ends the line early.
        std::string line;
        char c = 0;
        DWORD got = 0;
        while (ReadFile(pipe_, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
        return line;
    }

private:
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
};

// Waits for the state, up to a bound that only a fault reaches.
template <typename Condition>
bool Eventually(Condition condition) {
    // Polls every millisecond, and gives false once 10 s pass without the condition.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// One first instance serves four later starts in turn, and the status of each answer becomes that
// start's exit status: 0 for the known commands, 2 for the unknown one.
TEST(InstanceChannelPipe, TheFirstStartRunsAndALaterOneHandsOverItsRequest) {
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    // BusyRefusal is the answer that clients over the bound get, as a later test checks.
    first.SetConversations(Conversations(), BusyRefusal());
    ASSERT_EQ(first.Start(), Role::First);
    EXPECT_TRUE(first.Listening());

    struct Case {
        std::string command;
        ChannelAnswer answer;
        int exitStatus;
    };
    const Case cases[] = {
        {"profile 3", {0, "ran profile 3"}, 0},
        {"show", {0, "ran show"}, 0},
        {"import C:\\测试\\p.ini", {0, "ran import C:\\测试\\p.ini"}, 0},
        {"frobnicate 7", {2, "unknown request: frobnicate 7"}, 2},
    };
    for (const Case& c : cases) {
        const Asked asked = AskAsLaterStart(name, c.command);
        EXPECT_EQ(asked.role, Role::HandedOver) << c.command;
        EXPECT_EQ(asked.answer, c.answer) << c.command;
        // ZRV_Vantix is the name the end's messages begin with, as in the unreachable test.
        const auto end = EndOfLaterStart(asked.role, asked.answer, "ZRV_Vantix");
        // Asserted before the status is read, since end is optional.
        ASSERT_TRUE(end) << c.command;
        EXPECT_EQ(end->status, c.exitStatus) << c.command;
    }
}

// A stand-in for the window thread: runs what is posted, one at a time, on its own thread.
class PostedThread {
public:
    // The worker sleeps until there is a job or the stop; an empty queue after waking can only
    // mean the stop, so jobs posted before it still run. Each job runs without the lock, so
    // posting, even from inside a job, never waits on a running job.
    PostedThread()
        : thread_([this] {
              std::unique_lock lock(mutex_);
              for (;;) {
                  changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                  if (jobs_.empty()) return;
                  auto job = std::move(jobs_.front());
                  jobs_.pop_front();
                  lock.unlock();
                  job();
                  lock.lock();
              }
          }) {}
    // The flag is set under the lock so the waiting worker cannot miss it; join then waits while
    // the queued jobs finish.
    ~PostedThread() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    PostedThread(const PostedThread&) = delete;
    PostedThread& operator=(const PostedThread&) = delete;

    // The poster holds this, so the PostedThread must outlive whatever keeps the poster.
    InstanceChannelPipe::Post Poster() {
        return [this](std::function<void()> job) {
            {
                const std::lock_guard lock(mutex_);
                jobs_.push_back(std::move(job));
            }
            changed_.notify_all();
        };
    }
    std::thread::id Id() const { return thread_.get_id(); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    // Declared last so the mutex, the condition, the queue and the flag are built before the
    // worker starts using them.
    std::thread thread_;
};

TEST(InstanceChannelPipe, ConversationsRunWhereTheyArePosted) {
    const std::string name = FreshName();
    // Declared before first, so it is destroyed after the pipe, and its poster stays valid while
    // the pipe lives.
    PostedThread window;
    std::atomic<bool> elsewhere{false};
    InstanceChannelPipe first(name);
    first.SetConversations(
        [&] {
            auto conversation = std::make_shared<ChannelConversation>([&](const std::string& line) {
                // Records whether the answer was made on the window's thread.
                elsewhere = std::this_thread::get_id() == window.Id();
                return Echo(line);
            });
            return [conversation](std::string_view bytes) {
                ChannelConversation::Reply reply = conversation->Feed(bytes);
                return InstanceChannelPipe::Reply{reply.bytes, reply.close};
            };
        },
        BusyRefusal(), window.Poster());
    ASSERT_EQ(first.Start(), Role::First);
    const Asked asked = AskAsLaterStart(name, "hide");
    EXPECT_EQ(asked.role, Role::HandedOver);
    EXPECT_EQ(asked.answer, (ChannelAnswer{0, "ran hide"}));
    EXPECT_TRUE(elsewhere);
}

TEST(InstanceChannelPipe, ConversationsSetAfterTheStartAreServed) {
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    ASSERT_EQ(first.Start(), Role::First);
    first.SetConversations(Conversations(), BusyRefusal());
    EXPECT_EQ(AskAsLaterStart(name, "quit").answer, (ChannelAnswer{0, "ran quit"}));
}

TEST(InstanceChannelPipe, ClientsOverTheBoundHearTheRunningProgramIsBusy) {
    const std::string name = FreshName();
    SingleInstanceLimits limits;
    // Two clients reach the bound, so a third connection hears BusyRefusal.
    limits.clients = 2;
    InstanceChannelPipe first(name, limits);
    first.SetConversations(Conversations(), BusyRefusal());
    ASSERT_EQ(first.Start(), Role::First);
    const RawClient one(first.PipePath());
    const RawClient two(first.PipePath());
    ASSERT_TRUE(one.Connected() && two.Connected());
    // Connections are counted on the server's side, so the test waits until both are counted.
    ASSERT_TRUE(Eventually([&] { return first.ClientCount() == 2; }));

    const Asked asked = AskAsLaterStart(name, "show");
    EXPECT_EQ(asked.role, Role::HandedOver);
    ASSERT_TRUE(asked.answer);
    EXPECT_EQ(asked.answer->status, 1);
    // The framed answer is exactly the busy refusal, with status 1.
    EXPECT_EQ(FrameAnswer(*asked.answer), BusyRefusal());
    // The clients served still are.
    ASSERT_TRUE(one.Send(FrameRequest("show")));
    EXPECT_EQ(one.ReadLine(), kTakenLine);
}

TEST(InstanceChannelPipe, ASilentClientIsDroppedAndATalkingOneKept) {
    const std::string name = FreshName();
    SingleInstanceLimits limits;
    // 300 ms without a byte ends a client's connection.
    limits.silence = 300ms;
    InstanceChannelPipe first(name, limits);
    first.SetConversations(Conversations(), BusyRefusal());
    ASSERT_EQ(first.Start(), Role::First);
    const RawClient silent(first.PipePath());
    ASSERT_TRUE(silent.Connected());
    // Nothing said: the server ends the connection, and nothing comes before the end.
    EXPECT_EQ(silent.ReadToEnd(), "");
    EXPECT_TRUE(Eventually([&] { return first.ClientCount() == 0; }));

    const RawClient talking(first.PipePath());
    ASSERT_TRUE(talking.Connected());
    // Three rounds on one connection: each request gets the taken line and each go line the
    // answer, so a client that keeps talking keeps its connection open past an answer.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(talking.Send(FrameRequest("profile 2")));
        EXPECT_EQ(talking.ReadLine(), kTakenLine);
        ASSERT_TRUE(talking.Send(FrameRequest(kGoLine)));
        EXPECT_EQ(talking.ReadLine(), "0 ran profile 2");
    }
}

TEST(InstanceChannelPipe, AnOverlongLineIsRefusedAndTheConnectionEnds) {
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    first.SetConversations(Conversations(), BusyRefusal());
    ASSERT_EQ(first.Start(), Role::First);
    const RawClient client(first.PipePath());
    ASSERT_TRUE(client.Connected());
    // One byte over the bound, newline included; the server may stop reading before the end.
    (void)client.Send(std::string(kMaxChannelLine, 'x') + "\n");
    // The whole reply is the framed refusal, status 2 naming the bound, and then the server
    // closes.
    EXPECT_EQ(client.ReadToEnd(), FrameAnswer({2, "request longer than " + std::to_string(kMaxChannelLine) + " bytes"}));
    // The next start is served as ever.
    EXPECT_EQ(AskAsLaterStart(name, "show").answer, (ChannelAnswer{0, "ran show"}));
}

TEST(InstanceChannelPipe, ThePipeNameCarriesTheSessionAndTheUser) {
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    const std::string path = first.PipePath();
    std::smatch parts;
    // Greedy (.+) still stops at the right place: the SID begins at the only S-1-5-, and the
    // digits just before it are the session. For zrv-test-4120-3-1-S-1-5-21-... the name is
    // zrv-test-4120-3 and the session is 1.
    ASSERT_TRUE(std::regex_match(path, parts, std::regex(R"(\\\\\.\\pipe\\(.+)-(\d+)-(S-1-5-[0-9-]+))"))) << path;
    EXPECT_EQ(parts[1].str(), name);
    DWORD session = 0;
    ASSERT_TRUE(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    EXPECT_EQ(parts[2].str(), std::to_string(session));
    // The SID names this process's user.
    PSID sid = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidW(WideFromUtf8(parts[3].str()).c_str(), &sid));
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    char buffer[256];
    DWORD size = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size));
    EXPECT_TRUE(EqualSid(sid, reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid));
    // LocalFree pairs with ConvertStringSidToSidW's allocation.
    LocalFree(sid);
    CloseHandle(token);
    // And the program's own name is the one the mutex has.
    EXPECT_NE(InstanceChannelPipe().PipePath().find(std::string("\\pipe\\") + kInstanceName + "-"), std::string::npos);
}

// Makes a server end of the path, as any program of this user could; FILE_FLAG_FIRST_PIPE_INSTANCE
// can be passed in flags.
HANDLE Squat(const std::string& path, DWORD flags = 0) {
    return CreateNamedPipeW(WideFromUtf8(path).c_str(), PIPE_ACCESS_DUPLEX | flags, PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES,
                            4096, 4096, 0, nullptr);
}

// Wine's own functions: found only when the tests run under Wine.

TEST(InstanceChannelPipe, NoOtherServerTakesTheNameOfARunningOne) {
    if (test::UnderWine()) GTEST_SKIP() << "Wine does not refuse a first instance of a name already served";
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    first.SetConversations(Conversations(), BusyRefusal());
    ASSERT_EQ(first.Start(), Role::First);
    // FILE_FLAG_FIRST_PIPE_INSTANCE fails with access denied when an instance of the name already
    // exists, and the first's listening instance is one.
    const HANDLE squatter = Squat(first.PipePath(), FILE_FLAG_FIRST_PIPE_INSTANCE);
    EXPECT_EQ(squatter, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    if (squatter != INVALID_HANDLE_VALUE) CloseHandle(squatter);
    // The failed squat leaves the first still serving.
    EXPECT_EQ(AskAsLaterStart(name, "show").answer, (ChannelAnswer{0, "ran show"}));
}

TEST(InstanceChannelPipe, ANameAlreadyServedIsNotListenedOn) {
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    first.SetConversations(Conversations(), BusyRefusal());
    // The squatter is made before Start, so the name is already served before the first instance
    // can listen.
    const HANDLE squatter = Squat(first.PipePath());
    ASSERT_NE(squatter, INVALID_HANDLE_VALUE);
    // The mutex still makes this start first; it only fails to listen.
    EXPECT_EQ(first.Start(), Role::First);
    EXPECT_FALSE(first.Listening());
    CloseHandle(squatter);
}

TEST(InstanceChannelPipe, AMutexWithoutAPipeThatAnswersIsUnreachable) {
    const std::string name = FreshName();
    // Holding the name's mutex with no pipe behind it looks like a running program that never
    // answers.
    const HANDLE held = CreateMutexW(nullptr, FALSE, WideFromUtf8(name).c_str());
    ASSERT_NE(held, nullptr);
    SingleInstanceLimits quick;
    // A short limit keeps the test quick before the start gives up as unreachable.
    quick.reach = 300ms;
    const Asked asked = AskAsLaterStart(name, "show", quick);
    EXPECT_EQ(asked.role, Role::Unreachable);
    const auto end = EndOfLaterStart(asked.role, asked.answer, "ZRV_Vantix");
    ASSERT_TRUE(end);
    EXPECT_EQ(end->status, 1);
    EXPECT_EQ(end->err,
              "ZRV_Vantix: the running program does not answer; nothing was done, and no second one starts on the same mouse\n");
    // Closing the last handle removes the mutex, so the next start of the name is first.
    CloseHandle(held);
    // Once it is gone, the next start is the first.
    InstanceChannelPipe next(name);
    EXPECT_EQ(next.Start(), Role::First);
}

TEST(InstanceChannelPipe, ATakenRequestWithoutAnAnswerIsUnanswered) {
    const std::string name = FreshName();
    InstanceChannelPipe first(name);
    // The conversation takes every request and never answers or closes.
    first.SetConversations([] { return [](std::string_view) { return InstanceChannelPipe::Reply{"taken\n", false}; }; });
    ASSERT_EQ(first.Start(), Role::First);
    SingleInstanceLimits limits;
    // answerWait bounds how long the later start waits for the answer after its request was taken.
    limits.answerWait = 300ms;
    EXPECT_EQ(AskAsLaterStart(name, "show", limits).role, Role::Unanswered);
}

TEST(InstanceChannelPipe, StopEndsTheClientsAndDropsWhatWasPostedButNotFed) {
    const std::string name = FreshName();
    // A window thread that has stopped taking work.
    std::mutex mutex;
    // Jobs posted here are kept, not run, until after Stop.
    std::deque<std::function<void()>> never;
    std::atomic<int> posted{0};
    std::atomic<int> fed{0};
    InstanceChannelPipe first(name);
    first.SetConversations(
        [&] {
            return [&](std::string_view) {
                ++fed;
                return InstanceChannelPipe::Reply{};
            };
        },
        BusyRefusal(),
        [&](std::function<void()> job) {
            const std::lock_guard lock(mutex);
            never.push_back(std::move(job));
            ++posted;
        });
    ASSERT_EQ(first.Start(), Role::First);
    const RawClient client(first.PipePath());
    ASSERT_TRUE(client.Send(FrameRequest("show")));
    // Waits until the request's conversation has been posted.
    ASSERT_TRUE(Eventually([&] { return posted == 1; }));
    EXPECT_EQ(first.ClientCount(), 1);
    // Stop comes while a job is still queued and the client is still connected.
    first.Stop();
    // The client sees the end of the connection with nothing sent.
    EXPECT_EQ(client.ReadToEnd(), "");
    EXPECT_EQ(first.ClientCount(), 0);
    // Running the queued jobs after Stop feeds nothing, so fed stays 0.
    for (auto& job : never) job();
    EXPECT_EQ(fed, 0);
}

}  // namespace
}  // namespace zrv
