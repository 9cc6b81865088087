/*
 * Checks that BuildMaskRegion turns a mask image into a Region holding each pixel that is not
 * background, and that Region's XorRect, XorEdges, Intersected, Area, Contains and ToRects agree
 * with a plain set of pixel coordinates. NaiveMask and NaiveXorRect build that set one pixel at a
 * time. ExpectSamePixels compares a region with the set in three ways: point queries over a square
 * window, total area, and its rectangle list in band order. Further cases cover the repaint
 * region, rectangles near the 32-bit limits and edges that enclose no pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "skin/mask_region.h"

namespace zrv {
namespace {

// Every pixel holds the one packed colour; a width or height of 0 gives an image with no pixels,
// which the random test produces.
SkinImage SolidImage(int32_t width, int32_t height, Rgb color) {
    SkinImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width * height), PackPixel(color));
    return image;
}

// Row-major index y × width + x with no bounds check, so x and y must lie inside the image.
void SetPixel(SkinImage& image, int32_t x, int32_t y, Rgb color) {
    image.pixels[static_cast<size_t>(y * image.width + x)] = PackPixel(color);
}

// A pixel is background only when all three components exceed 100; one component at exactly 100,
// as in {100, 255, 255}, keeps it in the shape.
TEST(MaskPixel, AllThreeComponentsAboveHundredAreBackground) {
    struct Case {
        Rgb color;
        bool background;
    };
    const Case cases[] = {
        {{101, 101, 101}, true},  {{100, 255, 255}, false}, {{255, 255, 100}, false},
        {{255, 100, 255}, false}, {{255, 255, 255}, true},  {{0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsMaskBackground(c.color.r, c.color.g, c.color.b), c.background)
            << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b);
        // The same answer through a decoded image.
        const Region region = BuildMaskRegion(SolidImage(1, 1, c.color));
        EXPECT_EQ(region.Contains(0, 0), !c.background);
    }
}

// 200 exceeds 100 in every component, so no pixel enters the region and it has neither area nor
// rectangles.
TEST(MaskRegion, AllLightMaskGivesEmptyRegion) {
    const Region region = BuildMaskRegion(SolidImage(40, 30, {200, 200, 200}));
    EXPECT_TRUE(region.Empty());
    EXPECT_EQ(region.Area(), 0);
    EXPECT_TRUE(region.ToRects().empty());
}

// A fully dark mask must come out as one merged rectangle, not one per row or per pixel.
TEST(MaskRegion, AllDarkMaskIsOneRectangle) {
    const Region region = BuildMaskRegion(SolidImage(40, 30, {10, 10, 10}));
    EXPECT_EQ(region, Region::FromRect({0, 0, 40, 30}));
    ASSERT_EQ(region.ToRects().size(), 1u);
    EXPECT_EQ(region.ToRects()[0], (Rect{0, 0, 40, 30}));
}

// The definition: start from the whole rectangle and XOR one pixel per background pixel,
// then XOR whole rectangles pixel by pixel.
using PixelSet = std::set<std::pair<int32_t, int32_t>>;

// erase returns how many entries it removed, so an absent pixel is inserted instead; toggling the
// same pixel twice restores the set.
void XorPixel(PixelSet& set, int32_t x, int32_t y) {
    if (!set.erase({x, y})) set.insert({x, y});
}

// Each pixel is added once and then toggled at most once, so the result is exactly the
// non-background pixels.
PixelSet NaiveMask(const SkinImage& mask) {
    PixelSet set;
    for (int32_t x = 0; x < mask.width; ++x)
        for (int32_t y = 0; y < mask.height; ++y) set.insert({x, y});
    for (int32_t x = 0; x < mask.width; ++x)
        for (int32_t y = 0; y < mask.height; ++y) {
            const Rgb c = mask.Pixel(x, y);
            if (IsMaskBackground(c.r, c.g, c.b)) XorPixel(set, x, y);
        }
    return set;
}

// A width or height of 0 or less runs no iteration and leaves the set unchanged, which is what
// XorRect must match.
void NaiveXorRect(PixelSet& set, Rect r) {
    for (int32_t x = r.x; x < r.x + r.width; ++x)
        for (int32_t y = r.y; y < r.y + r.height; ++y) XorPixel(set, x, y);
}

// The window [from, to) on both axes must reach past the image and past every XORed rectangle so
// that stray pixels are caught; ASSERT stops at the first mismatching pixel.
void ExpectSamePixels(const Region& region, const PixelSet& expected, int32_t from, int32_t to) {
    EXPECT_EQ(region.Area(), static_cast<int64_t>(expected.size()));
    for (int32_t y = from; y < to; ++y)
        for (int32_t x = from; x < to; ++x)
            ASSERT_EQ(region.Contains(x, y), expected.count({x, y}) == 1) << "pixel " << x << "," << y;
    // The rectangles cover the same pixels, in bands as QRegion::setRects wants them.
    int64_t covered = 0;
    const std::vector<Rect> rects = region.ToRects();
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        ASSERT_GT(r.width, 0);
        ASSERT_GT(r.height, 0);
        covered += int64_t{r.width} * r.height;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x) ASSERT_TRUE(expected.count({x, y})) << x << "," << y;
        // Rectangles in one band share y and height and are separated by a gap, since touching
        // runs must already be merged: {0, 0, 2, 1} followed by {2, 0, 3, 1} fails. A new band
        // starts at or below the previous band's bottom.
        if (i > 0) {
            const Rect& p = rects[i - 1];
            if (p.y == r.y) {
                EXPECT_EQ(p.height, r.height);
                EXPECT_LT(p.x + p.width, r.x);  // neither overlapping nor touching
            } else {
                EXPECT_GE(r.y, p.y + p.height);
            }
        }
    }
    // With every rectangle inside the set and none overlapping, an equal total area means they
    // cover the set exactly.
    EXPECT_EQ(covered, static_cast<int64_t>(expected.size()));
}

TEST(MaskRegion, RowRunsEqualThePerPixelDefinitionOnRandomMasks) {
    std::mt19937 random(20240611);
    // Components around the threshold, so one component decides.
    const uint8_t levels[] = {0, 100, 101, 255};
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 0 to 12, so empty and one-pixel images occur; the window -3..16 surrounds
        // the largest.
        const int32_t width = static_cast<int32_t>(random() % 13);
        const int32_t height = static_cast<int32_t>(random() % 13);
        SkinImage mask = SolidImage(width, height, {0, 0, 0});
        // Half of the rounds turn about two pixels in three white, giving long background runs;
        // the others draw each component from the four levels.
        const bool mostlyLight = random() % 2;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                Rgb c{levels[random() % 4], levels[random() % 4], levels[random() % 4]};
                if (mostlyLight && random() % 3 != 0) c = {255, 255, 255};
                SetPixel(mask, x, y, c);
            }
        Region region = BuildMaskRegion(mask);
        PixelSet expected = NaiveMask(mask);
        ExpectSamePixels(region, expected, -3, 16);

        for (int step = 0; step < 3; ++step) {
            // Corners run from -4 to 15 and sizes from 0 to 9, so zero-size rectangles and ones
            // beyond the image occur; the window -5..26 holds every pixel they reach, the farthest
            // being 15 + 9 - 1 = 23.
            const Rect r{static_cast<int32_t>(random() % 20) - 4, static_cast<int32_t>(random() % 20) - 4,
                         static_cast<int32_t>(random() % 10), static_cast<int32_t>(random() % 10)};
            region.XorRect(r);
            NaiveXorRect(expected, r);
            ExpectSamePixels(region, expected, -5, 26);

            // Clipped to a rectangle: its pixels alone, in the same canonical bands.
            const Rect clip{static_cast<int32_t>(random() % 20) - 4, static_cast<int32_t>(random() % 20) - 4,
                            static_cast<int32_t>(random() % 12), static_cast<int32_t>(random() % 12)};
            PixelSet inside;
            for (const auto& [x, y] : expected)
                if (x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height) inside.insert({x, y});
            ExpectSamePixels(region.Intersected(clip), inside, -5, 26);
            // Every pixel here lies within -4..23, inside the clip from -10 to 40, so intersecting
            // must return an equal region.
            EXPECT_EQ(region.Intersected({-10, -10, 50, 50}), region);
            // Stops at the first failing round so one fault does not repeat through all the
            // remaining rounds.
            if (HasFailure()) return;
        }
    }
}

// The white diagonal gives a ragged shape, and the rectangle reaches above the image; XORing it
// twice must restore every band exactly.
TEST(MaskRegion, XorTwiceGivesBackTheSameRegion) {
    SkinImage mask = SolidImage(10, 10, {0, 0, 0});
    for (int i = 0; i < 10; ++i) SetPixel(mask, i, i, {255, 255, 255});
    const Region shape = BuildMaskRegion(mask);
    Region region = shape;
    region.XorRect({3, -2, 9, 7});
    EXPECT_NE(region, shape);
    region.XorRect({3, -2, 9, 7});
    EXPECT_EQ(region, shape);
}

TEST(MaskRegion, RepaintRegionCutsInsideAndAddsOutside) {
    // A 20×20 shape; the name box lies inside it, the event list reaches 5 columns past its
    // right edge, the macro list lies wholly outside.
    const Region shape = Region::FromRect({0, 0, 20, 20});
    SkinLayout layout;
    layout.NameBoxRect = {2, 2, 6, 4};        // 4×2 inside
    layout.EventListRect = {15, 10, 25, 12};  // 10×2: 5 inside, 5 outside per row
    layout.MacroListRect = {30, 30, 33, 31};
    // The layout rectangles are edges (left, top, right, bottom) XORed into the shape: the name
    // box {2, 2, 6, 4} is 4 by 2, and its column 6 stays in the repaint region.
    const Region repaint = BuildRepaintRegion(shape, layout);

    EXPECT_FALSE(repaint.Contains(2, 2));
    EXPECT_FALSE(repaint.Contains(5, 3));
    EXPECT_TRUE(repaint.Contains(6, 3));
    EXPECT_FALSE(repaint.Contains(15, 10));
    EXPECT_FALSE(repaint.Contains(19, 11));
    EXPECT_TRUE(repaint.Contains(20, 10));  // outside the shape: added
    EXPECT_TRUE(repaint.Contains(24, 11));
    EXPECT_FALSE(repaint.Contains(25, 11));
    EXPECT_TRUE(repaint.Contains(30, 30));
    // 400 pixels, less 8 for the name box and 10 for the event list's inside half, plus its 10
    // outside pixels and the macro list's 3, gives 395.
    EXPECT_EQ(repaint.Area(), 400 - 8 - 10 + 10 + 3);
}

// The region is kept as bands of spans, so a two-billion-wide rectangle costs only a few bands:
// rows above, through and below the 100×100 hole cut from it.
TEST(MaskRegion, HugeRectangleStaysCheap) {
    Region region = Region::FromRect({0, 0, 100, 100});
    region.XorRect({-1000000000, -1000000000, 2000000000, 2000000000});
    EXPECT_FALSE(region.Contains(50, 50));
    // Inside the huge rectangle, whose exclusive right and bottom edges lie at 1000000000, and far
    // from the hole.
    EXPECT_TRUE(region.Contains(-999999999, 999999999));
    EXPECT_LE(region.Bands().size(), 3u);
}

TEST(MaskRegion, SpansWiderThan32BitsKeepTheirNonNegativePartAsRectangles) {
    struct Case {
        SkinRect edges;
        Rect rect;
    };
    const Case cases[] = {
        {{INT32_MIN, 0, INT32_MAX, 1}, {0, 0, INT32_MAX, 1}},
        {{0, INT32_MIN, 1, INT32_MAX}, {0, 0, 1, INT32_MAX}},
        {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {0, 0, INT32_MAX, INT32_MAX}},
        {{INT32_MIN, 3, -1, 4}, {INT32_MIN, 3, INT32_MAX, 1}},  // fits: as it is
        {{-1, -1, INT32_MAX - 1, 5}, {-1, -1, INT32_MAX, 6}},
    };
    for (const Case& c : cases) {
        Region region;
        region.XorEdges(c.edges);
        // Differences are taken in 64 bits because INT32_MAX - INT32_MIN overflows int32; in the
        // third case (2^32 - 1)² exceeds INT64_MAX, so Area must saturate there.
        const uint64_t area = static_cast<uint64_t>(int64_t{c.edges.right} - c.edges.left) *
                              static_cast<uint64_t>(int64_t{c.edges.bottom} - c.edges.top);
        EXPECT_EQ(region.Area(), static_cast<int64_t>(std::min<uint64_t>(area, INT64_MAX)));
        // A span up to INT32_MAX wide comes out as it is; the wider span INT32_MIN..INT32_MAX
        // comes out as {0, 0, INT32_MAX, 1}.
        EXPECT_EQ(region.ToRects(), std::vector<Rect>{c.rect});
    }
    // Two rectangles that each fit join into one span that does not.
    Region joined = Region::FromRect({INT32_MIN, 0, INT32_MAX, 1});
    // The first span ends at INT32_MIN + INT32_MAX = -1, where this one starts, so they merge into
    // INT32_MIN..INT32_MAX - 1. Contains still sees the whole span, while ToRects gives the
    // INT32_MAX columns that end at its right edge.
    joined.XorRect({-1, 0, INT32_MAX, 1});
    EXPECT_TRUE(joined.Contains(INT32_MIN, 0));
    EXPECT_TRUE(joined.Contains(INT32_MAX - 2, 0));
    EXPECT_EQ(joined.ToRects(), (std::vector<Rect>{{-1, 0, INT32_MAX, 1}}));
}

// Each of these has right ≤ left or bottom ≤ top, the last with both reversed at the extremes, so
// XorEdges must leave the region as it was.
TEST(MaskRegion, EdgesWithoutPixelsChangeNothing) {
    for (const SkinRect& edges : {SkinRect{5, 5, 5, 9}, SkinRect{5, 5, 4, 9}, SkinRect{5, 9, 8, 9},
                                  SkinRect{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}}) {
        Region region = Region::FromRect({0, 0, 10, 10});
        region.XorEdges(edges);
        EXPECT_EQ(region, Region::FromRect({0, 0, 10, 10}));
    }
}

}  // namespace
}  // namespace zrv
