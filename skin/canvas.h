// The drawing surface a paint composes into (the back buffer), written against by the
// painters and implemented by the platform.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "core/language.h"
#include "skin/skin_image.h"

namespace zrv {

// Layout numbers are kept as read, so sums over them are taken in 64 bits and brought back
// here. A surface spans 0..INT32_MAX-1 at most, so a value pushed to a limit lands no pixel
// a true sum would not: a start past the right stays past it, a negative extent stays empty.
constexpr int32_t Saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A text's start centred in an extent of `outer` from `start`, for a text `inner` long.
constexpr int32_t CentredStart(int32_t start, int32_t outer, int32_t inner) {
    return Saturate32(int64_t{start} + (int64_t{outer} - inner) / 2);
}

class Canvas {
public:
    virtual ~Canvas() = default;

    // Starts a paint: the surface becomes `size`, all black.
    virtual void Begin(Size size) = 0;
    // Ends a paint; the composed surface is then shown in one copy by the window.
    virtual void End() = 0;

    // Copies rectangle r of source onto the same rectangle of the surface, one to one.
    // Parts outside the source or the surface draw nothing.
    virtual void CopyElementState(const SkinImage& source, Rect r) = 0;
    virtual void FillRect(Rect r, Rgb color) = 0;

    // The control font of the language for the texts after.
    virtual void SetControlFont(Language language) = 0;
    // Width and height of the text cell in the control font.
    virtual Size MeasureText(std::string_view text) = 0;
    // (x, y) is the top-left of the text cell; the background stays (transparent mode).
    virtual void DrawText(int32_t x, int32_t y, std::string_view text, Rgb color) = 0;
};

}  // namespace zrv
