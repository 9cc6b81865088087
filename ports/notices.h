// Desktop notices of what the mouse has now, when the change did not come from the window,
// and of what the program left alone on the desktop.
#pragma once

#include <string>

namespace zrv {

struct Notice {
    std::string summary;
    std::string body;
    bool operator==(const Notice&) const = default;
};

class Notices {
public:
    virtual ~Notices() = default;
    // Replaces the notice shown before, and goes by itself after a moment. Never blocks, and
    // without a notification service nothing happens.
    virtual void ShowNotice(const Notice& notice) = 0;
    // The profile the mouse has now changed: a rule's for the program in front (program
    // names it), or the user's own (program empty). A desktop shows nothing of it; the
    // simulation prints it.
    virtual void ProfileInEffect(int profile, const std::string& program) = 0;
};

}  // namespace zrv
