/*
 * Answers each line that a Feed's bytes complete. A request is held and acknowledged with a taken
 * line. A go runs the held request through run_ and frames its answer. Bad lines get a status 2
 * answer.
 */
#include "app/channel_conversation.h"

namespace zrv {

ChannelConversation::Reply ChannelConversation::Feed(std::string_view bytes) {
    Reply reply;
    reader_.Feed(bytes, [&](const ChannelLine& line) {
        switch (line.kind) {
        case ChannelLine::Kind::Text:
            if (line.text == kGoLine) {
                if (waiting_) reply.bytes += FrameAnswer(run_(*waiting_));
                else reply.bytes += FrameAnswer({2, "no request waits for go"});
                // Cleared after the run, so a second go does not run the same request again.
                waiting_.reset();
                break;
            }
            // A new request in place of the go: the caller has dropped the one before.
            waiting_ = line.text;
            reply.bytes += std::string(kTakenLine) + '\n';
            break;
        case ChannelLine::Kind::Malformed:
            waiting_.reset();
            reply.bytes += FrameAnswer({2, "unreadable request"});
            break;
        case ChannelLine::Kind::Overlong:
            waiting_.reset();
            reply.bytes += FrameAnswer({2, "request longer than " + std::to_string(kMaxChannelLine) + " bytes"});
            // After an overlong line the reader cannot find the next line's start, so the
            // connection ends.
            reply.close = true;
            break;
        }
    });
    return reply;
}

}  // namespace zrv
