/*
 * Parses one text line into a SimCommand and runs a thread that reads the input stream in chunks.
 * The thread splits the chunks into lines and passes each command that parses to the callback.
 * Lines that do not parse are dropped silently. At end of input the unterminated tail is parsed
 * too, then onEnd runs, unless the destructor ended the read.
 */
#include "sim/sim_input.h"

#include <charconv>
#include <sstream>

#include "core/physical_keys.h"

namespace zrv {

std::optional<SimCommand> ParseSimCommand(std::string_view line) {
    std::istringstream words{std::string(line)};
    std::string word;
    // A blank line has no first word.
    if (!(words >> word)) return std::nullopt;
    if (word == "UNPLUG") return SimCommand{SimCommand::Kind::Unplug, {}};
    if (word == "FILE") {
        // The rest of the line is the path, inner blanks included.
        std::string path;
        std::getline(words >> std::ws, path);
        while (!path.empty() && (path.back() == ' ' || path.back() == '\t' || path.back() == '\r')) path.pop_back();
        if (path.empty()) return std::nullopt;
        SimCommand command{SimCommand::Kind::File, {}};
        // An exact "CANCEL" leaves file as nullopt, which still makes a valid File command.
        if (path != "CANCEL") command.file = std::move(path);
        return command;
    }
    if (word == "TRAY") {
        SimCommand command{SimCommand::Kind::TrayClick, {}};
        std::string rest;
        // Exactly three words are accepted, with the item read in decimal; any extra word rejects
        // the line.
        if (!(words >> word) || word != "CLICK" || !(words >> command.trayCommand) || words >> rest) return std::nullopt;
        return command;
    }
    if (word == "KEY") {
        SimCommand command{SimCommand::Kind::Key, {}};
        std::string direction, name, rest;
        // Exactly two words must follow, and the direction must be down or up.
        if (!(words >> direction >> name) || words >> rest || (direction != "down" && direction != "up")) return std::nullopt;
        const auto virtualKey = VirtualKeyOfKeysymName(name);
        if (!virtualKey) return std::nullopt;
        command.key = {*virtualKey, direction == "down"};
        return command;
    }
    if (word != "INPUT") return std::nullopt;
    // The default kind is Input.
    SimCommand command;
    while (words >> word) {
        unsigned value = 0;
        // Each word is one byte in base 16: "F5" gives 245, "1FF" fails the range check, and
        // "0x10" stops at x and fails the end check.
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        if (error != std::errc() || end != word.data() + word.size() || value > 0xFF) return std::nullopt;
        command.bytes.push_back(static_cast<uint8_t>(value));
    }
    // An INPUT line with no bytes is rejected.
    if (command.bytes.empty()) return std::nullopt;
    return command;
}

SimInputReader::SimInputReader(InputStream& input, std::function<void(const SimCommand&)> onCommand, std::function<void()> onEnd)
    : input_(input), onCommand_(std::move(onCommand)), onEnd_(std::move(onEnd)) {
    // thread_ is declared last and assigned in the body, so every member Run uses already exists
    // when the thread starts.
    thread_ = std::thread([this] { Run(); });
}

SimInputReader::~SimInputReader() {
    // stopping_ is set before Stop, so Run skips the tail and onEnd once Read returns 0.
    stopping_ = true;
    input_.Stop();
    thread_.join();
}

void SimInputReader::Run() {
    std::string pending;
    char chunk[512];
    for (;;) {
        const size_t n = input_.Read(chunk);
        // A read of 0 bytes ends the loop, both at end of input and after Stop.
        if (n == 0) break;
        // Only the new bytes are searched, and the lines taken are cut off once per chunk:
        // a long line costs linear time.
        const size_t searchFrom = pending.size();
        pending.append(chunk, n);
        size_t lineStart = 0;
        for (size_t newline = pending.find('\n', searchFrom); newline != std::string::npos;
             newline = pending.find('\n', lineStart)) {
            const std::string_view line = std::string_view(pending).substr(lineStart, newline - lineStart);
            if (auto command = ParseSimCommand(line)) onCommand_(*command);
            lineStart = newline + 1;
        }
        // Only a partial last line stays pending for the next chunk.
        pending.erase(0, lineStart);
    }
    if (stopping_) return;
    // A last line without its newline still counts.
    if (auto command = ParseSimCommand(pending)) onCommand_(*command);
    if (onEnd_) onEnd_();
}

}  // namespace zrv
