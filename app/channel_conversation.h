// The running instance's side of one later start's connection: each request it sends is
// taken, then run on its "go" and answered, in the order sent, however the bytes were cut;
// an unreadable request is answered as a wrong command line, an overlong one ends the
// connection. A request whose "go" never comes is never run.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/channel_frames.h"
#include "app/channel_reader.h"

namespace zrv {

class ChannelConversation {
public:
    using Run = std::function<ChannelAnswer(const std::string& request)>;
    explicit ChannelConversation(Run run) : run_(std::move(run)) {}

    struct Reply {
        std::string bytes;   // "taken" lines and answers, in order
        bool close = false;  // no more is read from this client
    };
    Reply Feed(std::string_view bytes);

private:
    ChannelReader reader_;
    Run run_;
    std::optional<std::string> waiting_;  // taken, not yet run
};

}  // namespace zrv
