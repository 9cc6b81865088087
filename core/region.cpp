/*
 * Region stores pixel sets as bands and edits them by rebuilding the band list in y order. Every
 * new band goes through Append, which keeps the canonical form that equality relies on. XorEdges
 * splits the bands its rectangle cuts and uses XorSpans for the rows they share. Intersected clips
 * bands and spans, ToRects flattens the bands into rectangles, and Contains looks a pixel up by
 * binary search.
 */
#include "core/region.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace zrv {
namespace {

using Span = Region::Span;

// XOR of two normalised span lists: walk the sorted edges of both; a column is inside the
// result when it is inside exactly one of them.
std::vector<Span> XorSpans(const std::vector<Span>& a, const std::vector<Span>& b) {
    // Each list's edges are already ascending because its spans are sorted and apart, so one merge
    // sorts them all.
    std::vector<int32_t> edges;
    edges.reserve(2 * (a.size() + b.size()));
    for (const Span& s : a) {
        edges.push_back(s.left);
        edges.push_back(s.right);
    }
    std::vector<int32_t> other;
    other.reserve(2 * b.size());
    for (const Span& s : b) {
        other.push_back(s.left);
        other.push_back(s.right);
    }
    std::vector<int32_t> merged;
    merged.reserve(edges.size() + other.size());
    std::merge(edges.begin(), edges.end(), other.begin(), other.end(), std::back_inserter(merged));
    // Each edge toggles inside/outside; equal edges cancel in pairs.
    std::vector<Span> out;
    bool inside = false;
    int32_t start = 0;
    for (size_t i = 0; i < merged.size();) {
        const int32_t x = merged[i];
        size_t n = 0;
        while (i < merged.size() && merged[i] == x) {
            ++i;
            ++n;
        }
        // An even count changes nothing: for [0,5) and [5,8) the edge 5 appears twice and is
        // skipped, giving [0,8), which keeps touching spans joined.
        if (n % 2 == 0) continue;
        if (!inside) {
            start = x;
        } else if (!out.empty() && out.back().right == start) {
            out.back().right = x;
        } else {
            out.push_back({start, x});
        }
        inside = !inside;
    }
    return out;
}

}  // namespace

Region Region::FromRect(Rect r) {
    Region region;
    region.XorRect(r);
    return region;
}

bool Region::Contains(int32_t x, int32_t y) const {
    // The first band whose bottom is past y is the only one that can hold row y; the spans are
    // searched the same way.
    auto band = std::upper_bound(bands_.begin(), bands_.end(), y, [](int32_t v, const Band& b) { return v < b.bottom; });
    if (band == bands_.end() || band->top > y) return false;
    auto span = std::upper_bound(band->spans.begin(), band->spans.end(), x, [](int32_t v, const Span& s) { return v < s.right; });
    return span != band->spans.end() && span->left <= x;
}

int64_t Region::Area() const {
    // Unsigned: the plane holds fewer than 2^64 pixels, but more than INT64_MAX.
    uint64_t area = 0;
    for (const Band& band : bands_) {
        uint64_t width = 0;
        // The width is taken in 64 bits because right - left can exceed INT32_MAX, as for the span
        // [INT32_MIN, INT32_MAX).
        for (const Span& s : band.spans) width += static_cast<uint64_t>(int64_t{s.right} - s.left);
        area += width * static_cast<uint64_t>(int64_t{band.bottom} - band.top);
    }
    return static_cast<int64_t>(std::min<uint64_t>(area, INT64_MAX));
}

void Region::Append(Band band) {
    // Empty bands are dropped, and a band that touches the last one with equal spans extends it:
    // rows [0,2) and [2,5) with the same spans become [0,5).
    if (band.spans.empty() || band.top >= band.bottom) return;
    if (!bands_.empty() && bands_.back().bottom == band.top && bands_.back().spans == band.spans) {
        bands_.back().bottom = band.bottom;
        return;
    }
    bands_.push_back(std::move(band));
}

void Region::AppendRow(int32_t y, std::vector<Span> spans) { Append({y, y + 1, std::move(spans)}); }

