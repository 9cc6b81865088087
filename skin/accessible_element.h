// One element of the shown page as assistive technologies see it: which element, what kind
// of control it is, its name in the interface language, its states and where it is.
#pragma once

#include <string>

#include "core/geometry.h"
#include "core/page.h"

namespace zrv {

enum class AccessibleRole { PageTab, PushButton, CheckBox, RadioButton, Slider };

struct AccessibleElement {
    Page table = Page::Main;  // whose skin table holds it
    int index = 0;            // in the table's skin entries
    AccessibleRole role = AccessibleRole::PushButton;
    std::string name;
    bool checked = false;
    bool pressed = false;
    bool disabled = false;
    bool focused = false;  // the keyboard focus is on it
    Rect rect;

    bool SameElement(const AccessibleElement& other) const { return table == other.table && index == other.index; }
    bool operator==(const AccessibleElement&) const = default;
};

}  // namespace zrv
