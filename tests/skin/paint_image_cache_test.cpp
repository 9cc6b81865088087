#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ports/log.h"
#include "skin/canvas.h"
#include "skin/skin_image.h"
#include "tests/support/temp_folder.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

class ImageCache : public ::testing::Test {
protected:
    void Write(const std::string& name, const std::string& content) {
        std::ofstream(folder_ / name, std::ios::binary) << content;
    }

    // Decodes "W×H c" text files: a W by H image of colour c; anything else fails. Resizing
    // keeps the colour and counts in resizes_.
    CachedImageSource Source() {
        return CachedImageSource(
            folder_.string(),
            [](const std::string& path) -> std::optional<SkinImage> {
                std::ifstream in(path);
                int w = 0, h = 0;
                unsigned c = 0;
                if (!(in >> w >> h >> c)) return std::nullopt;
                SkinImage image;
                image.width = w;
                image.height = h;
                image.pixels.assign(static_cast<size_t>(w * h), 0xFF000000u | c);
                return image;
            },
            [this](const SkinImage& from, Size size) {
                ++resizes_;
                SkinImage image;
                image.width = size.width;
                image.height = size.height;
                image.pixels.assign(static_cast<size_t>(size.width * size.height), from.pixels.at(0));
                return image;
            });
    }
    int resizes_ = 0;

    test::TempFolder temp_{"zrv_image_cache"};
    const fs::path& folder_ = temp_.Path();
};

TEST_F(ImageCache, DecodesOnceWhileTheFileStaysTheSame) {
    Write("a.jpg", "2 3 255");
    CachedImageSource source = Source();
    auto first = source.LoadSkinImage("a.jpg");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "a.jpg");
    EXPECT_EQ(first->GetSize(), (Size{2, 3}));
    EXPECT_EQ(first->Pixel(1, 2), (Rgb{0, 0, 255}));
    EXPECT_EQ(source.LoadSkinImage("a.jpg"), first);
    EXPECT_EQ(source.DecodeCount(), 1);
}

TEST_F(ImageCache, ChangedFileShowsAtTheNextLoad) {
    Write("a.jpg", "2 3 255");
    CachedImageSource source = Source();
    auto first = source.LoadSkinImage("a.jpg");
    // Same size, later modification time.
    Write("a.jpg", "2 3 254");
    fs::last_write_time(folder_ / "a.jpg", fs::last_write_time(folder_ / "a.jpg") + std::chrono::seconds(2));
    auto second = source.LoadSkinImage("a.jpg");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Pixel(0, 0), (Rgb{0, 0, 254}));
    // Same modification time, other size.
    const auto stamp = fs::last_write_time(folder_ / "a.jpg");
    Write("a.jpg", "10 3 253");
    fs::last_write_time(folder_ / "a.jpg", stamp);
    EXPECT_EQ(source.LoadSkinImage("a.jpg")->width, 10);
    EXPECT_EQ(source.DecodeCount(), 3);
}

TEST_F(ImageCache, MissingOrUndecodableGivesNull) {
    Write("bad.jpg", "not an image");
    CachedImageSource source = Source();
    EXPECT_EQ(source.LoadSkinImage("none.jpg"), nullptr);
    EXPECT_EQ(source.LoadSkinImage("bad.jpg"), nullptr);
    EXPECT_EQ(source.LoadSkinImage("bad.jpg"), nullptr);
    EXPECT_EQ(source.DecodeCount(), 1);  // a bad file is not decoded again until it changes
    fs::create_directory(folder_ / "dir.jpg");
    EXPECT_EQ(source.LoadSkinImage("dir.jpg"), nullptr);

    // A file that appears, and one that goes away again.
    Write("none.jpg", "1 1 7");
    ASSERT_NE(source.LoadSkinImage("none.jpg"), nullptr);
    fs::remove(folder_ / "none.jpg");
    EXPECT_EQ(source.LoadSkinImage("none.jpg"), nullptr);
}

