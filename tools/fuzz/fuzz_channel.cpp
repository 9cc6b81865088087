// The running instance's request reader: whatever a client sends, however its writes fall,
// every request is taken, run at most once (on its go), in order, and answered; the replies
// do not depend on where the bytes were cut; nothing beyond the bound is kept.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/channel_conversation.h"
#include "app/channel_frames.h"
#include "app/command_line.h"

namespace {

struct Outcome {
    std::vector<std::string> ran;
    std::string answers;
    bool closed = false;
};

// The input's first byte picks the cuts; the rest is what the client sends.
Outcome Converse(std::string_view bytes, uint8_t cuts) {
    Outcome out;
    zrv::ChannelConversation conversation([&](const std::string& request) -> zrv::ChannelAnswer {
        out.ran.push_back(request);
        const auto command = zrv::DecodeCommand(zrv::ParseRequest(request).command);
        if (!command) return {2, "unknown request: " + request};
        // The answer must carry any message back as one line.
        return {1, zrv::EncodeCommand(*command) + "\n" + request};
    });
    size_t step = cuts == 0 ? bytes.size() : cuts;
    while (!bytes.empty() && !out.closed) {
        const size_t take = std::min(step, bytes.size());
        const auto reply = conversation.Feed(bytes.substr(0, take));
        out.answers += reply.bytes;
        out.closed = reply.close;
        bytes.remove_prefix(take);
        step = step % 7 + 1;
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const Outcome whole = Converse(bytes, 0);
    const Outcome cut = Converse(bytes, data[0]);
    if (whole.ran != cut.ran || whole.answers != cut.answers || whole.closed != cut.closed) std::abort();
    // Each reply line is "taken" or an answer that reads back; one answer for each request run.
    size_t answers = 0;
    for (size_t start = 0; start < whole.answers.size();) {
        const size_t end = whole.answers.find('\n', start);
        if (end == std::string::npos) std::abort();
        const auto text = zrv::UnescapeLine(std::string_view(whole.answers).substr(start, end - start));
        if (!text) std::abort();
        if (*text != zrv::kTakenLine) {
            if (!zrv::ParseAnswer(*text)) std::abort();
            ++answers;
        }
        start = end + 1;
    }
    if (answers < whole.ran.size()) std::abort();
    for (const std::string& request : whole.ran)
        if (request.size() >= zrv::kMaxChannelLine) std::abort();
    return 0;
}
