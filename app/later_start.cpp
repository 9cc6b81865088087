/*
 * Turns the outcome of handing a start over to an already running instance into an exit status and
 * the words to print. EndOfLaterStart gives nullopt for the first instance, which goes on to run,
 * and passes a hand-over to EndOfAnswer. Every other role ends with status 1 and a fixed error
 * line, and ReportLaterStart prints the result.
 */
#include "app/later_start.h"

#include <cstdio>

namespace zrv {

LaterStartEnd EndOfAnswer(const std::optional<ChannelAnswer>& answer, const std::string& name) {
    if (!answer) return {1, {}, name + ": the running program answered with nothing this version can read\n"};
    LaterStartEnd end{answer->status, {}, {}};
    // With no message, the running program's status alone is the result.
    if (answer->message.empty()) return end;
    // A missing final newline is added, so "done" prints as "done\n".
    const std::string line = answer->message.back() == '\n' ? answer->message : answer->message + '\n';
    // Status 0 goes to standard output without a prefix; any other status goes to standard error
    // after the name.
    if (answer->status == 0) end.out = line;
    else end.err = name + ": " + line;
    return end;
}

std::optional<LaterStartEnd> EndOfLaterStart(InstanceRole role, const std::optional<ChannelAnswer>& answer,
                                             const std::string& name) {
    switch (role) {
    case InstanceRole::First: return std::nullopt;
    case InstanceRole::HandedOver: return EndOfAnswer(answer, name);
    case InstanceRole::Unreachable:
        return LaterStartEnd{
            1,
            {},
            name + ": the running program does not answer; nothing was done, and no second one starts on the same mouse\n"};
    case InstanceRole::Unanswered:
        return LaterStartEnd{
            1, {}, name + ": the running program took the request but has not said how it went; it may still carry it out\n"};
    case InstanceRole::NoSafePlace:
        return LaterStartEnd{1,
                             {},
                             name +
                                 ": without XDG_RUNTIME_DIR no folder of this user's own is left for the lock that keeps one "
                                 "copy running (the temporary and cache folders' are another user's); not starting\n"};
    }
    return std::nullopt;
}

int ReportLaterStart(const LaterStartEnd& end) {
    if (!end.out.empty()) std::fputs(end.out.c_str(), stdout);
    if (!end.err.empty()) std::fputs(end.err.c_str(), stderr);
    std::fflush(stdout);
    return end.status;
}

}  // namespace zrv
