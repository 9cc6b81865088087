// A hand-edited layout may hold any 32-bit number in every field: painting keeps the numbers
// as read and must land exactly the pixels the true (unbounded) arithmetic would, with no
// overflow on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "skin/mask_region.h"
#include "skin/page_painter.h"
#include "skin/popup.h"
#include "tests/skin/paint_recording_canvas.h"

namespace zrv {
namespace {

// The hover rows PaintWarning compares against for each warning button.
constexpr int kWarningConfirmRow = WarningRowOf(WarningButton::Confirm);
constexpr int kWarningCancelRow = WarningRowOf(WarningButton::Cancel);

constexpr Size kSurface{800, 600};
// Both ends of the 32-bit range and their neighbours, the three values around zero, and 300 as an
// ordinary value; the eight values give 8^4 = 4096 boxes.
constexpr int32_t kValues[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 300, INT32_MAX - 1, INT32_MAX};

struct Box {
    int32_t x, y, width, height;
};

// Every combination of the extreme values for x, y, width and height.
std::vector<Box> Cases() {
    std::vector<Box> cases;
    for (int32_t x : kValues)
        for (int32_t y : kValues)
            for (int32_t w : kValues)
                for (int32_t h : kValues) cases.push_back({x, y, w, h});
    return cases;
}

std::string Describe(const Box& b) {
    return "x=" + std::to_string(b.x) + " y=" + std::to_string(b.y) + " w=" + std::to_string(b.width) +
           " h=" + std::to_string(b.height);
}

// Every button in every table gets the same box, so any element painted must match it; the label
// "label" and the function name "name" let text ops be told apart, since only "name" is placed
// beside its element rather than centred.
SkinLayout ExtremeLayout(const Box& b) {
    SkinLayout layout;
    const SkinButton element{b.x, b.y, b.width, b.height, "label"};
    layout.MainButtons.fill(element);
    layout.AdvancedButtons.fill(element);
    layout.ColorButtons.fill(element);
    layout.WarningButtons.fill(element);
    for (auto& name : layout.FunctionNames) name = "name";
    // Edges as a hand-made layout may hold them, whatever their order.
    const SkinRect rect{b.x, b.y, b.width, b.height};
    // The four list areas share the rect that BuildRepaintRegion cuts below.
    layout.RepeatBoxRect = layout.NameBoxRect = layout.MacroListRect = layout.EventListRect = rect;
    return layout;
}

// Pixels [left, right) x [top, bottom) of a surface, in 64 bits.
struct Pixels {
    // 64 bits hold any sum of two 32-bit values, such as INT32_MAX + INT32_MAX, without overflow.
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Pixels&) const = default;
};

// Clips to the 800 by 600 surface, with a negative size counting as zero. Any empty result
// collapses to all zeros, so two different off-surface rects compare equal. Example: x = -1 with
// width 300 gives [0, 299).
Pixels OnSurface(int64_t x, int64_t y, int64_t width, int64_t height) {
    Pixels p{std::max<int64_t>(x, 0), std::max<int64_t>(y, 0), std::min<int64_t>(x + std::max<int64_t>(width, 0), kSurface.width),
             std::min<int64_t>(y + std::max<int64_t>(height, 0), kSurface.height)};
    if (p.left >= p.right || p.top >= p.bottom) return {};
    return p;
}
Pixels OnSurface(Rect r) { return OnSurface(r.x, r.y, r.width, r.height); }

// A text's start on one axis: where the true arithmetic puts it when the text can show,
// or anywhere it cannot show when that is off the surface.
void ExpectTextAxis(int64_t expected, int32_t actual, int32_t extent, int32_t surface, const std::string& what) {
    if (expected + extent > 0 && expected < surface) {
        EXPECT_EQ(actual, expected) << what;
    } else {
        EXPECT_TRUE(int64_t{actual} + extent <= 0 || actual >= surface) << what << " drawn at " << actual;
    }
}

// Gives every DPI level step 11 and enables it, sets a fire time, a function on the first button,
// an active recording and an LED preview colour, and uses the same hover on all pages. The mask is
// the size of the surface.
PaintInputs Inputs(Page page, int hover, bool pressed) {
    PaintInputs in;
    in.currentPage = page;
    in.profile = FactoryProfile;
    in.profile.DPI_SET = {11, 11, 11, 11};
    in.profile.DPI_SET_EN = {1, 1, 1, 1};
    in.profile.FIRE_TIME = 300;
    in.profile.K[0] = 1;
    in.currentProfile = 1;
    in.language = Language::English;
    in.recordingActive = true;
    in.ledPreviewColor = 2;
    in.mainHover = in.advancedHover = in.colorHover = hover;
    in.buttonPressed = pressed;
    in.maskSize = kSurface;
    return in;
}

TEST(HostileLayout, PagesPaintTheTrueRectanglesAndTextPlaces) {
    for (const Box& b : Cases()) {
        SCOPED_TRACE(Describe(b));
        // The only fill expected is the DPI bar: the box inset by 1 at left, top and right and by
        // 1 at the top only in height. Example: a box of 300,300,300,300 gives [301, 599) x [301,
        // 600).
        const Pixels dpiBar = OnSurface(int64_t{b.x} + 1, int64_t{b.y} + 1, int64_t{b.width} - 2, int64_t{b.height} - 1);
        for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
            // No hover, element 0, and element 10, which is also the only pressed case.
            for (int hover : {kNoElement, 0, 10}) {
                SkinLayout layout = ExtremeLayout(b);
                FakeImageSource images(kSurface);
                RecordingCanvas canvas;
                PaintPage(images, canvas, Inputs(page, hover, hover == 10), layout);

                for (const PaintOp& op : canvas.ops) {
                    if (op.kind == PaintOp::kFill) {
                        // Compared after clipping, so a fill lying wholly off the surface matches
                        // an empty bar.
                        EXPECT_EQ(OnSurface(op.rect), dpiBar);
                    }
                    // Copies take the element as read (the slider's fill shares its corner).
                    if (op.kind == PaintOp::kCopy && op.rect != Rect{0, 0, kSurface.width, kSurface.height}) {
                        // The full-surface copy, the page background, is excluded by the condition
                        // above.
                        EXPECT_EQ(op.rect.x, b.x);
                        EXPECT_EQ(op.rect.y, b.y);
                        EXPECT_EQ(op.rect.height, b.height);
                    }
                    if (op.kind != PaintOp::kText) continue;
                    const int32_t width = canvas.MeasureText(op.text).width;
                    // Centring divides with truncation toward zero; e.g. x 0, width 300 and a text
                    // 40 wide give 130.
                    const int64_t centredX = int64_t{b.x} + (int64_t{b.width} - width) / 2;
                    const int64_t besideX = int64_t{b.x} + 5;  // function names on the main page
                    const bool besideLabel = op.text == "name";
                    ExpectTextAxis(besideLabel ? besideX : centredX, op.rect.x, width, kSurface.width, op.text + " x");
                    // Vertical centring assumes a text height of 14.
                    ExpectTextAxis(int64_t{b.y} + (int64_t{b.height} - 14) / 2, op.rect.y, 14, kSurface.height, op.text + " y");
                }
                if (page == Page::Main) {
                    // Fills are recorded even when the bar is off the surface, so the fill check
                    // above is never vacuous on the main page.
                    EXPECT_FALSE(canvas.Of(PaintOp::kFill).empty());
                }
            }
        }
    }
}

