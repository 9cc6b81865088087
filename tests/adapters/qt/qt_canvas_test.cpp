// The Qt back buffer on the shipped skin: what reaches the screen after a paint.
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QRegion>

#include <climits>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/qt/qt_canvas.h"
#include "skin/mask_region.h"
#include "skin/page_painter.h"
#include "skin/skin_layout.h"
#include "test_app.h"
#include "tests/support/test_paths.h"

namespace zrv {
namespace {

// Calls TestApp only when no QCoreApplication exists yet, so every test can call this first in any
// order and the process keeps one application object.
void EnsureApp() {
    if (!QCoreApplication::instance()) TestApp();
}

// Reads one pixel of a Qt image as Rgb and drops alpha, so it compares directly with
// SkinImage::Pixel of the skin images.
Rgb At(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)), static_cast<uint8_t>(qBlue(p))};
}

// Paints real pages from the skin folder of the tests, with the English layout, onto a QtCanvas
// the size of the main mask. The fixture keeps one canvas_ across the Paint calls of a test.
class ShippedSkin : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApp();
        images_ = MakeQtImageSource(test::SkinsDir());
        // The first action turns any message from the loader into a test failure; the second
        // action does nothing.
        SkinLoadActions actions{[](std::string_view m) { ADD_FAILURE() << m; }, [] {}};
        ASSERT_TRUE(LoadSkinLayout(test::SkinsDir(), Language::English, layout_, actions));
        // The mask supplies maskSize for the inputs and the size that Paint checks; the ASSERT
        // stops SetUp before the pointer is used.
        mask_ = images_->LoadSkinImage(kMainMaskImage);
        ASSERT_NE(mask_, nullptr);
    }

    // A baseline for each page: factory profile, profile 2 current and English text. Each test
    // then changes only the fields it checks.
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

    // Returns the canvas's own image by reference, so a caller reads it before the next Paint on
    // the same fixture.
    const QImage& Paint(const PaintInputs& in) {
        PaintPage(*images_, canvas_, in, layout_);
        EXPECT_EQ(canvas_.Image().size(), QSize(mask_->width, mask_->height));
        return canvas_.Image();
    }

    // The name goes into the failure message, so a missing skin file is reported by name.
    std::shared_ptr<const SkinImage> Image(std::string_view name) {
        auto image = images_->LoadSkinImage(name);
        EXPECT_NE(image, nullptr) << name;
        return image;
    }

    // Every pixel of the element outside its label's text cell (with a margin for glyph
    // overhang) comes from `source`; at least one of them differs from `other`, so the
    // check can tell the two apart.
    void ExpectElementFrom(const QImage& page, const SkinButton& e, const SkinImage& source, const SkinImage& other) {
        // With no label the rectangle stays empty and contains() is false everywhere, so every
        // pixel of the element is checked.
        QRect cell;
        if (!e.label.empty()) {
            canvas_.SetControlFont(Language::English);
            const Size s = canvas_.MeasureText(e.label);
            // The text is centred in the element and grown by 2 on each side: element x 10, width
            // 100 and text width 40 give a cell from x 38 to 82.
            cell =
                QRect(e.x + (e.width - s.width) / 2, e.y + (e.height - s.height) / 2, s.width, s.height).adjusted(-2, -2, 2, 2);
        }
        int distinct = 0;
        for (int y = e.y; y < e.y + e.height; ++y)
            for (int x = e.x; x < e.x + e.width; ++x) {
                if (cell.contains(x, y)) continue;
                // An ASSERT here ends only this helper at the first wrong pixel, and the test goes
                // on with its next check.
                ASSERT_EQ(At(page, x, y), source.Pixel(x, y)) << source.name << " at " << x << "," << y;
                distinct += !(source.Pixel(x, y) == other.Pixel(x, y));
            }
        // Without a differing pixel, source and other could not be told apart and the check would
        // prove nothing.
        EXPECT_GT(distinct, 0) << source.name << " and " << other.name << " look the same in " << e.label;
    }

    std::unique_ptr<CachedImageSource> images_;
    SkinLayout layout_;
    std::shared_ptr<const SkinImage> mask_;
    QtCanvas canvas_;
};

