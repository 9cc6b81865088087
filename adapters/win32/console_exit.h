// A logout, shutdown, closed console or Ctrl+C ends the program as "Exit Driver" does. The
// system calls the handler on a thread of its own; the exit runs on the window thread.
#pragma once

#include <functional>

namespace zrv {

class ConsoleExit {
public:
    // exit is posted to the window thread; the handler then waits (as long as the system
    // lets it) for Finished, so the mouse and the desktop are put back before the end.
    explicit ConsoleExit(std::function<void()> exit);
    ~ConsoleExit();
    ConsoleExit(const ConsoleExit&) = delete;
    ConsoleExit& operator=(const ConsoleExit&) = delete;

    // The exit has run (or the program ends anyway).
    void Finished();
};

}  // namespace zrv
