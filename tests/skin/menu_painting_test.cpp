/*
 * Checks menu item measuring and painting against PixelCanvas, a Canvas that paints fills into a
 * real pixel image. It keeps each drawn text with its place and colour, and counts fills, pixels
 * that fall outside the image, and font changes. The tests pin the fixed 20-pixel item height and
 * the fill colour and text indent of a plain item. They also pin the black frame and green
 * gradient rows of a selected item, down to heights too small for any row.
 */
#include "skin/menu_painting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/skin_image.h"

namespace zrv {
namespace {

// A canvas of real pixels; texts are 8 pixels per byte and 14 high, and are listed.
class PixelCanvas : public Canvas {
public:
    // The fill colour marks untouched pixels, so a test can tell exactly where painting stopped.
    PixelCanvas(int32_t width, int32_t height, Rgb fill) {
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width * height), PackPixel(fill));
    }
    void Begin(Size) override {}
    void End() override {}
    void CopyElementState(const SkinImage&, Rect) override {}
    // Pixels outside the image are skipped and counted, not written; a rectangle with no positive
    // width or height paints nothing yet still counts as a fill.
    void FillRect(Rect r, Rgb color) override {
        ++fills;
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x) {
                if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
                    ++outside;
                    continue;
                }
                image.pixels[static_cast<size_t>(y * image.width + x)] = PackPixel(color);
            }
    }
    void SetControlFont(Language) override { ++fontChanges; }
    // Measures by bytes, unlike MeasureMenuItem, which counts UTF-16 units.
    Size MeasureText(std::string_view text) override { return {8 * static_cast<int32_t>(text.size()), 14}; }
    void DrawText(int32_t x, int32_t y, std::string_view text, Rgb color) override {
        texts.push_back({x, y, std::string(text), color});
    }
    Rgb At(int32_t x, int32_t y) const { return image.Pixel(x, y); }

    struct Text {
        int32_t x, y;
        std::string text;
        Rgb color;
    };
    SkinImage image;
    std::vector<Text> texts;
    int fills = 0;
    int outside = 0;
    int fontChanges = 0;
};

// Width is 8 per UTF-16 unit with trailing blanks counted: four CJK characters and three blanks
// give 7 × 8 = 56, and a character outside the BMP counts twice. Height is always 20, even for an
// empty text.
TEST(MenuPaintingTest, ItemsMeasureEightPixelsPerCharacterBlanksIncluded) {
    struct Case {
        std::string text;
        Size size;
    };
    const Case cases[] = {
        {"Modify Delay", {96, 20}},     {"Down ", {40, 20}},    {"Down", {32, 20}},
        {"显示窗口   ", {56, 20}},      {"向下    ", {48, 20}}, {"", {0, 20}},
        {"\xF0\x9F\x98\x80", {16, 20}},  // outside the BMP: two UTF-16 units
    };
    for (const Case& c : cases) EXPECT_EQ(MeasureMenuItem(c.text), c.size) << c.text;
}

// A plain item is one fill of its whole rectangle; the text sits 10 pixels in from the left,
// vertically centred, in whatever font the canvas already holds.
TEST(MenuPaintingTest, UnselectedItemIsFilledAndItsTextIndentedAndCentred) {
    PixelCanvas canvas(120, 40, {9, 9, 9});
    DrawMenuItem(canvas, {0, 10, 96, 20}, "Modify Delay", false);
    for (int32_t y = 10; y < 30; ++y)
        for (int32_t x = 0; x < 96; ++x) ASSERT_EQ(canvas.At(x, y), (Rgb{0, 120, 153})) << x << "," << y;
    EXPECT_EQ(canvas.At(96, 10), (Rgb{9, 9, 9}));
    EXPECT_EQ(canvas.At(0, 9), (Rgb{9, 9, 9}));
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 10);
    EXPECT_EQ(canvas.texts[0].y, 13);  // (20 - 14) / 2 below the top
    EXPECT_EQ(canvas.texts[0].text, "Modify Delay");
    EXPECT_EQ(canvas.texts[0].color, (Rgb{255, 255, 255}));
    EXPECT_EQ(canvas.fontChanges, 0);  // the font the canvas holds
}