// The bars' colours per DPI level: blue, magenta, red, violet.
constexpr Rgb kLevelColours[4] = {{0, 0, 255}, {255, 0, 255}, {255, 0, 0}, {128, 0, 255}};

TEST_F(ShippedSkin, MainPageStatesBarsAndLabels) {
    PaintInputs in = Inputs(Page::Main);
    in.mainHover = 7;
    in.buttonPressed = true;
    // Each level's value is the last filled segment: 0 fills only segment 0, 11 fills all twelve,
    // and 3 fills segments 0 to 3 but not 4.
    in.profile.DPI_SET = {0, 11, 3, 5};
    const QImage& page = Paint(in);
    auto normal = Image("main_normal.jpg"), over = Image("main_over.jpg"), down = Image("main_down.jpg");
    const auto& m = layout_.MainButtons;

    ExpectElementFrom(page, m[5], *down, *normal);  // current profile 2
    ExpectElementFrom(page, m[7], *down, *normal);  // pressed under the pointer
    ExpectElementFrom(page, m[4], *normal, *down);  // another profile
    ExpectElementFrom(page, m[9], *down, *normal);  // the main tab
    ExpectElementFrom(page, m[10], *normal, *down);

    struct Bar {
        int level;
        int segment;
        bool filled;
    };
    for (const Bar& b : {Bar{0, 0, true}, Bar{0, 1, false}, Bar{1, 11, true}, Bar{2, 3, true}, Bar{2, 4, false}}) {
        // Bar segments follow the buttons from index 66, twelve per level: level 2, segment 3 is
        // element 66 + 24 + 3 = 93.
        const SkinButton& e = m[66 + 12 * b.level + b.segment];
        const Rgb inside = At(page, e.x + 1, e.y + 1);
        const Rgb corner = At(page, e.x, e.y);  // the fill leaves the left and top edge
        if (b.filled) {
            EXPECT_EQ(inside, kLevelColours[b.level]) << b.level << "/" << b.segment;
            // The fill reaches the bottom row and the second column from the right, but not the
            // rightmost column, which keeps the normal image.
            EXPECT_EQ(At(page, e.x + e.width - 2, e.y + e.height - 1), kLevelColours[b.level]);
            EXPECT_EQ(At(page, e.x + e.width - 1, e.y + 1), normal->Pixel(e.x + e.width - 1, e.y + 1));
        } else {
            // An unfilled segment shows the normal image even inside.
            EXPECT_EQ(inside, normal->Pixel(e.x + 1, e.y + 1)) << b.level << "/" << b.segment;
        }
        EXPECT_EQ(corner, normal->Pixel(e.x, e.y));
    }

    // A label was drawn in white somewhere in its element.
    const SkinButton& label = m[9];
    // Element 9 is drawn from the down image, so pixels that differ from it can only come from the
    // text; more than 5 of them means the label was drawn.
    ASSERT_FALSE(label.label.empty());
    int changed = 0;
    for (int y = label.y; y < label.y + label.height; ++y)
        for (int x = label.x; x < label.x + label.width; ++x) changed += !(At(page, x, y) == down->Pixel(x, y));
    EXPECT_GT(changed, 5);
}

TEST_F(ShippedSkin, AdvancedPageSlider) {
    PaintInputs in = Inputs(Page::Advanced);
    in.profile.FIRE_TIME = 150;
    const QImage& page = Paint(in);
    auto normal = Image("advanced_normal.jpg"), down = Image("advanced_down.jpg");
    const SkinButton& s = layout_.AdvancedButtons[30];
    // The filled part is proportional to FIRE_TIME out of 300: a slider 120 wide shows 60 columns
    // from the down image, and the rest from the normal image.
    const int32_t fill = s.width * 150 / 300;
    const int y = s.y + s.height / 2;
    int differ = 0;
    for (int x = s.x; x < s.x + s.width; ++x) {
        const SkinImage& from = x < s.x + fill ? *down : *normal;
        ASSERT_EQ(At(page, x, y), from.Pixel(x, y)) << x;
        differ += !(down->Pixel(x, y) == normal->Pixel(x, y));
    }
    // The two images must differ on more than half the row, or the split above could pass by
    // chance.
    EXPECT_GT(differ, s.width / 2);
    // The element chosen by the factory DPI_SPEED, counted from index 8, is shown pressed.
    ExpectElementFrom(page, layout_.AdvancedButtons[8 + FactoryProfile.DPI_SPEED], *down, *normal);
}