// A hidden window keeps no pixels: the next load decodes and resizes again, while an image
// still held stays whole and a bad file is still not decoded again.
TEST_F(ImageCache, ForgetDropsThePixelsButNotWhatIsKnownOfBadFiles) {
    Write("a.jpg", "10 6 1");
    Write("a@2x.jpg", "20 12 2");
    Write("bad.jpg", "not an image");
    CachedImageSource source = Source();
    const auto held = source.LoadSkinImage("a.jpg");
    const auto resized = source.LoadSkinImageAt("a.jpg", 1.5);
    EXPECT_EQ(source.LoadSkinImage("bad.jpg"), nullptr);
    ASSERT_EQ(source.DecodeCount(), 3);
    ASSERT_EQ(resizes_, 1);

    source.Forget();
    EXPECT_EQ(held->Pixel(9, 5), (Rgb{0, 0, 1}));
    const auto again = source.LoadSkinImage("a.jpg");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held);
    EXPECT_EQ(again->Pixel(9, 5), (Rgb{0, 0, 1}));
    EXPECT_NE(source.LoadSkinImageAt("a.jpg", 1.5), resized);
    EXPECT_EQ(source.LoadSkinImage("bad.jpg"), nullptr);
    EXPECT_EQ(source.DecodeCount(), 5);  // a.jpg and a@2x.jpg, not bad.jpg
    EXPECT_EQ(resizes_, 2);
}

std::vector<std::string> g_skinLog;
void CaptureSkinLog(LogArea area, LogLevel, std::string_view message) {
    if (area == LogArea::Skin) g_skinLog.emplace_back(message);
}

// Every paint asks for its images again: a missing one is logged once, not at each paint,
// and again after it was back and went away once more.
TEST_F(ImageCache, AnUnreadableImageIsLoggedOnceUntilItIsBack) {
    g_skinLog.clear();
    SetLogSink(CaptureSkinLog);
    CachedImageSource source = Source();
    EXPECT_EQ(source.LoadSkinImage("gone.jpg"), nullptr);
    EXPECT_EQ(source.LoadSkinImage("gone.jpg"), nullptr);
    Write("bad.jpg", "not an image");
    EXPECT_EQ(source.LoadSkinImage("bad.jpg"), nullptr);
    EXPECT_EQ(source.LoadSkinImage("bad.jpg"), nullptr);
    Write("gone.jpg", "1 1 7");
    EXPECT_NE(source.LoadSkinImage("gone.jpg"), nullptr);
    fs::remove(folder_ / "gone.jpg");
    EXPECT_EQ(source.LoadSkinImage("gone.jpg"), nullptr);
    SetLogSink(nullptr);
    ASSERT_EQ(g_skinLog.size(), 3u);
    EXPECT_NE(g_skinLog[0].find("cannot read the skin image"), std::string::npos);
    EXPECT_NE(g_skinLog[1].find("cannot decode the skin image"), std::string::npos);
    EXPECT_NE(g_skinLog[2].find("gone.jpg"), std::string::npos);
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

TEST(DenseImageNameTest, TheDenseFileSitsBesideTheImage) {
    const std::pair<const char*, const char*> cases[] = {
        {"main_normal.jpg", "main_normal@2x.jpg"},
        {"advanced menu_mask.jpg", "advanced menu_mask@2x.jpg"},
        {"sub.dir/plain", "sub.dir/plain@2x"},
        {"a.b.jpg", "a.b@2x.jpg"},
    };
    for (const auto& [name, dense] : cases) EXPECT_EQ(DenseImageName(name), dense) << name;
}

TEST_F(ImageCache, EachDensityGetsTheImageDrawnOrResizedForIt) {
    Write("a.jpg", "10 6 1");
    Write("a@2x.jpg", "20 12 2");
    CachedImageSource source = Source();
    struct Case {
        double density;
        Size size;
        double imageDensity;
        uint8_t colour;  // which file it came from
    };
    const Case cases[] = {
        {0.75, {10, 6}, 1, 1},     {1, {10, 6}, 1, 1},  {1.25, {13, 8}, 1.25, 2}, {1.5, {15, 9}, 1.5, 2},
        {1.75, {18, 11}, 1.75, 2}, {2, {20, 12}, 2, 2}, {3, {30, 18}, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.density);
        const auto image = source.LoadSkinImageAt("a.jpg", c.density);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->GetSize(), c.size);
        EXPECT_EQ(image->LayoutSize(), (Size{10, 6}));
        EXPECT_EQ(image->density, c.imageDensity);
        EXPECT_EQ(image->Pixel(0, 0).b, c.colour);
    }
    // Each file once, each fractional density resized once and then kept.
    EXPECT_EQ(source.DecodeCount(), 2);
    EXPECT_EQ(resizes_, 4);
    EXPECT_EQ(source.LoadSkinImageAt("a.jpg", 1.5), source.LoadSkinImageAt("a.jpg", 1.5));
    EXPECT_EQ(resizes_, 4);
}