Region Region::Intersected(Rect r) const {
    Region out;
    if (r.width <= 0 || r.height <= 0) return out;
    // The sums are taken in 64 bits so that x + width beyond INT32_MAX cannot overflow.
    const int64_t right = int64_t{r.x} + r.width;
    const int64_t bottom = int64_t{r.y} + r.height;
    for (const Band& band : bands_) {
        const int32_t top = std::max(band.top, r.y);
        const auto end = static_cast<int32_t>(std::min<int64_t>(band.bottom, bottom));
        if (top >= end) continue;
        // Clipping keeps the spans sorted and apart.
        std::vector<Span> spans;
        for (const Span& s : band.spans) {
            const int32_t left = std::max(s.left, r.x);
            const auto last = static_cast<int32_t>(std::min<int64_t>(s.right, right));
            if (left < last) spans.push_back({left, last});
        }
        // Clipping can leave neighbouring bands with equal spans; Append joins them again.
        out.Append({top, end, std::move(spans)});
    }
    return out;
}

void Region::XorRect(Rect r) {
    if (r.width <= 0 || r.height <= 0) return;
    // Ends past INT32_MAX are held there, so columns or rows from INT32_MAX on are left out.
    const auto clamp = [](int64_t v) { return static_cast<int32_t>(std::min<int64_t>(v, INT32_MAX)); };
    XorEdges({r.x, r.y, clamp(int64_t{r.x} + r.width), clamp(int64_t{r.y} + r.height)});
}

void Region::XorEdges(SkinRect r) {
    if (r.right <= r.left || r.bottom <= r.top) return;
    const int32_t bottom = r.bottom;
    const std::vector<Span> rectSpans{{r.left, r.right}};

    // y records how far down the rectangle's own rows have been written; rows of the rectangle in
    // gaps between bands are written only when the walk reaches them.
    std::vector<Band> old = std::move(bands_);
    bands_.clear();
    bands_.reserve(old.size() + 3);
    int32_t y = r.top;  // rows of the rectangle from y on are not yet written
    for (Band& band : old) {
        if (band.bottom <= r.top || band.top >= bottom) {
            if (band.top >= bottom && y < bottom) {
                Append({y, bottom, rectSpans});
                y = bottom;
            }
            Append(std::move(band));
            continue;
        }
        // For the region [0,10)x[0,10) and the rectangle [5,15)x[5,15), this writes rows 0..5
        // unchanged, rows 5..10 as {0,5},{10,15}, and the loop's tail writes rows 10..15 as
        // {5,15}.
        if (band.top < r.top) Append({band.top, r.top, band.spans});
        if (y < band.top) Append({y, band.top, rectSpans});
        const int32_t overlapTop = std::max(band.top, r.top);
        const int32_t overlapBottom = std::min(band.bottom, bottom);
        Append({overlapTop, overlapBottom, XorSpans(band.spans, rectSpans)});
        y = overlapBottom;
        if (band.bottom > bottom) Append({bottom, band.bottom, std::move(band.spans)});
    }
    // These are the rectangle's rows below every old band.
    if (y < bottom) Append({y, bottom, rectSpans});
}

std::vector<Rect> Region::ToRects() const {
    // [first, end) as a start and an extent that fit in 32 bits.
    const auto fit = [](int32_t first, int32_t end) {
        // The start moves right until the extent fits: the span [INT32_MIN, 10) becomes start 10 -
        // INT32_MAX with width INT32_MAX.
        const int64_t start = std::max<int64_t>(first, int64_t{end} - INT32_MAX);
        return std::pair<int32_t, int32_t>{static_cast<int32_t>(start), static_cast<int32_t>(end - start)};
    };
    std::vector<Rect> rects;
    for (const Band& band : bands_) {
        const auto [top, height] = fit(band.top, band.bottom);
        for (const Span& s : band.spans) {
            const auto [left, width] = fit(s.left, s.right);
            rects.push_back({left, top, width, height});
        }
    }
    return rects;
}

}  // namespace zrv
