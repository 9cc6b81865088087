// Which element of the skin's tables is at a point of the window.
#pragma once

#include <array>
#include <cstdint>

#include "core/element_ids.h"
#include "core/geometry.h"
#include "core/page.h"
#include "skin/skin_layout.h"

namespace zrv {

// The element under the pointer in each of the three tables, kNoElement for none.
struct HoverIndices {
    int32_t main = kNoElement;
    int32_t color = kNoElement;
    int32_t advanced = kNoElement;

    bool operator==(const HoverIndices&) const = default;
};

// First entry i in 0..last whose rectangle holds p (left and top inside, right and bottom
// outside), else kNoElement.
template <size_t N>
int HitTest(const std::array<SkinButton, N>& table, int last, Point p) {
    for (int i = 0; i <= last && i < static_cast<int>(N); ++i) {
        const SkinButton& b = table[static_cast<size_t>(i)];
        if (p.x >= b.x && p.y >= b.y && int64_t{p.x} < int64_t{b.x} + b.width && int64_t{p.y} < int64_t{b.y} + b.height) return i;
    }
    return kNoElement;
}

// The three tables at p: MainButtons up to kLastHitOnMainPage on the main page and the common
// elements elsewhere, ColorButtons and AdvancedButtons up to their kLastHit on every page.
HoverIndices HitTestAll(const SkinLayout& layout, Page page, Point p);

}  // namespace zrv
