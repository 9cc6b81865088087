// The window in front on sway (and other compositors that speak i3's IPC): the focused
// node of the tree at start, then the window and workspace events on $SWAYSOCK, read by a
// thread that sleeps in poll between them. The socket never blocks: a compositor that stalls,
// floods or sends a message past the bound costs a dropped connection and a later reconnect,
// never the window thread or the exit.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "ports/active_window.h"

namespace zrv {

// The limits of one connection; the defaults are the program's, tests shorten the waits.
struct SwayIpcLimits {
    // A request the compositor does not take in this time drops the connection.
    std::chrono::milliseconds writeStall{2000};
    // The first wait before a reconnect; it doubles up to the last.
    std::chrono::milliseconds firstBackoff{250};
    std::chrono::milliseconds lastBackoff{8000};
};

struct SwayReaderState;

class SwayActiveWindow final : public ActiveWindowSource {
public:
    explicit SwayActiveWindow(std::string socketPath, SwayIpcLimits limits = {});
    ~SwayActiveWindow() override;
    SwayActiveWindow(const SwayActiveWindow&) = delete;
    SwayActiveWindow& operator=(const SwayActiveWindow&) = delete;

    // False when nothing listens on the socket. A compositor that does not accept yet is
    // tried again from the reader thread.
    bool Start(Sink sink) override;
    // Ends the reader at once; waits a second at most for it.
    void Stop() override;
    // Only GNOME Shell's source waits for our extension.
    bool WaitsForShellExtension() const override { return false; }
    // Connections made so far, the first included (for tests).
    int Connections() const;

private:
    std::string socketPath_;
    SwayIpcLimits limits_;
    // Shared with the reader, which a Stop that cannot wait for it leaves behind.
    std::shared_ptr<SwayReaderState> shared_;
    std::thread thread_;
};

namespace i3ipc {

inline constexpr uint32_t kGetTree = 4;
inline constexpr uint32_t kSubscribe = 2;
inline constexpr uint32_t kWorkspaceEvent = 0x80000000u;
inline constexpr uint32_t kWindowEvent = 0x80000003u;
// A tree of a thousand windows stays below; past it the connection is dropped.
inline constexpr size_t kMaxPayload = size_t{4} << 20;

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