TEST_F(ShippedSkin, ColorPageLampAndMode) {
    PaintInputs in = Inputs(Page::Color);
    in.ledPreviewColor = 0;
    in.profile.LED_STATUS = 1;
    const QImage& page = Paint(in);
    auto normal = Image("color_normal_pink.jpg"), down = Image("color_down_purple.jpg");
    // With preview colour 0, element 11 is expected from the blue over image, and element 1 (for
    // LED_STATUS 1) is expected pressed.
    ExpectElementFrom(page, layout_.ColorButtons[11], *Image("color_over_blue.jpg"), *normal);
    ExpectElementFrom(page, layout_.ColorButtons[1], *down, *normal);
    ExpectElementFrom(page, layout_.ColorButtons[0], *normal, *down);

    // Setting ledPreviewDark switches element 11 to the gray image; the second Paint reuses the
    // same canvas.
    in.ledPreviewDark = 1;
    const QImage& dark = Paint(in);
    ExpectElementFrom(dark, layout_.ColorButtons[11], *Image("color_normal_gray.jpg"), *normal);
}

TEST_F(ShippedSkin, MaskRegionAsQRegion) {
    // Builds the mask's shape; an empty region would make every later check pass trivially.
    const Region shape = BuildMaskRegion(*mask_);
    ASSERT_FALSE(shape.Empty());
    const QRegion region = ToQRegion(shape);
    int64_t area = 0;
    // Products are summed in 64 bits. An area equal to the area of the shape shows the converted
    // rectangles neither overlap nor lose anything.
    for (const QRect& r : region) area += int64_t{r.width()} * r.height();
    EXPECT_EQ(area, shape.Area());
    // Samples every fifth column and every seventh row: a point is inside the region exactly when
    // its mask colour is not background.
    for (int y = 0; y < mask_->height; y += 7)
        for (int x = 0; x < mask_->width; x += 5) {
            const Rgb c = mask_->Pixel(x, y);
            ASSERT_EQ(region.contains(QPoint(x, y)), !IsMaskBackground(c.r, c.g, c.b)) << x << "," << y;
        }
}

TEST(QtCanvas, CopiesAndFillsClipToSourceAndSurface) {
    EnsureApp();
    SkinImage source;
    source.name = "s";
    source.width = 4;
    source.height = 3;
    // Gives each of the 12 source pixels a distinct value, 1 to 12, opaque, so a pixel copied from
    // the wrong place shows up.
    for (int i = 0; i < 12; ++i) source.pixels.push_back(0xFF000000u | static_cast<uint32_t>(i + 1));
    QtCanvas canvas;
    canvas.Begin({6, 5});
    // A copy takes the source pixel at the same surface coordinates, clipped to both the source (4
    // by 3) and the surface (6 by 5).
    canvas.CopyElementState(source, {-2, 1, 10, 10});  // only columns 0..3, rows 1..2 exist
    // Only the pixel at (5, 4) is on the surface; the rest of the fill is clipped.
    canvas.FillRect({5, 4, 3, 3}, {9, 8, 7});
    canvas.FillRect({1, 0, 0, 5}, {255, 255, 255});  // empty: nothing
    canvas.End();
    const QImage& image = canvas.Image();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            Rgb expected{0, 0, 0};
            // Pixels that no call touched are expected black, so Begin starts from black.
            if (x < 4 && y >= 1 && y <= 2) expected = source.Pixel(x, y);
            if (x == 5 && y == 4) expected = {9, 8, 7};
            EXPECT_EQ(At(image, x, y), expected) << x << "," << y;
        }

    // Texts after copies, then copies after texts, in one paint.
    canvas.Begin({40, 20});
    canvas.SetControlFont(Language::English);
    const Size size = canvas.MeasureText("Wg");
    EXPECT_GT(size.width, 0);
    // A text can be measured inside a paint, once a font is set.
    EXPECT_GE(size.height, 14);
    canvas.DrawText(2, 2, "Wg", {255, 255, 255});
    canvas.CopyElementState(source, {0, 0, 2, 2});
    canvas.End();
    // The copy after the text wins at (1, 1), yet more than 10 lit pixels show that the text is
    // still drawn elsewhere: calls land in the order they were made.
    EXPECT_EQ(At(canvas.Image(), 1, 1), source.Pixel(1, 1));
    int lit = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) lit += At(canvas.Image(), x, y).r > 128;
    EXPECT_GT(lit, 10);
}

