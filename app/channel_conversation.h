// The running instance's side of one later start's connection: every request it sends is
// run in the order sent and answered, however the bytes were cut; an unreadable request is
// answered as a wrong command line, an overlong one ends the connection.
#pragma once

#include <functional>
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
        std::string bytes;   // the answers, in order
        bool close = false;  // no more is read from this client
    };
    Reply Feed(std::string_view bytes);

private:
    ChannelReader reader_;
    Run run_;
};

}  // namespace zrv
