/*
 * Runs a headless sway as user and group 65534 inside a temporary folder and talks to it only
 * through command-line tools. The constructor writes a config that fixes the output size and
 * scale, hands the folder to that user, starts sway through setpriv, and polls the run folder for
 * the Wayland and IPC sockets. Started depends on socket_, which is kept only when both sockets
 * turned up. Views parses the JSON from swaymsg get_tree into SwayView records, and View searches
 * them. Command sends a command through swaymsg, while Grab and Screenshot run grim against the
 * Wayland socket.
 */
#include "sway_session.h"

#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace zrv::e2e {
namespace {

namespace fs = std::filesystem;

// The unprivileged user sway runs as.
constexpr const char* kNobody = "65534";

// The first file in folder whose name starts with prefix and does not end with suffixToSkip.
std::string FindSocket(const fs::path& folder, const std::string& prefix, const std::string& skip) {
    // Errors are ignored, so a missing or unreadable folder yields no entries and an empty result.
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) {
        const std::string name = entry.path().filename().string();
        // rfind(prefix, 0) == 0 is a starts-with test, and an empty skip turns the suffix filter
        // off. For example, "wayland-1.lock" is skipped while "wayland-1" is returned if it is a
        // socket.
        if (name.rfind(prefix, 0) == 0 && (skip.empty() || !name.ends_with(skip)) && entry.is_socket()) return entry.path();
    }
    return {};
}

// A tool's whole standard output.
std::string Output(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, callers get empty text: Views then finds no views and Grab returns nullopt.
    if (!pipe) return text;
    char chunk[65536];
    // Reads in chunks until fread returns 0, whether at end of file or on an error.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
    pclose(pipe);
    return text;
}

// A node whose app_id is missing or null is not recorded, but its children are still searched.
void CollectViews(const QJsonObject& node, std::vector<SwayView>& views) {
    if (node.contains(QStringLiteral("app_id")) && !node.value(QStringLiteral("app_id")).isNull()) {
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        views.push_back({node.value(QStringLiteral("app_id")).toString().toStdString(),
                         node.value(QStringLiteral("name")).toString().toStdString(), rect.value(QStringLiteral("x")).toInt(),
                         rect.value(QStringLiteral("y")).toInt(), rect.value(QStringLiteral("width")).toInt(),
                         rect.value(QStringLiteral("height")).toInt(), node.value(QStringLiteral("focused")).toBool(),
                         node.value(QStringLiteral("urgent")).toBool(), node.value(QStringLiteral("visible")).toBool()});
    }
    // Depth-first recursion, parent before children, covers both tiled and floating children; View
    // returns the first match in this order.
    for (const char* key : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(QLatin1String(key)).toArray()) CollectViews(child.toObject(), views);
}

}  // namespace

// The tools are checked in a fixed order, and the message names the first one missing.
std::optional<std::string> MissingWaylandTool() {
    for (const char* tool : {"/usr/bin/sway", "/usr/bin/swaymsg", "/usr/bin/grim", "/usr/bin/setpriv"})
        if (!fs::exists(tool)) return std::string(tool) + " missing: install it (scripts/deps.sh) to run this test";
    return std::nullopt;
}

