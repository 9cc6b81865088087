/*
 * Frames channel lines. Backslash and newline are escaped so that each request or answer is one
 * line. A request's activation token follows its command after a NUL. An answer is a one-digit
 * status, a space and the message.
 */
#include "app/channel_frames.h"

namespace zrv {
namespace {

std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (const char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace

std::string FrameRequest(std::string_view request) { return Escaped(request) + '\n'; }

std::string FrameRequest(const ChannelRequest& request) {
    if (request.activationToken.empty()) return FrameRequest(request.command);
    // The NUL travels unescaped inside the line, and ParseRequest splits on the first one.
    return FrameRequest(request.command + '\0' + request.activationToken);
}

ChannelRequest ParseRequest(std::string_view text) {
    const size_t separator = text.find('\0');
    if (separator == std::string_view::npos) return {std::string(text), {}};
    return {std::string(text.substr(0, separator)), std::string(text.substr(separator + 1))};
}

std::string FrameAnswer(const ChannelAnswer& answer) {
    return std::to_string(answer.status) + ' ' + Escaped(answer.message) + '\n';
}

std::optional<std::string> UnescapeLine(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\') {
            out += line[i];
            continue;
        }
        // A trailing lone backslash or an unknown escape makes the whole line unreadable.
        if (++i == line.size()) return std::nullopt;
        if (line[i] == '\\') out += '\\';
        else if (line[i] == 'n') out += '\n';
        else return std::nullopt;
    }
    return out;
}

std::optional<ChannelAnswer> ParseAnswer(std::string_view text) {
    // Only statuses 0 to 2 are read: "2 bad" gives status 2 and message "bad"; "3 x" gives
    // nothing.
    if (text.size() < 2 || text[0] < '0' || text[0] > '2' || text[1] != ' ') return std::nullopt;
    return ChannelAnswer{text[0] - '0', std::string(text.substr(2))};
}

}  // namespace zrv
