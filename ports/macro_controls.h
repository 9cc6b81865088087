// The advanced page's child controls: repeat box, name box, name list and event list.
#pragma once

#include <array>

#include "core/geometry.h"

namespace zrv {

// In the order they are created: repeat box, name box, name list, event list.
using MacroControlRects = std::array<SkinRect, 4>;

class MacroControls {
public:
    virtual ~MacroControls() = default;
    virtual void CreateMacroControls(const MacroControlRects& /*rects*/) {}
    virtual void DestroyMacroControls() {}
};

}  // namespace zrv
