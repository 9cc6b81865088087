#include "skin/skin_image.h"

#include <system_error>
#include <utility>

#include "core/file_path.h"
#include "core/utf8_path.h"
#include "ports/log.h"

namespace zrv {

std::string DenseImageName(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t stem = dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos ? name.size() : dot;
    return std::string(name.substr(0, stem)) + "@2x" + std::string(name.substr(stem));
}

CachedImageSource::CachedImageSource(std::string skinFolder, ImageDecoder decode, ImageResizer resize)
    : folder_(std::move(skinFolder)), decode_(std::move(decode)), resize_(std::move(resize)) {}

std::shared_ptr<const SkinImage> CachedImageSource::LoadSkinImage(std::string_view name) const { return Load(name, 1); }

std::shared_ptr<const SkinImage> CachedImageSource::LoadSkinImageAt(std::string_view name, double density) const {
    if (!(density > 1)) return Load(name, 1);
    std::shared_ptr<const SkinImage> dense = Load(DenseImageName(name), kDenseScale);
    if (!dense) return Load(name, 1);
    if (density == kDenseScale || !resize_) return dense;
    Resized& resized = resized_[{std::string(name), density}];
    if (resized.from != dense) {
        const Size layout = dense->LayoutSize();
        SkinImage image = resize_(*dense, {static_cast<int32_t>(std::lround(layout.width * density)),
                                           static_cast<int32_t>(std::lround(layout.height * density))});
        image.name = dense->name;
        image.density = density;
        resized = {dense, std::make_shared<const SkinImage>(std::move(image))};
    }
    return resized.image;
}

// What is remembered of missing and undecodable files holds no pixels and stays, so they are
// neither logged nor decoded again.
void CachedImageSource::Forget() {
    std::erase_if(cache_, [](const auto& entry) { return entry.second.image != nullptr; });
    resized_.clear();
}

std::shared_ptr<const SkinImage> CachedImageSource::Load(std::string_view name, double density) const {
    const std::string path = JoinPath(folder_, name);
    // Every paint looks: the size's look also refuses what is no regular file.
    std::error_code error;
    const std::filesystem::path file = PathFromUtf8(path);
    const uintmax_t size = std::filesystem::file_size(file, error);
    const auto modified = error ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(file, error);
    if (error) {
        Unreadable(path, error.message());
        return nullptr;
    }
    if (auto it = cache_.find(path);
        it != cache_.end() && !it->second.missing && it->second.modified == modified && it->second.size == size)
        return it->second.image;

    ++decodeCount_;
    std::optional<SkinImage> decoded = decode_(path);
    std::shared_ptr<const SkinImage> image;
    if (decoded) {
        decoded->name = std::string(name);
        decoded->density = density;
        image = std::make_shared<const SkinImage>(std::move(*decoded));
    } else {
        LogWarning(LogArea::Skin, "cannot decode the skin image " + path);
    }
    // An undecodable file is remembered too, so it is not decoded again until it changes.
    cache_[path] = Entry{modified, size, image, false};
    return image;
}

// Every paint asks again; the log hears of a missing file once, until it is back.
void CachedImageSource::Unreadable(const std::string& path, const std::string& why) const {
    const auto it = cache_.find(path);
    if (it != cache_.end() && it->second.missing) return;
    cache_[path] = Entry{{}, 0, nullptr, true};
    LogWarning(LogArea::Skin, "cannot read the skin image " + path + ": " + why);
}

}  // namespace zrv
