#include "adapters/win32/instance_channel_pipe.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

#include "adapters/win32/user_only_pipe.h"
#include "adapters/win32/wide_text.h"
#include "ports/log.h"

namespace zrv {
namespace {

using Clock = std::chrono::steady_clock;

// Bytes taken from a client at a time; also what each side of a pipe buffers.
constexpr DWORD kChunk = DWORD{64} * 1024;
// How long a refusal may take to leave, and how soon a pipe that could not be made is tried again.
constexpr DWORD kRefusalWaitMs = 1000;
constexpr auto kListenAgain = std::chrono::seconds(1);

DWORD MsUntil(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<DWORD>(std::clamp<long long>(left, 0, 60'000));
}

class Event {
public:
    Event() : handle_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Event() {
        if (handle_) CloseHandle(handle_);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

// One overlapped transfer on a client's handle, waited for until the deadline; the bytes moved,
// or nullopt when the pipe broke or time ran out (the transfer is then cancelled).
std::optional<DWORD> Transfer(HANDLE pipe, bool write, char* data, DWORD size, Clock::time_point deadline) {
    const Event done;
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.Get();
    const BOOL started =
        write ? WriteFile(pipe, data, size, nullptr, &overlapped) : ReadFile(pipe, data, size, nullptr, &overlapped);
    if (!started && GetLastError() != ERROR_IO_PENDING) return std::nullopt;
    if (WaitForSingleObject(done.Get(), MsUntil(deadline)) != WAIT_OBJECT_0) CancelIoEx(pipe, &overlapped);
    DWORD moved = 0;
    if (!GetOverlappedResult(pipe, &overlapped, &moved, TRUE)) return std::nullopt;
    return moved;
}

bool SendAll(HANDLE pipe, std::string bytes, Clock::time_point deadline) {
    size_t at = 0;
    while (at < bytes.size()) {
        const auto sent = Transfer(pipe, true, bytes.data() + at, static_cast<DWORD>(bytes.size() - at), deadline);
        if (!sent || *sent == 0) return false;
        at += *sent;
    }
    return true;
}

}  // namespace

// The first instance's side: one thread waits on the events of its listening pipe, its
// clients' transfers and the replies of conversations fed elsewhere.
struct InstanceChannelPipe::Server {
    struct Client {
        HANDLE pipe = INVALID_HANDLE_VALUE;
        Event readDone;
        Event writeDone;
        OVERLAPPED readOverlapped{};
        OVERLAPPED writeOverlapped{};
        std::vector<char> buffer = std::vector<char>(kChunk);
        bool reading = false;
        bool writing = false;
        bool closing = false;  // ends once what is queued has been written
        bool gone = false;
        std::string queued;
        std::string inFlight;
        Conversation conversation;
        Clock::time_point silentFrom;
        // A feed posted elsewhere: its reply waits here until the server thread takes it.
        bool busy = false;
        std::mutex replyMutex;
        std::optional<Reply> reply;
        std::atomic<bool> dropped{false};
    };
    // Rung by a posted feed that has replied, and by a change of conversations; outlives the server.
    struct Bell {
        Event event;
    };

    std::wstring path;
    SingleInstanceLimits limits;
    UserOnlySecurity security;
    Event stop;
    Event connectDone;
    std::shared_ptr<Bell> bell = std::make_shared<Bell>();
    HANDLE listener = INVALID_HANDLE_VALUE;
    OVERLAPPED connectOverlapped{};
    bool connecting = false;
    bool connectedAtOnce = false;
    bool firstPipe = true;
    std::optional<Clock::time_point> listenAgainAt;
    std::vector<std::shared_ptr<Client>> clients;
    std::atomic<int> clientCount{0};
    std::atomic<bool> listening{false};

    std::mutex conversationsMutex;
    std::function<Conversation()> make;
    std::string refusal;
    Post post;

    std::thread thread;

    Server(std::wstring pipePath, SingleInstanceLimits given) : path(std::move(pipePath)), limits(given) {
        // One wait takes 64 handles: three of the server's and two for each client.
        limits.clients = std::min(limits.clients, (MAXIMUM_WAIT_OBJECTS - 3) / 2);
    }

    // Makes the first pipe on this thread, so Start knows at once whether the name is ours.
    bool Begin() {
        if (!Listen()) return false;
        thread = std::thread([this] { Run(); });
        return true;
    }

    void End() {
        SetEvent(stop.Get());
        if (thread.joinable()) thread.join();
        for (const auto& client : clients) Close(*client);
        clients.clear();
        clientCount = 0;
        CloseListener();
    }

    void SetConversations(std::function<Conversation()> maker, std::string refused, Post poster) {
        {
            const std::lock_guard lock(conversationsMutex);
            make = std::move(maker);
            refusal = std::move(refused);
            post = std::move(poster);
        }
        SetEvent(bell->event.Get());
    }

    bool Listen() {
        const DWORD flags = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (firstPipe ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
        SECURITY_ATTRIBUTES* attributes = security.Attributes();
        if (!attributes) return false;
        // The first-instance flag refuses a name that is already served; Wine does not, and
        // there a name that already has a pipe is asked about first (it may be another's).
        if (firstPipe && (WaitNamedPipeW(path.c_str(), 1) || GetLastError() != ERROR_FILE_NOT_FOUND)) {
            LogWarning(LogArea::App, "the single-instance pipe's name is already served by another program");
            return false;
        }
        listener =
            CreateNamedPipeW(path.c_str(), flags, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
                             PIPE_UNLIMITED_INSTANCES, kChunk, kChunk, 0, attributes);
        if (listener == INVALID_HANDLE_VALUE) {
            LogWarning(LogArea::App, "the single-instance pipe cannot be made: " + SystemMessage(GetLastError()));
            return false;
        }
        firstPipe = false;
        listening = true;
        connectOverlapped = {};
        connectOverlapped.hEvent = connectDone.Get();
        ResetEvent(connectDone.Get());
        connecting = true;
        if (!ConnectNamedPipe(listener, &connectOverlapped)) {
            const DWORD error = GetLastError();
            if (error == ERROR_PIPE_CONNECTED) {
                // A client came between the pipe's making and the wait: no transfer took
                // place, so the overlapped structure says nothing.
                connectedAtOnce = true;
                SetEvent(connectDone.Get());
            } else if (error != ERROR_IO_PENDING) {
                CloseListener();
                return false;
            }
        }
        return true;
    }

    void CloseListener() {
        if (listener == INVALID_HANDLE_VALUE) return;
        if (connecting) {
            CancelIoEx(listener, &connectOverlapped);
            DWORD ignored = 0;
            (void)GetOverlappedResult(listener, &connectOverlapped, &ignored, TRUE);
            connecting = false;
        }
        CloseHandle(listener);
        listener = INVALID_HANDLE_VALUE;
    }

    void Run() {
        for (;;) {
            std::vector<HANDLE> waits{stop.Get(), bell->event.Get()};
            if (connecting) waits.push_back(connectDone.Get());
            std::optional<Clock::time_point> wake = listenAgainAt;
            for (const auto& client : clients) {
                if (client->reading) waits.push_back(client->readDone.Get());
                if (client->writing) waits.push_back(client->writeDone.Get());
                if (!client->busy && !client->closing) {
                    const auto silent = client->silentFrom + limits.silence;
                    if (!wake || silent < *wake) wake = silent;
                }
            }
            const DWORD timeout = wake ? MsUntil(*wake) : INFINITE;
            const DWORD woke = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, timeout);
            if (woke == WAIT_OBJECT_0) return;
            if (woke == WAIT_FAILED) {
                LogWarning(LogArea::App, "the single-instance pipe's wait failed: " + SystemMessage(GetLastError()));
                return;
            }
            ResetEvent(bell->event.Get());
            Step();
        }
    }

    // Everything that may have happened since the last wait; cheap enough to look at all of it.
    void Step() {
        std::function<Conversation()> maker;
        std::string refused;
        Post poster;
        {
            const std::lock_guard lock(conversationsMutex);
            maker = make;
            refused = refusal;
            poster = post;
        }
        if (connecting && WaitForSingleObject(connectDone.Get(), 0) == WAIT_OBJECT_0) {
            DWORD ignored = 0;
            const bool connected =
                std::exchange(connectedAtOnce, false) || GetOverlappedResult(listener, &connectOverlapped, &ignored, FALSE) != 0;
            connecting = false;
            const HANDLE accepted = std::exchange(listener, INVALID_HANDLE_VALUE);
            if (connected) Accept(accepted, maker, refused);
            else CloseHandle(accepted);
            if (!Listen()) listenAgainAt = Clock::now() + kListenAgain;
        }
        if (listenAgainAt && Clock::now() >= *listenAgainAt) {
            listenAgainAt.reset();
            if (!Listen()) listenAgainAt = Clock::now() + kListenAgain;
        }
        const auto now = Clock::now();
        for (const auto& client : clients) {
            // Without conversations the program that answers is going away.
            if (!maker) client->gone = true;
            if (client->gone) continue;
            TakeReply(*client);
            FinishWrite(*client);
            FinishRead(*client, poster);
            if (!client->gone && !client->busy && !client->closing && !client->reading && !client->writing) StartRead(*client);
            // What came meanwhile was read above: a client is silent only when nothing came.
            if (!client->busy && !client->closing && now >= client->silentFrom + limits.silence) client->gone = true;
        }
        std::erase_if(clients, [](const std::shared_ptr<Client>& client) {
            if (!client->gone) return false;
            Close(*client);
            return true;
        });
        clientCount = static_cast<int>(clients.size());
    }

    void Accept(HANDLE pipe, const std::function<Conversation()>& maker, const std::string& refused) {
        if (!maker) {
            CloseHandle(pipe);
            return;
        }
        if (static_cast<int>(clients.size()) >= limits.clients) {
            // Said without serving; closing (not disconnecting) leaves it readable for the client.
            if (!refused.empty()) (void)SendAll(pipe, refused, Clock::now() + std::chrono::milliseconds(kRefusalWaitMs));
            CloseHandle(pipe);
            return;
        }
        auto client = std::make_shared<Client>();
        client->pipe = pipe;
        client->readOverlapped.hEvent = client->readDone.Get();
        client->writeOverlapped.hEvent = client->writeDone.Get();
        client->conversation = maker();
        client->silentFrom = Clock::now();
        clients.push_back(client);
        clientCount = static_cast<int>(clients.size());
        StartRead(*client);
    }

    void StartRead(Client& client) {
        if (client.reading || client.gone) return;
        if (!ReadFile(client.pipe, client.buffer.data(), kChunk, nullptr, &client.readOverlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            client.gone = true;
            return;
        }
        client.reading = true;
    }

    void FinishRead(Client& client, const Post& poster) {
        if (!client.reading || !HasOverlappedIoCompleted(&client.readOverlapped)) return;
        client.reading = false;
        DWORD got = 0;
        if (!GetOverlappedResult(client.pipe, &client.readOverlapped, &got, FALSE)) {
            client.gone = true;  // the client closed, or the pipe broke
            return;
        }
        if (got == 0) return;
        client.silentFrom = Clock::now();
        std::string bytes(client.buffer.data(), got);
        if (!poster) {
            Deliver(client, client.conversation(bytes));
            return;
        }
        client.busy = true;
        // The client and the bell stay alive for a feed that runs after the server ended.
        poster([shared = FindShared(client), bell = bell, bytes = std::move(bytes)] {
            if (!shared || shared->dropped) return;
            Reply reply = shared->conversation(bytes);
            {
                const std::lock_guard lock(shared->replyMutex);
                shared->reply = std::move(reply);
            }
            SetEvent(bell->event.Get());
        });
    }

    std::shared_ptr<Client> FindShared(const Client& client) const {
        for (const auto& shared : clients)
            if (shared.get() == &client) return shared;
        return nullptr;
    }

    void TakeReply(Client& client) {
        if (!client.busy) return;
        std::optional<Reply> reply;
        {
            const std::lock_guard lock(client.replyMutex);
            reply.swap(client.reply);
        }
        if (!reply) return;
        client.busy = false;
        // Its time waiting for the answer was not its silence.
        client.silentFrom = Clock::now();
        Deliver(client, *reply);
    }

    void Deliver(Client& client, const Reply& reply) {
        if (!reply.bytes.empty()) {
            client.queued += reply.bytes;
            client.silentFrom = Clock::now();
        }
        if (reply.close) client.closing = true;
        StartWrite(client);
    }

    void StartWrite(Client& client) {
        if (client.writing || client.gone) return;
        if (client.queued.empty()) {
            if (client.closing) client.gone = true;
            return;
        }
        client.inFlight = std::move(client.queued);
        client.queued.clear();
        if (!WriteFile(client.pipe, client.inFlight.data(), static_cast<DWORD>(client.inFlight.size()), nullptr,
                       &client.writeOverlapped) &&
            GetLastError() != ERROR_IO_PENDING) {
            client.gone = true;
            return;
        }
        client.writing = true;
    }

    void FinishWrite(Client& client) {
        if (!client.writing || !HasOverlappedIoCompleted(&client.writeOverlapped)) return;
        client.writing = false;
        DWORD sent = 0;
        if (!GetOverlappedResult(client.pipe, &client.writeOverlapped, &sent, FALSE)) {
            client.gone = true;
            return;
        }
        if (sent < client.inFlight.size()) client.queued.insert(0, client.inFlight.substr(sent));
        client.inFlight.clear();
        StartWrite(client);
    }

    static void Close(Client& client) {
        client.dropped = true;
        if (client.pipe == INVALID_HANDLE_VALUE) return;
        DWORD ignored = 0;
        if (client.reading) {
            CancelIoEx(client.pipe, &client.readOverlapped);
            (void)GetOverlappedResult(client.pipe, &client.readOverlapped, &ignored, TRUE);
        }
        if (client.writing) {
            CancelIoEx(client.pipe, &client.writeOverlapped);
            (void)GetOverlappedResult(client.pipe, &client.writeOverlapped, &ignored, TRUE);
        }
        client.reading = client.writing = false;
        CloseHandle(client.pipe);
        client.pipe = INVALID_HANDLE_VALUE;
    }
};

InstanceChannelPipe::InstanceChannelPipe(std::string name, SingleInstanceLimits limits)
    : name_(std::move(name)), limits_(limits) {}

InstanceChannelPipe::~InstanceChannelPipe() {
    Stop();
    if (mutex_) CloseHandle(mutex_);
}

void InstanceChannelPipe::SetRequest(std::string bytes, std::function<Heard(std::string_view)> hear, std::string go) {
    request_ = std::move(bytes);
    hear_ = std::move(hear);
    go_ = std::move(go);
}

void InstanceChannelPipe::SetConversations(std::function<Conversation()> make, std::string refusal, Post post) {
    makeConversation_ = make;
    refusal_ = refusal;
    post_ = post;
    if (server_) server_->SetConversations(std::move(make), std::move(refusal), std::move(post));
}

std::string InstanceChannelPipe::PipePath() const { return Utf8FromWide(UserPipePath(name_)); }

bool InstanceChannelPipe::Listening() const { return server_ && server_->listening; }

int InstanceChannelPipe::ClientCount() const { return server_ ? server_->clientCount.load() : 0; }

InstanceChannelPipe::Role InstanceChannelPipe::Start() {
    // In the session's own namespace: another session's copy is another user's desktop.
    mutex_ = CreateMutexW(nullptr, FALSE, WideFromUtf8(name_).c_str());
    const DWORD error = GetLastError();
    if (!mutex_ || error == ERROR_ALREADY_EXISTS) {
        if (mutex_) CloseHandle(std::exchange(mutex_, nullptr));
        return AskRunning();
    }
    server_ = std::make_unique<Server>(UserPipePath(name_), limits_);
    server_->SetConversations(makeConversation_, refusal_, post_);
    if (!server_->Begin())
        LogWarning(LogArea::App, "the single-instance pipe cannot be had; a second start will not show this one");
    return Role::First;
}

void InstanceChannelPipe::Stop() {
    if (server_) server_->End();
}

InstanceChannelPipe::Role InstanceChannelPipe::AskRunning() {
    // The first instance may hold the mutex but not listen yet: try for a while.
    switch (Ask(Clock::now() + limits_.reach)) {
    case Asked::Answered: return Role::HandedOver;
    case Asked::Unanswered: return Role::Unanswered;
    case Asked::Stranger: LogWarning(LogArea::App, "the single-instance pipe is another user's"); break;
    case Asked::NotReached:
    case Asked::Closed: break;
    }
    return Role::Unreachable;
}

InstanceChannelPipe::Asked InstanceChannelPipe::Ask(Clock::time_point deadline) {
    const std::wstring path = UserPipePath(name_);
    do {
        // Identification only: the server may learn who asks but not act as this user.
        const HANDLE pipe = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
        if (pipe != INVALID_HANDLE_VALUE) {
            Asked asked = Asked::Stranger;
            if (PipeServerIsThisUser(pipe)) asked = Converse(pipe, deadline);
            CloseHandle(pipe);
            // Closed before it took anything (still starting, or ending): ask again.
            if (asked != Asked::Closed) return asked;
        } else if (GetLastError() == ERROR_PIPE_BUSY) {
            // Every instance of the pipe is taken: the system wakes this wait when one is free.
            (void)WaitNamedPipeW(path.c_str(), std::max<DWORD>(MsUntil(deadline), 1));
            continue;
        }
        // No pipe yet: nothing to wait on but time.
        Sleep(std::min<DWORD>(50, MsUntil(deadline)));
    } while (Clock::now() < deadline);
    return Asked::NotReached;
}

InstanceChannelPipe::Asked InstanceChannelPipe::Converse(void* pipe, Clock::time_point deadline) {
    // A failed send still reads on: a refusal sent before the request was read waits here.
    const bool sent = SendAll(pipe, request_, deadline);
    if (!hear_) return sent ? Asked::Answered : Asked::Closed;
    bool confirmed = false;
    std::vector<char> buffer(4096);
    for (;;) {
        const auto got = Transfer(pipe, false, buffer.data(), static_cast<DWORD>(buffer.size()), deadline);
        const bool timedOut = !got && Clock::now() >= deadline;
        // Time is up, or the instance closed: until the go, nothing was carried out.
        if (!got || *got == 0) return confirmed ? Asked::Unanswered : timedOut ? Asked::NotReached : Asked::Closed;
        switch (hear_(std::string_view(buffer.data(), *got))) {
        case Heard::Answered: return Asked::Answered;
        case Heard::Taken:
            if (confirmed) break;
            // The go is the one point after which the request may happen: it is sent only
            // now that the instance has taken it, and the answer may then take longer.
            if (!SendAll(pipe, go_, deadline)) return Asked::NotReached;
            confirmed = true;
            deadline = Clock::now() + limits_.answerWait;
            break;
        case Heard::Nothing: break;
        }
    }
}

}  // namespace zrv
