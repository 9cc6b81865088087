/*
 * Keeps the first answer only; a taken line before it is noted, and other kinds of line are
 * ignored.
 */
#include "app/channel_caller.h"

namespace zrv {

void ChannelCaller::Feed(std::string_view bytes) {
    reader_.Feed(bytes, [this](const ChannelLine& line) {
        if (answer_ || line.kind != ChannelLine::Kind::Text) return;
        if (line.text == kTakenLine) taken_ = true;
        else answer_ = ParseAnswer(line.text);
    });
}

}  // namespace zrv
