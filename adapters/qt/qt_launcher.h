// Programs and pages started for the user: the desktop's calculator, a terminal, the browser.
#pragma once

#include <QString>
#include <string>

#include "ports/launcher.h"

namespace zrv {

class QtLauncher : public Launcher {
public:
    void StartCalculator() override;
    void StartTerminal() override;
    void OpenUrl(const std::string& url) override;
};

// The first of the usual calculators found on PATH; empty when there is none.
QString FindCalculator();

}  // namespace zrv
