// The running program's side of a later start's request: what it answers, and what a start
// hears when too many wait at once. The same on every system.
#pragma once

#include <string>

#include "app/channel_frames.h"

namespace zrv {

class ProgramController;
class Window;

// Runs one request line (its command and activation token) on the window thread and says how it went.
ChannelAnswer AnswerRequest(ProgramController& controller, Window& window, const std::string& line);

// The framed answer a start gets while the running program serves as many as it can.
std::string BusyRefusal();

}  // namespace zrv
