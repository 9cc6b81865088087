// The programs and pages the program would start, printed and not started: a test machine
// has no use for a calculator.
#pragma once

#include <string>

#include "ports/launcher.h"
#include "sim/sim_output.h"

namespace zrv {

class PrintingLauncher : public Launcher {
public:
    explicit PrintingLauncher(SimOutput& out) : out_(out) {}

    // START calc, START terminal, URL url.
    void StartCalculator() override { out_.Line("START calc"); }
    void StartTerminal() override { out_.Line("START terminal"); }
    void OpenUrl(const std::string& url) override { out_.Line("URL " + url); }

private:
    SimOutput& out_;
};

}  // namespace zrv
