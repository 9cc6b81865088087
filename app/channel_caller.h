// A later start's side of the channel: reads the running instance's lines as they come
// until its answer, noting whether the request was taken on the way.
#pragma once

#include <optional>
#include <string_view>

#include "app/channel_frames.h"
#include "app/channel_reader.h"
#include "ports/instance_channel.h"

namespace zrv {

class ChannelCaller {
public:
    void Feed(std::string_view bytes);
    bool Taken() const { return taken_; }
    // An answer came, or the instance sent what no answer can follow.
    bool Done() const { return answer_.has_value() || reader_.Overlong(); }
    const std::optional<ChannelAnswer>& Answer() const { return answer_; }
    // What the channel's judge of a later start's bytes says so far.
    InstanceHeard Heard() const {
        if (Done()) return InstanceHeard::Answered;
        return taken_ ? InstanceHeard::Taken : InstanceHeard::Nothing;
    }

private:
    ChannelReader reader_;
    bool taken_ = false;
    std::optional<ChannelAnswer> answer_;
};

}  // namespace zrv
