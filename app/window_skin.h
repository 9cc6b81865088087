// The skin of the window: the layout tables of the interface language, the window's size and
// shape, and the part the advanced page repaints.
#pragma once

#include "core/region.h"
#include "skin/skin_layout.h"

namespace zrv {

struct WindowSkin {
    SkinLayout layout;
    Size maskSize;
    Region windowShape;
    // The window without the macro editor's controls: the advanced page never paints over them.
    Region repaintRegion;
};

}  // namespace zrv