// A hidden window gives its back buffer up; the next paint makes it again, texts and all.
TEST(QtCanvas, AReleasedBufferIsMadeAgainByTheNextPaint) {
    EnsureApp();
    QtCanvas canvas;
    // The font and the measure are taken before any Begin, so they must not depend on a buffer.
    canvas.SetControlFont(Language::English);
    const Size text = canvas.MeasureText("Wg");
    canvas.Begin({40, 20});
    canvas.DrawText(2, 2, "Wg", {255, 255, 255});
    canvas.Release();
    // Release drops the buffer even in the middle of a paint with no End.
    EXPECT_TRUE(canvas.Image().isNull());

    canvas.Begin({6, 5});
    canvas.FillRect({1, 1, 2, 2}, {9, 8, 7});
    canvas.End();
    ASSERT_EQ(canvas.Image().size(), QSize(6, 5));
    EXPECT_EQ(At(canvas.Image(), 2, 2), (Rgb{9, 8, 7}));
    EXPECT_EQ(At(canvas.Image(), 0, 0), (Rgb{0, 0, 0}));
    // The next Begin makes a buffer at the new size with no old content, and the font set before
    // Release still measures the same.
    EXPECT_EQ(canvas.MeasureText("Wg"), text);
}

TEST(QtCanvas, DecodeFailsQuietly) {
    EnsureApp();
    // A missing file and a file that is not a JPEG both decode to nothing, without throwing.
    EXPECT_FALSE(DecodeSkinImageFile(test::SkinsDir() + "/no_such_image.jpg"));
    const std::string junk = ::testing::TempDir() + "zrv_not_a.jpg";
    std::ofstream(junk) << "not a jpeg";
    EXPECT_FALSE(DecodeSkinImageFile(junk));
    auto decoded = DecodeSkinImageFile(test::SkinsDir() + "/main_normal.jpg");
    ASSERT_TRUE(decoded);
    const QImage reference(QString::fromStdString(test::SkinsDir() + "/main_normal.jpg"));
    EXPECT_EQ(decoded->width, reference.width());
    // The decoder agrees with Qt's own loading of the same file in its width and a sample pixel.
    EXPECT_EQ(decoded->Pixel(100, 50), At(reference, 100, 50));
}

// Values 0 and 5 fall on the test surfaces; the others reach past the int32 limits when added or
// are negative.
constexpr int32_t kExtremes[] = {INT32_MIN, -1, 0, 5, INT32_MAX - 1, INT32_MAX};

// Every combination of the extremes for x, y, width and height.
std::vector<Rect> ExtremeRects() {
    // Six values for each of four fields give 6^4 = 1296 rectangles.
    std::vector<Rect> rects;
    for (int32_t x : kExtremes)
        for (int32_t y : kExtremes)
            for (int32_t w : kExtremes)
                for (int32_t h : kExtremes) rects.push_back({x, y, w, h});
    return rects;
}

bool Covers(const Rect& r, int x, int y) {
    // Sums are taken in 64 bits: x INT32_MAX - 1 with width INT32_MAX gives about 4.29e9 instead
    // of wrapping. A zero or negative size covers nothing.
    return x >= r.x && x < int64_t{r.x} + r.width && y >= r.y && y < int64_t{r.y} + r.height;
}

TEST(QtCanvas, ExtremeRectanglesLandExactlyTheirPixels) {
    EnsureApp();
    SkinImage source;
    source.width = 12;
    source.height = 9;
    source.pixels.assign(12 * 9, 0xFF123456u);
    QtCanvas canvas;
    // Each rectangle is filled red, then copied over from a solid source. Covered pixels must show
    // the source and the rest black, so red anywhere means the two calls clipped differently: x -1
    // with width 5 covers columns 0 to 3.
    for (const Rect& r : ExtremeRects()) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height));
        canvas.Begin({10, 8});
        canvas.FillRect(r, {200, 0, 0});
        canvas.CopyElementState(source, {r.x, r.y, r.width, r.height});
        canvas.End();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(At(canvas.Image(), x, y), (Covers(r, x, y) ? source.Pixel(x, y) : Rgb{0, 0, 0})) << x << "," << y;
    }
}

