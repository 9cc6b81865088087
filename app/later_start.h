// A start that finds the program already running: what it prints and ends with, from how its
// hand-over went. The same words on every system.
#pragma once

#include <optional>
#include <string>

#include "app/channel_frames.h"
#include "ports/instance_channel.h"

namespace zrv {

struct LaterStartEnd {
    int status = 0;
    std::string out;  // for standard output
    std::string err;  // for standard error
    bool operator==(const LaterStartEnd&) const = default;
};

// From the running instance's answer (nullopt: nothing this version can read); `name` is the
// program's name that leads its error lines.
LaterStartEnd EndOfAnswer(const std::optional<ChannelAnswer>& answer, const std::string& name);
// How a start ends that is not the first; nullopt for the first, which goes on to run.
std::optional<LaterStartEnd> EndOfLaterStart(InstanceRole role, const std::optional<ChannelAnswer>& answer,
                                             const std::string& name);

// Prints the end's words on standard output and error; its exit code.
int ReportLaterStart(const LaterStartEnd& end);

}  // namespace zrv
