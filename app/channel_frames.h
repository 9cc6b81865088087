// The bytes between a later start and the running instance: each request is one line, each
// answer one line "<exit status> <message>". A backslash and a newline inside a line travel
// as "\\" and "\n", so a file name or a message of several lines stays one line.
// A request is carried out only on the caller's word: the instance says "taken" when it
// gets to it, and runs it once the caller sends "go". A caller that has given up sends no
// "go", so nothing it was told failed happens later.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zrv {

// The longest line either side reads, its newline included; the rest of a longer one is
// never kept.
inline constexpr size_t kMaxChannelLine = size_t{64} * 1024;

struct ChannelAnswer {
    int status = 0;  // the exit status the caller ends with: 0, 1 or 2
    std::string message;
    bool operator==(const ChannelAnswer&) const = default;
};

// A later start's request: its command line's one-line form and the activation token the
// desktop started it with (empty without one), which lets the running window take the focus.
// Inside the line a NUL, which no command line holds, comes before the token; a line without
// one (as earlier versions send) is all command.
struct ChannelRequest {
    std::string command;
    std::string activationToken;
    bool operator==(const ChannelRequest&) const = default;
};

inline constexpr std::string_view kTakenLine = "taken";
inline constexpr std::string_view kGoLine = "go";

std::string FrameRequest(std::string_view request);
std::string FrameRequest(const ChannelRequest& request);
std::string FrameAnswer(const ChannelAnswer& answer);

// One line's text without its newline, unescaped; nullopt for a backslash that escapes
// nothing known.
std::optional<std::string> UnescapeLine(std::string_view line);
// An unescaped request line.
ChannelRequest ParseRequest(std::string_view text);
// An unescaped answer line; nullopt when it is no answer.
std::optional<ChannelAnswer> ParseAnswer(std::string_view text);

}  // namespace zrv