TEST_F(ImageCache, AChangedDenseFileIsResizedAgainAndAMissingOneFallsBack) {
    Write("a.jpg", "10 6 1");
    Write("a@2x.jpg", "20 12 2");
    CachedImageSource source = Source();
    EXPECT_EQ(source.LoadSkinImageAt("a.jpg", 1.5)->Pixel(0, 0).b, 2);
    Write("a@2x.jpg", "20 12 3");
    fs::last_write_time(folder_ / "a@2x.jpg", fs::last_write_time(folder_ / "a@2x.jpg") + std::chrono::seconds(2));
    EXPECT_EQ(source.LoadSkinImageAt("a.jpg", 1.5)->Pixel(0, 0).b, 3);
    EXPECT_EQ(resizes_, 2);

    // A skin without its dense set: the layout's own image, for the surface to scale.
    fs::remove(folder_ / "a@2x.jpg");
    for (double density : {1.5, 2.0}) {
        const auto image = source.LoadSkinImageAt("a.jpg", density);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->density, 1);
        EXPECT_EQ(image->Pixel(0, 0).b, 1);
    }
    fs::remove(folder_ / "a.jpg");
    EXPECT_EQ(source.LoadSkinImageAt("a.jpg", 2), nullptr);
}

// What a screen pixel shows and what it hits agree at every ratio: a pixel lies right of a
// layout edge exactly when the pointer on it hits right of that edge.
TEST(DenseEdgeTest, ShownAndHitPixelsAgreeAtEveryRatio) {
    for (double d : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (int64_t edge = 0; edge < 64; ++edge) {
            const int64_t first = DenseEdge(edge, d);
            EXPECT_EQ(first, DenseEdge(edge, d));
            EXPECT_LE(DenseEdge(edge, d), DenseEdge(edge + 1, d));
            for (int64_t pixel = first - 3; pixel <= first + 3; ++pixel) {
                const int32_t hit = LayoutCoordinate(static_cast<double>(pixel) / d, d);
                EXPECT_EQ(hit >= edge, pixel >= first) << "ratio " << d << " edge " << edge << " pixel " << pixel;
            }
        }
    }
    // Known values: whole ratios scale exactly; a half pixel goes down.
    EXPECT_EQ(DenseEdge(13, 2), 26);
    EXPECT_EQ(DenseEdge(13, 1.5), 19);
    EXPECT_EQ(DenseEdge(14, 1.5), 21);
    EXPECT_EQ(DenseEdge(3, 1.25), 4);
    EXPECT_EQ(DenseEdge(800, 1.25), 1000);
    EXPECT_EQ(LayoutCoordinate(19.0 / 1.5, 1.5), 13);
    EXPECT_EQ(LayoutCoordinate(12.6, 1), 13);  // at 1:1 the nearest pixel, as before
}

}  // namespace
}  // namespace zrv
