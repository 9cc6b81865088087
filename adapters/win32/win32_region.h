// Window shapes on Windows: a Region of layout pixels as a GDI region in screen pixels.
#pragma once

#include <windows.h>

#include "core/region.h"

namespace zrv {

// The physical pixels of a layout region at `density` screen pixels per layout pixel, as a GDI
// region the caller owns (DeleteObject, or SetWindowRgn takes it). Each edge falls where the
// canvas puts it (DenseEdge), so a shape and the painted surface line up; `covering` takes
// every pixel a layout pixel touches instead (repaints at a fractional density). An empty
// region gives an empty GDI region; null when GDI refuses.
HRGN CreateDenseRegion(const Region& region, double density, bool covering = false);

// The physical rectangle of a layout one, by the same rule.
RECT DenseRectOf(const Rect& r, double density, bool covering = false);

}  // namespace zrv
