// The program whose window is in front, in each of the forms a desktop names it.
#pragma once

#include <string>

namespace zrv {

struct ActiveProgram {
    std::string executable;   // the file name of /proc/<pid>/exe
    std::string instance;     // X11 WM_CLASS, first part
    std::string windowClass;  // X11 WM_CLASS, second part
    std::string appId;        // Wayland
    bool ours = false;        // our own window or one of its popups: never a rule's
    bool operator==(const ActiveProgram&) const = default;
};

}  // namespace zrv
