// Desktop notices on Windows: a balloon on the program's tray icon.
#pragma once

#include <string>

#include "ports/notices.h"

namespace zrv {

class Win32Tray;

class Win32Notices final : public Notices {
public:
    // The balloons show on this tray's icon, which outlives the notices.
    explicit Win32Notices(Win32Tray& tray) : tray_(tray) {}

    // Replaces the balloon shown before; without the icon in the notification area nothing
    // happens. The shell takes the record and returns: nothing waits for the balloon.
    void ShowNotice(const Notice& notice) override;
    // A desktop shows nothing of it.
    void ProfileInEffect(int /*profile*/, const std::string& /*program*/) override {}

private:
    Win32Tray& tray_;
};

}  // namespace zrv
