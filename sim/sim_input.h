// Commands of the simulated mouse, read line by line from an input stream on a thread:
// "INPUT 06 F5 01 00 00 00 00 00" queues an input report, "UNPLUG" removes the mouse,
// "TRAY CLICK 32800" chooses an item of the tray menu, "KEY down Shift_R" types a key into
// a running keyboard capture (X keysym names of the US layout), "FILE /tmp/m.dat" answers
// the next file dialog with that path and "FILE CANCEL" cancels it.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ports/input_stream.h"
#include "ports/keyboard_capture.h"

namespace zrv {

struct SimCommand {
    enum class Kind { Input, Unplug, TrayClick, Key, File } kind = Kind::Input;
    std::vector<uint8_t> bytes;         // the report of an INPUT line
    int32_t trayCommand = 0;            // the item of a TRAY CLICK line
    CapturedKey key{};                  // the key of a KEY line
    std::optional<std::string> file{};  // a FILE line's path; nullopt for CANCEL
};

// nullopt for a line that is no command (blank, unknown word, bad hex byte, unknown key name).
std::optional<SimCommand> ParseSimCommand(std::string_view line);

class SimInputReader {
public:
    // onCommand runs on the reader's thread for every command; onEnd once at end of input.
    // The input outlives the reader.
    SimInputReader(InputStream& input, std::function<void(const SimCommand&)> onCommand, std::function<void()> onEnd);
    // Stops reading without calling onEnd when input has not ended yet.
    ~SimInputReader();
    SimInputReader(const SimInputReader&) = delete;
    SimInputReader& operator=(const SimInputReader&) = delete;

private:
    void Run();

    InputStream& input_;
    std::atomic<bool> stopping_{false};
    std::function<void(const SimCommand&)> onCommand_;
    std::function<void()> onEnd_;
    std::thread thread_;
};

}  // namespace zrv
