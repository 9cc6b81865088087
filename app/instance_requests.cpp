#include "app/instance_requests.h"

#include "app/command_line.h"
#include "app/program_controller.h"
#include "ports/window.h"

namespace zrv {

ChannelAnswer AnswerRequest(ProgramController& controller, Window& window, const std::string& line) {
    const ChannelRequest request = ParseRequest(line);
    const auto received = DecodeCommand(request.command);
    if (!received) return {2, "unknown request: " + request.command};
    // The start's token is for the show its own command makes, and no later one.
    window.UseActivationToken(request.activationToken);
    const Status done = controller.RunCommand(*received);
    window.UseActivationToken({});
    if (!done) return {1, done.error().what};
    return {};
}

std::string BusyRefusal() { return FrameAnswer({1, "the running program is busy with other starts; try again"}); }

}  // namespace zrv