TEST(HostileLayout, WarningPaintsTheTrueTextPlaces) {
    for (const Box& b : Cases()) {
        SCOPED_TRACE(Describe(b));
        const SkinLayout layout = ExtremeLayout(b);
        FakeImageSource images(kSurface);
        for (int hover : {kNoRow, kWarningConfirmRow, kWarningCancelRow}) {
            RecordingCanvas canvas;
            PaintWarning(images, canvas, kSurface, hover, layout.WarningButtons, Language::English);
            const auto texts = canvas.Of(PaintOp::kText);
            ASSERT_EQ(texts.size(), layout.WarningButtons.size());
            for (const PaintOp& op : texts) {
                // Each warning text is checked against a fixed extent of 7 * 5 = 35, centred as on
                // the pages.
                ExpectTextAxis(int64_t{b.x} + (int64_t{b.width} - 7 * 5) / 2, op.rect.x, 7 * 5, kSurface.width, "x");
                ExpectTextAxis(int64_t{b.y} + (int64_t{b.height} - 14) / 2, op.rect.y, 14, kSurface.height, "y");
            }
            const int copies = static_cast<int>(canvas.Of(PaintOp::kCopy).size());
            // One copy without hover and one more for a hovered row.
            EXPECT_EQ(copies, hover == kNoRow ? 1 : 2);
        }
    }
}