TEST(QtCanvas, TextsFarOutsideDrawNothing) {
    EnsureApp();
    QtCanvas canvas;
    for (int32_t x : kExtremes)
        for (int32_t y : kExtremes) {
            canvas.Begin({40, 20});
            canvas.SetControlFont(Language::English);
            canvas.DrawText(x, y, "Wg", {255, 255, 255});
            canvas.End();
            int lit = 0;
            for (int py = 0; py < 20; ++py)
                for (int px = 0; px < 40; ++px) lit += At(canvas.Image(), px, py).r > 128;
            // Only origins 0 and 5 on both axes must light pixels. Origin -1 is left unchecked
            // because part of a glyph may still show; the extremes and INT32_MAX - 1 must light
            // nothing.
            const bool near = (x == 0 || x == 5) && (y == 0 || y == 5);
            if (near) {
                EXPECT_GT(lit, 0) << x << "," << y;
            } else if (x != -1 && y != -1) {
                EXPECT_EQ(lit, 0) << x << "," << y;
            }
        }
}

// Solid state images, one colour per name, all at one size.
class SolidImages : public ImageSource {
public:
    // Every image this source makes has this size, so any element rectangle is compared against
    // the same surface.
    explicit SolidImages(Size size) : size_(size) {}
    // Each name gets one opaque colour from the low 24 bits of its std::hash, so state images with
    // different names can be told apart in a comparison.
    std::shared_ptr<const SkinImage> LoadSkinImage(std::string_view name) const override {
        auto image = std::make_shared<SkinImage>();
        image->name = std::string(name);
        image->width = size_.width;
        image->height = size_.height;
        image->pixels.assign(static_cast<size_t>(size_.width) * static_cast<size_t>(size_.height),
                             0xFF000000u | static_cast<uint32_t>(std::hash<std::string_view>{}(name)&0xFFFFFFu));
        return image;
    }

private:
    // The surface size shared by all the solid images.
    Size size_;
};

// Every element of every page at the limits: a number at INT32_MIN or INT32_MAX puts every
// element, bar and label wholly off the surface, so the page is its normal image alone.
TEST(QtCanvas, PagesWithEveryElementAtTheLimitsShowTheNormalImage) {
    EnsureApp();
    const Size surface{64, 48};
    SolidImages images(surface);
    QtCanvas canvas;
    for (const Rect& r : ExtremeRects()) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                     std::to_string(r.height));
        SkinLayout layout;
        const SkinButton element{r.x, r.y, r.width, r.height, "label"};
        // Every element, bar and label on all three pages gets the same rectangle, and all bars
        // are filled, so any of them could draw.
        layout.MainButtons.fill(element);
        layout.AdvancedButtons.fill(element);
        layout.ColorButtons.fill(element);
        for (auto& name : layout.FunctionNames) name = "name";
        for (Page page : {Page::Main, Page::Advanced, Page::Color}) {
            PaintInputs in;
            in.currentPage = page;
            in.profile = FactoryProfile;
            in.profile.DPI_SET = {11, 11, 11, 11};
            in.currentProfile = 1;
            in.language = Language::English;
            in.mainHover = in.advancedHover = in.colorHover = 0;
            in.maskSize = surface;
            PaintPage(images, canvas, in, layout);
            // Rectangles with INT32_MIN or INT32_MAX are wholly off the surface: INT32_MIN plus
            // width INT32_MAX ends at -1, before column 0. The other rectangles are painted but
            // not compared.
            const bool offSurface = r.x == INT32_MIN || r.x == INT32_MAX || r.y == INT32_MIN || r.y == INT32_MAX;
            if (!offSurface) continue;
            // The whole image must equal the page's normal image exactly.
            const QImage normal = ToQImage(*images.LoadSkinImage(PageImages(page).normal));
            ASSERT_EQ(canvas.Image(), normal) << "page " << static_cast<int>(page);
        }
    }
}

}  // namespace
}  // namespace zrv
