// The window in front on sway (and other compositors that speak i3's IPC): the focused
// node of the tree at start, then the window and workspace events on $SWAYSOCK, read by a
// thread that sleeps in poll between them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "core/unique_fd.h"
#include "ports/active_window.h"

namespace zrv {

class SwayActiveWindow final : public ActiveWindowSource {
public:
    explicit SwayActiveWindow(std::string socketPath);
    ~SwayActiveWindow() override;
    SwayActiveWindow(const SwayActiveWindow&) = delete;
    SwayActiveWindow& operator=(const SwayActiveWindow&) = delete;

    // False when the socket does not answer as i3's IPC does.
    bool Start(Sink sink) override;
    void Stop() override;

private:
    void Run(const std::stop_token& stop);
    bool Send(uint32_t type, std::string_view payload) const;
    void ReportTree(std::string_view json);

    std::string socketPath_;
    UniqueFd socket_;
    UniqueFd wake_;
    Sink sink_;
    std::string buffer_;
    std::jthread thread_;
};

namespace i3ipc {

inline constexpr uint32_t kGetTree = 4;
inline constexpr uint32_t kSubscribe = 2;
inline constexpr uint32_t kWorkspaceEvent = 0x80000000u;
inline constexpr uint32_t kWindowEvent = 0x80000003u;
inline constexpr size_t kMaxPayload = 16u << 20;  // a tree of many windows stays far below

// "i3-ipc", the payload's length and the type in the machine's byte order, the payload.
std::string Message(uint32_t type, std::string_view payload);
struct Frame {
    uint32_t type = 0;
    std::string payload;
};
// Takes one whole frame off the front of buffer; nullopt while it is incomplete. A buffer that
// does not start with the magic, or announces a payload beyond kMaxPayload, is an error.
struct Taken {
    std::optional<Frame> frame;
    bool broken = false;
};
Taken TakeFrame(std::string& buffer);

// The program of a window event that moved the focus; nullopt for other events.
std::optional<ActiveProgram> FocusedProgramOfEvent(std::string_view json, int ownPid);
// The focused node of a tree: a window's program, or an empty one when a workspace without
// windows has the focus; nullopt when the JSON holds no focused node.
std::optional<ActiveProgram> FocusedProgramOfTree(std::string_view json, int ownPid);

}  // namespace i3ipc

}  // namespace zrv
