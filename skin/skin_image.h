// Skin images: the decoded JPEGs every page and popup is drawn from, and where they come from.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/page.h"

namespace zrv {

// A decoded image, 8 bits per component. Pixels are rows top to bottom, each pixel
// 0xFFRRGGBB (the layout of a 32-bit RGB QImage, so the Qt side copies rows as they are).
struct SkinImage {
    std::string name;  // the name it was loaded by, e.g. "main_over.jpg"
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;  // width * height
    // Image pixels per layout pixel: 1 for the layout's own images, 2 for the dense set, or
    // the screen's ratio for a dense image resized to it.
    double density = 1;

    // x, y inside the image.
    Rgb Pixel(int32_t x, int32_t y) const {
        const uint32_t p = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
        return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
    }
    Size GetSize() const { return {width, height}; }
    // The size in layout pixels.
    Size LayoutSize() const { return {LayoutExtent(width, density), LayoutExtent(height, density)}; }
    static int32_t LayoutExtent(int32_t pixels, double density) {
        return density == 1 ? pixels : static_cast<int32_t>(std::lround(pixels / density));
    }
};

constexpr uint32_t PackPixel(Rgb c) { return 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}; }

// Where skin images come from. A missing or undecodable file gives null and no message;
// the caller paints on without that layer.
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // name is relative to the skin folder, e.g. "main_normal.jpg".
    virtual std::shared_ptr<const SkinImage> LoadSkinImage(std::string_view name) const = 0;
    // The image for a surface of `density` image pixels per layout pixel; an image of another
    // density (the layout's own when there is no denser one) when the source has none.
    virtual std::shared_ptr<const SkinImage> LoadSkinImageAt(std::string_view name, double /*density*/) const {
        return LoadSkinImage(name);
    }
};

// Decodes one file; nullopt when it is missing or not an image.
using ImageDecoder = std::function<std::optional<SkinImage>(const std::string& path)>;
// The image resampled to `size` pixels.
using ImageResizer = std::function<SkinImage(const SkinImage& image, Size size)>;

// Decodes through `decode` and keeps each image while its file's modification time and size
// stay the same; both are checked at every load, so a file replaced on disk shows at the next
// paint. Used on the window thread only.
//
// Above density 1 the dense image ("name@2x.jpg") is taken; for any density but 1 and 2 it
// is resized to the density once, through `resize`, and kept while its file stays the same.
// Without the dense file the layout's own image is given.
class CachedImageSource : public ImageSource {
public:
    CachedImageSource(std::string skinFolder, ImageDecoder decode, ImageResizer resize = nullptr);
    std::shared_ptr<const SkinImage> LoadSkinImage(std::string_view name) const override;
    std::shared_ptr<const SkinImage> LoadSkinImageAt(std::string_view name, double density) const override;
    // Drops every decoded and resized image; the next load decodes again. Images a caller still
    // holds stay valid. For a window that is hidden and may stay so for hours.
    void Forget();
    // How many decodes ran; for tests and the benchmark.
    int DecodeCount() const { return decodeCount_; }

private:
    struct Resized {
        std::shared_ptr<const SkinImage> from;  // the dense image it was made from
        std::shared_ptr<const SkinImage> image;
    };
    std::shared_ptr<const SkinImage> Load(std::string_view name, double density) const;
    struct Entry {
        std::filesystem::file_time_type modified;
        uintmax_t size = 0;
        std::shared_ptr<const SkinImage> image;
        bool missing = false;  // the file was not there (or not readable) at the last look
    };
    void Unreadable(const std::string& path, const std::string& why) const;
    std::string folder_;
    ImageDecoder decode_;
    ImageResizer resize_;
    mutable std::map<std::string, Entry, std::less<>> cache_;
    mutable std::map<std::pair<std::string, double>, Resized, std::less<>> resized_;
    mutable int decodeCount_ = 0;
};

// The dense set: each image drawn again at kDenseScale image pixels per layout pixel, in
// "name@2x.jpg" beside "name.jpg".
inline constexpr int kDenseScale = 2;
std::string DenseImageName(std::string_view name);

// The image files of the skin folder.
inline constexpr std::string_view kMainMaskImage = "main_mask.jpg";
inline constexpr std::string_view kWarningMaskImage = "warning_mask.jpg";
inline constexpr std::string_view kMenuMaskImage = "menu_mask.jpg";
inline constexpr std::string_view kSubMenuMaskImage = "advanced menu_mask.jpg";
inline constexpr std::string_view kColorGrayImage = "color_normal_gray.jpg";
inline constexpr std::string_view kColorBlueImage = "color_over_blue.jpg";

struct StateImageNames {
    std::string_view normal;
    std::string_view over;
    std::string_view down;  // empty when the set has no down image
};

// Indexed by Page: main, advanced, color.
inline constexpr StateImageNames kPageImages[3] = {
    {"main_normal.jpg", "main_over.jpg", "main_down.jpg"},
    {"advanced_normal.jpg", "advanced_over.jpg", "advanced_down.jpg"},
    {"color_normal_pink.jpg", "color_over_red.jpg", "color_down_purple.jpg"},
};
constexpr const StateImageNames& PageImages(Page page) { return kPageImages[static_cast<size_t>(page)]; }
inline constexpr StateImageNames kMenuImages{"menu_normal.jpg", "menu_over.jpg", "menu_down.jpg"};
inline constexpr StateImageNames kSubMenuImages{"advanced menu_normal.jpg", "advanced menu_over.jpg", "advanced menu_down.jpg"};
inline constexpr StateImageNames kWarningImages{"warning_normal.jpg", "warning_over.jpg", ""};

}  // namespace zrv
