#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "ports/log.h"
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

    // Decodes "W×H c" text files: a W by H image of colour c; anything else fails.
    CachedImageSource Source() {
        return CachedImageSource(folder_.string(), [](const std::string& path) -> std::optional<SkinImage> {
            std::ifstream in(path);
            int w = 0, h = 0;
            unsigned c = 0;
            if (!(in >> w >> h >> c)) return std::nullopt;
            SkinImage image;
            image.width = w;
            image.height = h;
            image.pixels.assign(static_cast<size_t>(w * h), 0xFF000000u | c);
            return image;
        });
    }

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
