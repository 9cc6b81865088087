// A private X server for end-to-end tests, real pointer and key input through xdotool, and
// the centres of the skin's elements to aim at.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "program_folder.h"
#include "tests/support/test_paths.h"

namespace zrv::e2e {

// The tools a desktop test needs; the reason to skip when one is missing.
inline std::optional<std::string> MissingDesktopTool(std::vector<std::string> tools = {"/usr/bin/Xvfb", "/usr/bin/xdotool"}) {
    for (const std::string& tool : tools)
        if (!std::filesystem::exists(tool)) return tool + " missing: install it (scripts/deps.sh) to run this test";
    return std::nullopt;
}

// Xvfb on a display number of its own choosing, stopped with the object. It never resets:
// otherwise the last client's leaving (an xdotool call between two programs) would reset it
// while the next one connects.
class PrivateXServer {
public:
    explicit PrivateXServer(const std::string& screen = "800x600x24")
        : xvfb_("/usr/bin/Xvfb", {"-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", screen}, EnvironmentWith({}),
                "/") {
        if (const auto number = xvfb_.WaitForFirstLine(kTimeout)) display_ = ":" + *number;
    }
    bool Started() const { return !display_.empty(); }
    const std::string& Display() const { return display_; }                // ":N"
    std::string DisplayVariable() const { return "DISPLAY=" + display_; }  // for a child's environment

    // Runs xdotool with these arguments; its output lines.
    std::vector<std::string> Xdotool(const std::vector<std::string>& args) const {
        ChildProcess child("/usr/bin/xdotool", args, EnvironmentWith({DisplayVariable()}), "/");
        child.WaitForExit(std::chrono::seconds(10));
        return child.Lines();
    }
    // The first visible window with exactly this title, waiting for it.
    std::optional<std::string> WaitForWindow(const std::string& title) const {
        std::vector<std::string> found;
        WaitUntil([&] { return !(found = Xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"})).empty(); });
        if (found.empty()) return std::nullopt;
        return found.front();
    }
    void Click(std::pair<int, int> at, int button = 1) const {
        // The server keeps the order of the move and the click: no pause is needed between them.
        Xdotool({"mousemove", "--sync", std::to_string(at.first), std::to_string(at.second), "click", std::to_string(button)});
    }
    // Saves the whole screen as a PNG with ImageMagick's import.
    bool Screenshot(const std::filesystem::path& file) const {
        ChildProcess child("/usr/bin/import", {"-window", "root", file.string()}, EnvironmentWith({DisplayVariable()}), "/");
        return child.WaitForExit(kTimeout) == 0;
    }

private:
    ChildProcess xvfb_;
    std::string display_;
};

// A layout element's rectangle in client pixels.
struct ElementBox {
    int x = 0, y = 0, width = 0, height = 0;
};

// Element `index` in a section of a layout file of the shipped skin (relative to data/skins,
// e.g. "INI_EN/skin_advance_en.ini"): "[BUTTONPOS]", "[EDIT]" or "[MACRODISPLAY]".
inline ElementBox ElementRect(const std::string& layoutFile, int index, const std::string& section = "[BUTTONPOS]") {
    const std::string text = ReadFile(std::filesystem::path(zrv::test::SourceDir()) / "data/skins" / layoutFile);
    const size_t at = text.find("\n" + std::to_string(index) + "=", text.find(section));
    int fields[4] = {};
    size_t pos = text.find(',', at) + 1;
    for (int& field : fields) {
        const size_t comma = text.find(',', pos);
        field = std::stoi(text.substr(pos, comma - pos));
        pos = comma + 1;
    }
    return {fields[0], fields[1], fields[2], fields[3]};
}

// Its centre. The window opens at the screen's top-left corner, so client and screen pixels agree.
inline std::pair<int, int> ElementCentre(const std::string& layoutFile, int index, const std::string& section = "[BUTTONPOS]") {
    const ElementBox box = ElementRect(layoutFile, index, section);
    return {box.x + box.width / 2, box.y + box.height / 2};
}

}  // namespace zrv::e2e
