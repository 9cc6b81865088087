#include "adapters/win32/win32_region.h"

#include <cstring>
#include <vector>

#include "skin/canvas.h"

namespace zrv {

HRGN CreateScreenRegion(const Region& region, double density) {
    const std::vector<Rect> rects = region.ToRects();
    std::vector<RECT> screen;
    screen.reserve(rects.size());
    RECT bounds{0, 0, 0, 0};
    for (const Rect& r : rects) {
        const RECT s{static_cast<LONG>(DenseEdge(r.x, density)), static_cast<LONG>(DenseEdge(r.y, density)),
                     static_cast<LONG>(DenseEdge(int64_t{r.x} + r.width, density)),
                     static_cast<LONG>(DenseEdge(int64_t{r.y} + r.height, density))};
        // A rectangle thinner than a screen pixel adds nothing.
        if (s.right <= s.left || s.bottom <= s.top) continue;
        if (screen.empty()) bounds = s;
        UnionRect(&bounds, &bounds, &s);
        screen.push_back(s);
    }
    if (screen.empty()) return CreateRectRgn(0, 0, 0, 0);
    // One call for the whole shape: a mask gives a rectangle per row band, and combining them
    // one by one costs a copy of the region each time.
    std::vector<unsigned char> data(sizeof(RGNDATAHEADER) + screen.size() * sizeof(RECT));
    RGNDATAHEADER header{};
    header.dwSize = sizeof(RGNDATAHEADER);
    header.iType = RDH_RECTANGLES;
    header.nCount = static_cast<DWORD>(screen.size());
    header.nRgnSize = static_cast<DWORD>(screen.size() * sizeof(RECT));
    header.rcBound = bounds;
    std::memcpy(data.data(), &header, sizeof header);
    std::memcpy(data.data() + sizeof header, screen.data(), screen.size() * sizeof(RECT));
    return ExtCreateRegion(nullptr, static_cast<DWORD>(data.size()),
                           reinterpret_cast<const RGNDATA*>(data.data()));  // NOLINT: the system's own layout
}

}  // namespace zrv
