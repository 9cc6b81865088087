// Programs and pages the program starts for the user.
#pragma once

#include <string>

namespace zrv {

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void StartCalculator() {}
    virtual void StartTerminal() {}
    virtual void OpenUrl(const std::string& /*url*/) {}
};

}  // namespace zrv
