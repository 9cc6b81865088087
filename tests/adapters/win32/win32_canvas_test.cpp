// The Windows back buffer and WIC decoding on the shipped skin: what a paint composes.
#include "adapters/win32/win32_canvas.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "adapters/win32/wic_image_source.h"
#include "skin/page_painter.h"
#include "skin/skin_layout.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

// Reads one pixel of the canvas's row-major buffer, whose row length is PixelSize().cx, and splits
// its 32 bits into red (bits 16 to 23), green (8 to 15) and blue (0 to 7); for example 0x00102030
// gives {0x10, 0x20, 0x30}.
Rgb At(const Win32Canvas& canvas, int x, int y) {
    const uint32_t p = canvas.Pixels()[static_cast<size_t>(y) * static_cast<size_t>(canvas.PixelSize().cx) + x];
    return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

class Win32CanvasTest : public ::testing::Test {
protected:
    // Each test starts from the shipped skin: the WIC image source and the layout both read
    // test::SkinsDir(), and any skin load message fails the test.
    void SetUp() override {
        images_ = MakeWicImageSource(test::SkinsDir());
        SkinLoadActions actions{[](std::string_view m) { ADD_FAILURE() << m; }, [] {}};
        ASSERT_TRUE(LoadSkinLayout(test::SkinsDir(), Language::English, layout_, actions));
        // The main mask sets the layout size that Inputs passes on and that the page tests compare
        // against.
        mask_ = images_->LoadSkinImage(kMainMaskImage);
        ASSERT_NE(mask_, nullptr);
    }

    // Fixed inputs for painting a page in English with the factory profile; only the page varies
    // between calls.
    PaintInputs Inputs(Page page) const {
        PaintInputs in;
        in.currentPage = page;
        in.profile = FactoryProfile;
        in.currentProfile = 2;
        in.language = Language::English;
        in.storedLanguage = 1;
        in.maskSize = mask_->GetSize();
        in.appliedDpiCodes = {0x04, 0x06, 0x09, 0x0D};
        return in;
    }

    std::unique_ptr<CachedImageSource> images_;
    SkinLayout layout_;
    std::shared_ptr<const SkinImage> mask_;
    Win32Canvas canvas_;
};

TEST_F(Win32CanvasTest, DecodesTheSkinAndItsDenseSet) {
    const auto normal = images_->LoadSkinImage("main_normal.jpg");
    const auto dense = images_->LoadSkinImageAt("main_normal.jpg", 2);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(dense, nullptr);
    EXPECT_EQ(normal->GetSize(), mask_->GetSize());
    // The density-2 set has twice the pixels in each direction but the same layout size as the
    // normal image.
    EXPECT_EQ(dense->width, 2 * normal->width);
    EXPECT_EQ(dense->height, 2 * normal->height);
    EXPECT_EQ(dense->LayoutSize(), normal->GetSize());
    // A fractional density is resized from the dense set once.
    const auto resized = images_->LoadSkinImageAt("main_normal.jpg", 1.5);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->LayoutSize(), normal->GetSize());
    // For example, a 400-pixel-wide image at 1.5 must come out 599 to 601 pixels wide.
    EXPECT_NEAR(resized->width, normal->width * 1.5, 1);
}

TEST_F(Win32CanvasTest, MissingAndBrokenFilesGiveNothing) {
    test::TempFolder folder;
    std::ofstream(folder.File("broken.jpg")) << "not a picture";
    // Neither unreadable content nor an absent file yields an image.
    EXPECT_FALSE(DecodeSkinImageWic(folder.File("broken.jpg")));
    EXPECT_FALSE(DecodeSkinImageWic(folder.File("missing.jpg")));
}

TEST_F(Win32CanvasTest, APageIsTheSkinsPixelsOutsideItsLabels) {
    for (const double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        canvas_.SetDensity(density);
        PaintPage(*images_, canvas_, Inputs(Page::Main), layout_);
        const SIZE size = canvas_.PixelSize();
        // The surface is the mask's size times the density, truncated to whole pixels.
        EXPECT_EQ(size.cx, static_cast<LONG>(mask_->width * density));
        EXPECT_EQ(size.cy, static_cast<LONG>(mask_->height * density));
        // The page's first row is the normal image's (no label reaches it).
        const auto normal = images_->LoadSkinImageAt("main_normal.jpg", density);
        // Samples every seventh pixel of the first row against the normal image decoded at the
        // same density.
        for (int x = 0; x < size.cx; x += 7) ASSERT_EQ(At(canvas_, x, 0), normal->Pixel(x, 0)) << x;
    }
}

TEST_F(Win32CanvasTest, TextsStayInTheirMeasuredCell) {
    for (const double density : {1.0, 2.0}) {
        SCOPED_TRACE(density);
        canvas_.SetDensity(density);
        canvas_.Begin({200, 60});
        canvas_.SetControlFont(Language::English);
        const Size cell = canvas_.MeasureText("DPI 800");
        EXPECT_GT(cell.width, 20);
        EXPECT_GT(cell.height, 8);
        canvas_.DrawText(30, 20, "DPI 800", {255, 255, 255});
        canvas_.End();
        int inside = 0;
        int outside = 0;
        for (int y = 0; y < canvas_.PixelSize().cy; ++y)
            for (int x = 0; x < canvas_.PixelSize().cx; ++x) {
                // Black pixels count as untouched; every other pixel must lie within the measured
                // cell.
                if (At(canvas_, x, y) == Rgb{0, 0, 0}) continue;
                // The cell drawn at (30, 20) is widened by 2 layout units on each side and then
                // scaled; at density 2 with a 40-unit width, x must fall in [56, 144).
                const bool in =
                    x >= 28 * density && x < (32 + cell.width) * density && y >= 18 * density && y < (22 + cell.height) * density;
                (in ? inside : outside)++;
            }
        EXPECT_GT(inside, 10);
        EXPECT_EQ(outside, 0);
    }
}

TEST_F(Win32CanvasTest, AChineseTextUnderTheEnglishFontTakesTheChineseFont) {
    canvas_.Begin({100, 40});
    canvas_.SetControlFont(Language::Chinese);
    const Size chinese = canvas_.MeasureText("中文");
    canvas_.SetControlFont(Language::English);
    // Under the English font, Chinese text measures exactly as it does under the Chinese font,
    // while Latin text keeps a different height.
    EXPECT_EQ(canvas_.MeasureText("中文"), chinese);
    EXPECT_NE(canvas_.MeasureText("EN").height, chinese.height);  // the English font for Latin texts
    canvas_.End();
}

TEST_F(Win32CanvasTest, FillsAreClippedToTheSurface) {
    canvas_.Begin({10, 10});
    // The rectangle starts left of the surface at row 8 and reaches past its right and bottom
    // edges.
    canvas_.FillRect({-5, 8, 100, 100}, {1, 2, 3});
    canvas_.End();
    // Row 7 stays black, while row 8 is filled from column 0 through to the bottom-right corner.
    EXPECT_EQ(At(canvas_, 0, 7), (Rgb{0, 0, 0}));
    EXPECT_EQ(At(canvas_, 9, 9), (Rgb{1, 2, 3}));
    EXPECT_EQ(At(canvas_, 0, 8), (Rgb{1, 2, 3}));
}

}  // namespace
}  // namespace zrv
