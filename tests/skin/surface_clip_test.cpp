// Clipping a layout rectangle to a back buffer, as both systems' canvases do before they write.
#include <gtest/gtest.h>

#include <climits>

#include "skin/canvas.h"

namespace zrv {
namespace {

struct ClipCase {
    Rect r;
    Rect clipped;
};

TEST(SurfaceClip, KeepsWhatLiesOnTheSurfaceAndNothingElse) {
    const ClipCase cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},                 // inside
        {{-5, -5, 10, 10}, {0, 0, 5, 5}},                     // over the top-left corner
        {{90, 50, 30, 10}, {90, 50, 10, 10}},                 // over the right edge
        {{100, 0, 5, 5}, {}},                                 // just right of it
        {{10, 10, -5, 5}, {}},                                // a negative extent is empty
        {{INT32_MAX, 0, INT32_MAX, 5}, {}},                   // a sum past 32 bits stays past the edge
        {{INT32_MIN, 0, INT32_MAX, 200}, {}},                 // ends left of the surface
        {{-10, -10, INT32_MAX, INT32_MAX}, {0, 0, 100, 60}},  // covers it all
    };
    for (const ClipCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.x << "," << c.r.y << " " << c.r.width << "x" << c.r.height);
        const Rect got = ClipToSurface(c.r, 100, 60);
        EXPECT_EQ(got.x, c.clipped.x);
        EXPECT_EQ(got.y, c.clipped.y);
        EXPECT_EQ(got.width, c.clipped.width);
        EXPECT_EQ(got.height, c.clipped.height);
    }
}

}  // namespace
}  // namespace zrv
