/*
 * Turns a layout-pixel Region into a GDI region in physical pixels. Each rectangle is scaled by
 * density, clamped to LONG, and dropped if empty; the rest are packed into an RGNDATA buffer for
 * ExtCreateRegion. DenseRect decides each edge, and DenseRectOf gives the same rule for a single
 * rectangle.
 */
#include "adapters/win32/win32_region.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "skin/canvas.h"

namespace zrv {

namespace {

LONG Clamp32(int64_t v) {
    return static_cast<LONG>(std::clamp<int64_t>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// The physical rectangle of a layout one: rounded edges, or every pixel it touches.
RECT DenseRect(const Rect& r, double density, bool covering) {
    // The far edges are summed in 64 bits so that a rectangle near the int limit cannot overflow
    // before scaling and clamping.
    const int64_t right = int64_t{r.x} + r.width;
    const int64_t bottom = int64_t{r.y} + r.height;
    // At a whole density, rounding and covering agree, so only a fractional density widens
    // outward; at 1.5, covering turns x from 1 to 2 into 1 to 3.
    if (!covering || density == std::floor(density))
        return {Clamp32(DenseEdge(r.x, density)), Clamp32(DenseEdge(r.y, density)), Clamp32(DenseEdge(right, density)),
                Clamp32(DenseEdge(bottom, density))};
    const auto down = [density](int64_t e) {
        return Clamp32(static_cast<int64_t>(std::floor(static_cast<double>(e) * density)));
    };
    const auto up = [density](int64_t e) { return Clamp32(static_cast<int64_t>(std::ceil(static_cast<double>(e) * density))); };
    return {down(r.x), down(r.y), up(right), up(bottom)};
}

}  // namespace

RECT DenseRectOf(const Rect& r, double density, bool covering) { return DenseRect(r, density, covering); }

HRGN CreateDenseRegion(const Region& region, double density, bool covering) {
    const std::vector<Rect> rects = region.ToRects();
    if (rects.empty()) return CreateRectRgn(0, 0, 0, 0);
    // RGNDATA: the header, then the rectangles right behind it.
    constexpr size_t kHeaderRects = sizeof(RGNDATAHEADER) / sizeof(RECT);
    static_assert(sizeof(RGNDATAHEADER) == kHeaderRects * sizeof(RECT));
    std::vector<RECT> data(kHeaderRects + rects.size());
    auto* header = reinterpret_cast<RGNDATAHEADER*>(data.data());  // NOLINT: the system's own layout
    RECT* out = data.data() + kHeaderRects;
    RECT bounds{std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::max(), std::numeric_limits<LONG>::min(),
                std::numeric_limits<LONG>::min()};
    DWORD count = 0;
    for (const Rect& r : rects) {
        const RECT d = DenseRect(r, density, covering);
        // Rectangles that shrink to nothing at this density are skipped; if all of them do, the
        // result is an empty region.
        if (d.left >= d.right || d.top >= d.bottom) continue;
        out[count++] = d;
        bounds = {std::min(bounds.left, d.left), std::min(bounds.top, d.top), std::max(bounds.right, d.right),
                  std::max(bounds.bottom, d.bottom)};
    }
    if (count == 0) return CreateRectRgn(0, 0, 0, 0);
    header->dwSize = sizeof(RGNDATAHEADER);
    header->iType = RDH_RECTANGLES;
    header->nCount = count;
    header->nRgnSize = count * sizeof(RECT);
    header->rcBound = bounds;
    const auto bytes =
        static_cast<DWORD>(reinterpret_cast<const char*>(out + count) - reinterpret_cast<const char*>(data.data()));
    return ExtCreateRegion(nullptr, bytes, reinterpret_cast<const RGNDATA*>(data.data()));  // NOLINT: as above
}

}  // namespace zrv