// Popup geometry is built from mask sizes down to 0 and up to INT32_MAX on each axis.
TEST(HostileLayout, PopupsPaintAtTheExtremeMaskSizes) {
    for (int32_t w : {0, 1, INT32_MAX}) {
        for (int32_t h : {0, 11, INT32_MAX}) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
            FakeImageSource images({w, h});
            // The most rows each list can have: the function list, the user macros.
            const std::pair<PopupGeometry, int> lists[] = {{MenuGeometry({w, h}), kMenuRows},
                                                           {SubMenuGeometry({w, h}, kUserMacroCount), kUserMacroCount}};
            for (const auto& [g, rows] : lists) {
                // Hover runs over every row, one-based, with pressed on even rows.
                for (int hover = 1; hover <= rows; ++hover) {
                    RecordingCanvas canvas;
                    ListPaint list{g,
                                   rows,
                                   hover,
                                   hover % 2 == 0,
                                   std::vector<std::string>(static_cast<size_t>(rows), "row"),
                                   Language::English};
                    PaintList(images, kMenuImages, canvas, list);
                    const auto texts = canvas.Of(PaintOp::kText);
                    ASSERT_EQ(texts.size(), static_cast<size_t>(rows));
                    // The last row's text sits at (rows - 1) * rowHeight plus the centring offset,
                    // computed in 64 bits, so the painter must reach the same value without
                    // overflow.
                    EXPECT_EQ(texts.back().rect.y, int64_t{rows - 1} * g.rowHeight + (int64_t{g.rowHeight} - 14) / 2);
                }
            }
        }
    }
}

TEST(HostileLayout, RepaintRegionCutsTheTrueRectangles) {
    // The shape covers the whole surface.
    Region shape = Region::FromRect({0, 0, kSurface.width, kSurface.height});
    for (const Box& b : Cases()) {
        SCOPED_TRACE(Describe(b));
        const SkinLayout layout = ExtremeLayout(b);
        const Region region = BuildRepaintRegion(shape, layout);
        // Three XORs of one rectangle leave the shape XORed with it once: compare on the
        // surface and the columns and rows around it.
        const int64_t right = b.width, bottom = b.height;  // the edges as stored
        // The sample points on each axis are both extremes, the surface edges and their
        // neighbours.
        for (int32_t y : {INT32_MIN, -1, 0, 1, 599, 600, INT32_MAX - 1})
            for (int32_t x : {INT32_MIN, -1, 0, 1, 799, 800, INT32_MAX - 1}) {
                const bool inShape = x >= 0 && x < kSurface.width && y >= 0 && y < kSurface.height;
                // The box is read as left, top, right and bottom, half-open, so x >= width makes
                // it empty; e.g. x 300 with width 1 contains nothing.
                const bool inRect = x >= b.x && x < right && y >= b.y && y < bottom;
                // A point is in the region exactly when it lies in one of the shape and the rect
                // but not both.
                EXPECT_EQ(region.Contains(x, y), inShape != inRect) << x << "," << y;
            }
        // The region never holds an empty rectangle.
        for (const Rect& r : region.ToRects()) {
            EXPECT_GT(r.width, 0);
            EXPECT_GT(r.height, 0);
        }
    }
}

}  // namespace
}  // namespace zrv
