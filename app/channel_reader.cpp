/*
 * Joins arriving bytes in partial_ until a newline ends a line, then hands the line, unescaped, to
 * the callback. Once a line passes maxLine_, the reader reports Overlong once and reads nothing
 * more.
 */
#include "app/channel_reader.h"

namespace zrv {

void ChannelReader::Feed(std::string_view bytes, const std::function<void(const ChannelLine&)>& each) {
    while (!overlong_ && !bytes.empty()) {
        const size_t end = bytes.find('\n');
        const size_t take = end == std::string_view::npos ? bytes.size() : end;
        // The newline counts towards the bound.
        if (partial_.size() + take + 1 > maxLine_) {
            overlong_ = true;
            partial_.clear();
            partial_.shrink_to_fit();
            each({ChannelLine::Kind::Overlong, {}});
            return;
        }
        partial_.append(bytes.substr(0, take));
        if (end == std::string_view::npos) return;
        bytes.remove_prefix(end + 1);
        std::string line = std::move(partial_);
        // A moved-from string is valid but not known to be empty, so it is cleared before the next
        // line starts collecting.
        partial_.clear();
        if (auto text = UnescapeLine(line)) each({ChannelLine::Kind::Text, std::move(*text)});
        else each({ChannelLine::Kind::Malformed, {}});
    }
}

}  // namespace zrv
