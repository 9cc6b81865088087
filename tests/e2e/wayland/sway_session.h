// A private headless sway for end-to-end tests on Wayland: started as an unprivileged user
// (sway refuses root) in a folder of its own, stopped with the object. Its windows come from
// swaymsg, its screen from grim.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/child_process.h"
#include "tests/support/temp_folder.h"

namespace zrv::e2e {

// The reason to skip when sway or grim is missing.
std::optional<std::string> MissingWaylandTool();

struct SwayView {
    std::string appId;
    std::string title;
    int x = 0, y = 0, width = 0, height = 0;  // in the layout's logical pixels
    bool focused = false;
    bool urgent = false;
    bool visible = false;  // not behind another tab, not on a hidden workspace
};

// A screenshot, row by row, 0xRRGGBB.
struct Screen {
    int width = 0, height = 0;
    std::vector<unsigned> pixels;
    unsigned At(int x, int y) const {
        return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

class PrivateSway {
public:
    static constexpr int kWidth = 1280, kHeight = 800;
    // One output of width x height logical pixels at this scale.
    explicit PrivateSway(int width = kWidth, int height = kHeight, int scale = 1);
    bool Started() const { return !socket_.empty(); }
    // The compositor's socket, absolute: WAYLAND_DISPLAY takes it as it is.
    const std::string& Socket() const { return socket_; }
    // The variables a client needs; its own XDG_RUNTIME_DIR stays as it is.
    std::vector<std::string> ClientEnvironment() const { return {"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=" + socket_}; }
    // Its IPC socket, for SWAYSOCK.
    const std::string& IpcSocket() const { return ipc_; }
    // Runs a sway command (swaymsg); true when sway carried it out.
    bool Command(const std::string& command) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The mapped windows (not the popups: sway keeps them out of its tree).
    std::vector<SwayView> Views() const;
    std::optional<SwayView> View(const std::string& appId) const;
    // The whole output in its buffer's pixels (scale times the logical ones); nullopt when grim fails.
    std::optional<Screen> Grab() const;
    bool Screenshot(const std::string& pngFile) const;

private:
    test::TempFolder folder_{"zrv_sway"};
    int width_, height_;
    std::string socket_;
    std::string ipc_;
    std::optional<ChildProcess> sway_;
};

}  // namespace zrv::e2e
