#include "app/channel_conversation.h"

namespace zrv {

ChannelConversation::Reply ChannelConversation::Feed(std::string_view bytes) {
    Reply reply;
    reader_.Feed(bytes, [&](const ChannelLine& line) {
        switch (line.kind) {
        case ChannelLine::Kind::Text: reply.bytes += FrameAnswer(run_(line.text)); break;
        case ChannelLine::Kind::Malformed: reply.bytes += FrameAnswer({2, "unreadable request"}); break;
        case ChannelLine::Kind::Overlong:
            reply.bytes += FrameAnswer({2, "request longer than " + std::to_string(kMaxChannelLine) + " bytes"});
            reply.close = true;
            break;
        }
    });
    return reply;
}

}  // namespace zrv
