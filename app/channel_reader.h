// Cuts the bytes of one side of the channel into lines as they arrive, however the writes
// fell: several lines in one read, one line over several. A line longer than the bound ends
// the reading; its bytes are dropped as they come, never gathered.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "app/channel_frames.h"

namespace zrv {

struct ChannelLine {
    enum class Kind { Text, Malformed, Overlong };
    Kind kind = Kind::Text;
    std::string text;  // Text: the line unescaped, without its newline
    bool operator==(const ChannelLine&) const = default;
};

class ChannelReader {
public:
    explicit ChannelReader(size_t maxLine = kMaxChannelLine) : maxLine_(maxLine) {}

    // Calls each for every line the bytes complete, in order. After an Overlong line
    // nothing more is read.
    void Feed(std::string_view bytes, const std::function<void(const ChannelLine&)>& each);
    bool Overlong() const { return overlong_; }

private:
    size_t maxLine_;
    std::string partial_;
    bool overlong_ = false;
};

}  // namespace zrv
