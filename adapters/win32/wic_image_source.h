// Skin images decoded and resized with the Windows Imaging Component.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "skin/skin_image.h"

namespace zrv {

// The JPEG (or any format WIC reads) at a UTF-8 path as 32-bit RGB; nullopt when missing or
// undecodable. Joins the calling thread to COM when it is not yet.
std::optional<SkinImage> DecodeSkinImageWic(const std::string& path);

// The image resampled smoothly to `size` pixels.
SkinImage ResizeSkinImageWic(const SkinImage& image, Size size);

// Images of skinFolder decoded (and resized for fractional densities) with WIC, cached while
// the files stay unchanged.
std::unique_ptr<CachedImageSource> MakeWicImageSource(const std::string& skinFolder);

}  // namespace zrv
