// What a screen reader is told between two snapshots of the shown page's elements.
#pragma once

#include <vector>

#include "skin/accessible_element.h"

namespace zrv {

struct AccessibleChange {
    enum Kind { Created, Destroyed, Renamed, StateChanged, Reordered };
    Kind kind = Created;
    Page table = Page::Main;
    int index = 0;  // none for Reordered, which is the window's

    bool operator==(const AccessibleChange&) const = default;
};

// Elements gone first, then, in the new order, each new, renamed or changed one (checked,
// pressed, disabled, focused), and last one Reordered when the elements or their order changed.
std::vector<AccessibleChange> AccessibleChanges(const std::vector<AccessibleElement>& before,
                                                const std::vector<AccessibleElement>& now);

}  // namespace zrv
