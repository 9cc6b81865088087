// The program's icon in the system tray.
#pragma once

#include <string>

namespace zrv {

class Tray {
public:
    virtual ~Tray() = default;
    virtual void AddTrayIcon(const std::string& /*tip*/) {}
    virtual void DeleteTrayIcon() {}
};

}  // namespace zrv
