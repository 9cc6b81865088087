// Programs and pages the program starts for the user.
#pragma once

#include <string>

namespace zrv {

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void StartCalculator() = 0;
    virtual void StartTerminal() = 0;
    virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace zrv
