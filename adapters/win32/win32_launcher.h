// Programs and pages started for the user on Windows: the calculator, a command prompt, the
// browser. A start that fails goes to the log, never to the user.
#pragma once

#include <string>
#include <utility>

#include "ports/launcher.h"

namespace zrv {

// The command lines started, each found on the search path.
struct LaunchedPrograms {
    std::string calculator = "calc.exe";
    std::string terminal = "cmd.exe";
};

class Win32Launcher final : public Launcher {
public:
    Win32Launcher() = default;
    explicit Win32Launcher(LaunchedPrograms programs) : programs_(std::move(programs)) {}

    void StartCalculator() override;
    void StartTerminal() override;
    void OpenUrl(const std::string& url) override;

private:
    LaunchedPrograms programs_;
};

}  // namespace zrv
