// Sets of pixels: window shapes and repaint areas.
#pragma once

#include <cstdint>
#include <vector>

#include "core/geometry.h"

namespace zrv {

// A set of pixels kept in bands: a band is a run of rows [top, bottom) sharing the same sorted,
// disjoint, non-touching half-open column spans. Bands are non-empty, ascend in y, and two
// touching bands never have equal spans, so two regions with the same pixels compare equal.
// Bands keep huge rectangles (a hand-edited layout) as cheap as small ones.
class Region {
public:
    struct Span {
        int32_t left = 0;   // first column inside
        int32_t right = 0;  // first column after

        bool operator==(const Span&) const = default;
    };
    struct Band {
        int32_t top = 0;
        int32_t bottom = 0;  // first row after
        std::vector<Span> spans;

        bool operator==(const Band&) const = default;
    };

    Region() = default;
    static Region FromRect(Rect r);

    bool Contains(int32_t x, int32_t y) const;
    bool Empty() const { return bands_.empty(); }
    // Pixels in the region; INT64_MAX when there are more.
    int64_t Area() const;
    // Symmetric difference with a rectangle: pixels inside both leave, pixels of the
    // rectangle outside the region join. An empty rectangle changes nothing.
    void XorRect(Rect r);
    // The pixels inside both the region and the rectangle.
    Region Intersected(Rect r) const;
    // The same with the half-open rectangle [left, right) x [top, bottom); empty when
    // right <= left or bottom <= top.
    void XorEdges(SkinRect r);
    // Rectangles covering exactly the region, in bands: consecutive rows with equal spans
    // become one band; within a band the rectangles share top and height, ascend in x and
    // never touch. Bands ascend in y. (This is the order QRegion::setRects wants.) A span or
    // band wider than INT32_MAX keeps its last INT32_MAX columns or rows: only negative ones,
    // which no window shows, are left out.
    std::vector<Rect> ToRects() const;

    const std::vector<Band>& Bands() const { return bands_; }
    // Appends row y below every stored row; spans sorted, disjoint and non-touching.
    void AppendRow(int32_t y, std::vector<Span> spans);

    bool operator==(const Region&) const = default;

private:
    void Append(Band band);

    std::vector<Band> bands_;
};

}  // namespace zrv
