// One running instance per user and session on Windows: the named mutex, held for the
// process's life, and a named pipe over which a later start hands its request to the first
// and takes the answer. The pipe is this user's alone (see user_only_pipe.h). The server runs
// on a thread of its own; what a client's bytes mean is the caller's, as on Linux.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/product.h"
#include "ports/instance_channel.h"

namespace zrv {

class InstanceChannelPipe {
public:
    // What a client's bytes lead to: bytes to send back, and whether to end the connection.
    struct Reply {
        std::string bytes;
        bool close = false;
    };
    using Conversation = std::function<Reply(std::string_view received)>;
    // Where a conversation is fed: the caller's window thread, say. Each feed of one client
    // comes after the one before has replied; the client is not read meanwhile, and that
    // time is not its silence.
    using Post = std::function<void(std::function<void()>)>;
    using Role = InstanceRole;
    using Heard = InstanceHeard;

    explicit InstanceChannelPipe(std::string name = kInstanceName, SingleInstanceLimits limits = {});
    ~InstanceChannelPipe();
    InstanceChannelPipe(const InstanceChannelPipe&) = delete;
    InstanceChannelPipe& operator=(const InstanceChannelPipe&) = delete;

    // What a later start sends, what judges the bytes that come back, and what it sends to
    // have a taken request carried out. Without `hear` nothing is awaited.
    void SetRequest(std::string bytes, std::function<Heard(std::string_view)> hear = {}, std::string go = {});

    // Each new client gets a conversation of its own; without a maker clients are turned away.
    // A client over the bound gets refusal and is closed. Without `post` conversations are fed
    // on the channel's own thread. Set before Start; the server reads them from then on.
    void SetConversations(std::function<Conversation()> make, std::string refusal = {}, Post post = {});

    // Takes the mutex: First (and the server thread listens), or, when another holds it,
    // hands the request over as a client: HandedOver, Unreachable or Unanswered.
    Role Start();
    // Ends the clients and the server thread; conversations posted but not yet fed are dropped.
    // The destructor stops too. The mutex is kept until destruction.
    void Stop();

    // The first instance's pipe is listening (false when the name was another's first).
    bool Listening() const;
    int ClientCount() const;
    // \\.\pipe\<name>-<session>-<user SID>, in UTF-8.
    std::string PipePath() const;

private:
    struct Server;
    enum class Asked { NotReached, Closed, Stranger, Answered, Unanswered };
    Role AskRunning();
    Asked Ask(std::chrono::steady_clock::time_point deadline);
    Asked Converse(void* pipe, std::chrono::steady_clock::time_point deadline);  // a pipe HANDLE

    std::string name_;
    SingleInstanceLimits limits_;
    std::string request_ = "show\n";
    std::function<Heard(std::string_view)> hear_;
    std::string go_;
    void* mutex_ = nullptr;  // HANDLE: <windows.h> stays out of the includers
    std::unique_ptr<Server> server_;
    std::function<Conversation()> makeConversation_;
    std::string refusal_;
    Post post_;
};

}  // namespace zrv
