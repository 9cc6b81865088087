#include "skin/skin_image.h"

#include <system_error>
#include <utility>

#include "ports/log.h"

namespace zrv {

std::string DenseImageName(std::string_view name) {
    const size_t dot = name.rfind('.');
    const size_t stem = dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos ? name.size() : dot;
    return std::string(name.substr(0, stem)) + "@2x" + std::string(name.substr(stem));
}

CachedImageSource::CachedImageSource(std::string skinFolder, ImageDecoder decode)
    : folder_(std::move(skinFolder)), decode_(std::move(decode)) {}

std::shared_ptr<const SkinImage> CachedImageSource::LoadSkinImage(std::string_view name) const {
    const std::string path = folder_ + "/" + std::string(name);
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        Unreadable(path, error ? error.message() : "not a file");
        return nullptr;
    }
    const auto modified = std::filesystem::last_write_time(path, error);
    const uintmax_t size = error ? 0 : std::filesystem::file_size(path, error);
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
