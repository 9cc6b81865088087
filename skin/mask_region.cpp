/*
 * Turns a mask image into row spans of window pixels, and XORs the macro editor's control
 * rectangles into a window shape for repainting.
 */
#include "skin/mask_region.h"

namespace zrv {

Region BuildMaskRegion(const SkinImage& mask) {
    Region region;
    for (int32_t y = 0; y < mask.height; ++y) {
        // Pixels are row-major; red, green and blue are read from bits 16–23, 8–15 and 0–7.
        const uint32_t* line = mask.pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(mask.width);
        std::vector<Region::Span> spans;
        int32_t x = 0;
        while (x < mask.width) {
            while (x < mask.width && IsMaskBackground(uint8_t(line[x] >> 16), uint8_t(line[x] >> 8), uint8_t(line[x]))) ++x;
            if (x == mask.width) break;
            const int32_t start = x;
            while (x < mask.width && !IsMaskBackground(uint8_t(line[x] >> 16), uint8_t(line[x] >> 8), uint8_t(line[x]))) ++x;
            // Spans are half-open: window pixels at x 2..4 with background at x 5 give {2, 5}.
            spans.push_back({start, x});
        }
        // Rows without window pixels are still appended, with an empty span list.
        region.AppendRow(y, std::move(spans));
    }
    return region;
}

Region BuildRepaintRegion(const Region& windowShape, const SkinLayout& layout) {
    Region region = windowShape;
    region.XorEdges(layout.NameBoxRect);
    region.XorEdges(layout.EventListRect);
    region.XorEdges(layout.MacroListRect);
    return region;
}

}  // namespace zrv