PrivateSway::PrivateSway(int width, int height, int scale) : width_(width), height_(height) {
    const fs::path home = folder_.Path();
    const fs::path run = home / "run";
    fs::create_directories(run);
    // owner_all gives 0700 on the run folder.
    fs::permissions(run, fs::perms::owner_all);
    // The output mode is given in buffer pixels, that is, logical size times scale. For example,
    // 1280x800 at scale 2 writes "resolution 2560x1600 scale 2", so the logical layout stays
    // 1280x800.
    std::ofstream(home / "config") << "output HEADLESS-1 resolution " << width * scale << "x" << height * scale << " scale "
                                   << scale << "\n"
                                   << "default_border none\ndefault_floating_border none\nfocus_follows_mouse no\n";
    const std::string owner = std::string(kNobody) + ":" + kNobody;
    // If chown fails, sway is never started, and socket_ stays empty, so Started() is false.
    if (std::system(("chown -R " + owner + " '" + home.string() + "'").c_str()) != 0) return;
    // setpriv switches to uid and gid 65534 and clears the supplementary groups before it runs
    // sway with the private config.
    sway_.emplace("/usr/bin/setpriv",
                  std::vector<std::string>{std::string("--reuid=") + kNobody, std::string("--regid=") + kNobody, "--clear-groups",
                                           "/usr/bin/sway", "-c", (home / "config").string()},
                  std::vector<std::string>{"HOME=" + home.string(), "XDG_RUNTIME_DIR=" + run.string(), "WLR_BACKENDS=headless",
                                           "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman", "PATH=/usr/bin:/bin"},
                  home.string());
    // Polls up to 100 times every 100 ms, about ten seconds, and stops early once both sockets
    // exist.
    for (int tries = 0; tries < 100 && (socket_.empty() || ipc_.empty()); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        socket_ = FindSocket(run, "wayland-", ".lock");
        ipc_ = FindSocket(run, "sway-ipc.", "");
    }
    // Without the IPC socket the session counts as not started, even if the Wayland socket
    // appeared.
    if (ipc_.empty()) socket_.clear();
}

std::vector<SwayView> PrivateSway::Views() const {
    std::vector<SwayView> views;
    // -r asks for the raw JSON tree, and stderr is discarded.
    const std::string tree = Output("/usr/bin/swaymsg -r -s '" + ipc_ + "' -t get_tree 2>/dev/null");
    CollectViews(QJsonDocument::fromJson(QByteArray::fromStdString(tree)).object(), views);
    return views;
}

bool PrivateSway::Command(const std::string& command) const {
    // Success means swaymsg exited with status 0; its output is discarded.
    return std::system(("/usr/bin/swaymsg -q -s '" + ipc_ + "' '" + command + "' >/dev/null 2>&1").c_str()) == 0;
}

std::optional<SwayView> PrivateSway::View(const std::string& appId) const {
    for (const SwayView& view : Views())
        if (view.appId == appId) return view;
    return std::nullopt;
}

std::optional<Screen> PrivateSway::Grab() const {
    const std::string ppm = Output("WAYLAND_DISPLAY='" + socket_ + "' /usr/bin/grim -t ppm - 2>/dev/null");
    // P6, width, height, 255, one whitespace, then the RGB bytes.
    Screen screen;
    int max = 0, consumed = 0;
    // %n stores the offset just past the maxval, and the + 1 below skips the single whitespace
    // byte that follows it.
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &screen.width, &screen.height, &max, &consumed) != 3 || max != 255)
        return std::nullopt;
    const size_t start = static_cast<size_t>(consumed) + 1;
    // The product is taken in size_t so that large dimensions cannot overflow int.
    const size_t count = static_cast<size_t>(screen.width) * static_cast<size_t>(screen.height);
    // Output that is too short for width times height RGB triples is rejected as truncated.
    if (ppm.size() < start + 3 * count) return std::nullopt;
    screen.pixels.resize(count);
    const auto* bytes = reinterpret_cast<const unsigned char*>(ppm.data() + start);
    // Three bytes pack into 0xRRGGBB; for example, 0x20, 0xC0, 0x40 becomes 0x20C040.
    for (size_t i = 0; i < count; ++i) screen.pixels[i] = bytes[3 * i] << 16 | bytes[3 * i + 1] << 8 | bytes[3 * i + 2];
    return screen;
}

bool PrivateSway::Screenshot(const std::string& pngFile) const {
    // The result is grim's exit status as reported by system.
    return std::system(("WAYLAND_DISPLAY='" + socket_ + "' /usr/bin/grim '" + pngFile + "' 2>/dev/null").c_str()) == 0;
}

}  // namespace zrv::e2e