// A selected item gets a 1-pixel black border and, inside it, height - 2 = 18 gradient rows from y
// 6; the text goes to 2 + 10 = 12 and 5 + 3 = 8.
TEST(MenuPaintingTest, SelectedItemHasAFrameAndEighteenGradientRows) {
    PixelCanvas canvas(100, 30, {9, 9, 9});
    DrawMenuItem(canvas, {2, 5, 96, 20}, "Down ", true);
    const Rgb frame{0, 0, 0};
    for (int32_t x = 2; x < 98; ++x) {
        EXPECT_EQ(canvas.At(x, 5), frame) << x;
        EXPECT_EQ(canvas.At(x, 24), frame) << x;
    }
    for (int32_t y = 5; y < 25; ++y) {
        EXPECT_EQ(canvas.At(2, y), frame) << y;
        EXPECT_EQ(canvas.At(97, y), frame) << y;
    }
    // Green steps by 14 (255 / 18 truncated): rows from (0, 0, 255) to (0, 238, 255).
    for (int32_t row = 0; row < 18; ++row) {
        // Row 17 gives 14 × 17 = 238, not 255, because the step is truncated.
        const Rgb expected{0, static_cast<uint8_t>(14 * row), 255};
        for (int32_t x = 3; x < 97; ++x) ASSERT_EQ(canvas.At(x, 6 + row), expected) << x << "," << row;
    }
    EXPECT_EQ(canvas.At(50, 6), (Rgb{0, 0, 255}));
    EXPECT_EQ(canvas.At(50, 23), (Rgb{0, 238, 255}));
    EXPECT_EQ(canvas.At(1, 10), (Rgb{9, 9, 9}));
    EXPECT_EQ(canvas.At(50, 25), (Rgb{9, 9, 9}));
    ASSERT_EQ(canvas.texts.size(), 1u);
    EXPECT_EQ(canvas.texts[0].x, 12);
    EXPECT_EQ(canvas.texts[0].y, 8);
}

TEST(MenuPaintingTest, GradientStepIsTruncatedForOtherHeights) {
    // 10 rows: 255 / 10 = 25.5, so the green runs 0, 25, ..., 225.
    PixelCanvas canvas(20, 12, {9, 9, 9});
    DrawMenuItem(canvas, {0, 0, 20, 12}, "x", true);
    for (int32_t row = 0; row < 10; ++row) EXPECT_EQ(canvas.At(5, 1 + row), (Rgb{0, static_cast<uint8_t>(25 * row), 255}));
}

// Heights of 2 and less leave no row inside the frame, and nothing may be painted above the item
// or off the canvas.
TEST(MenuPaintingTest, SelectedItemsTooSmallForRowsDrawNoGradient) {
    for (int32_t height : {2, 1, 0, -3}) {
        SCOPED_TRACE(height);
        PixelCanvas canvas(40, 10, {9, 9, 9});
        DrawMenuItem(canvas, {5, 5, 30, height}, "Up", true);
        EXPECT_EQ(canvas.outside, 0);
        EXPECT_EQ(canvas.At(20, 4), (Rgb{9, 9, 9}));
        if (height == 2) {
            // The frame alone: both rows are frame.
            EXPECT_EQ(canvas.At(20, 5), (Rgb{0, 0, 0}));
            EXPECT_EQ(canvas.At(20, 6), (Rgb{0, 0, 0}));
        }
        if (height <= 0) {
            // A height of 0 or less draws not even the frame.
            EXPECT_EQ(canvas.fills, 0);
        }
        EXPECT_EQ(canvas.texts.size(), 1u);  // the text is still drawn
    }
}

}  // namespace
}  // namespace zrv
