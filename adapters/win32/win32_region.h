// Window shapes on Windows: a Region of layout pixels as a GDI region in screen pixels.
#pragma once

#include <windows.h>

#include "core/region.h"

namespace zrv {

// The region at `density` screen pixels per layout pixel, each edge where the canvas puts it
// (DenseEdge), so the shape and the painted surface line up. The caller owns it (DeleteObject,
// or SetWindowRgn takes it). An empty region gives an empty GDI region; null when GDI refuses.
HRGN CreateScreenRegion(const Region& region, double density);

}  // namespace zrv
