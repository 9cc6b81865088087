// The drawing surface a paint composes into (the back buffer), written against by the
// painters and implemented by the platform.
#pragma once

#include <algorithm>
#include <cmath>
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

// Where a layout edge falls on a surface of `density` image pixels per layout pixel: the
// nearest pixel edge, a half down. Both sides of a shared edge land on the same pixel, so
// neighbours neither overlap nor leave a gap; and a pixel is inside an edge exactly when its
// centre is (LayoutCoordinate), so what shows an element is what hits it.
inline int64_t DenseEdge(int64_t edge, double density) {
    return density == 1 ? edge : static_cast<int64_t>(std::ceil(static_cast<double>(edge) * density - 0.5));
}

// The layout pixel under a pointer at `position` layout pixels, as the toolkit gives the
// top-left corner of the screen pixel under it: the layout pixel that holds the screen
// pixel's centre.
inline int32_t LayoutCoordinate(double position, double density) {
    return Saturate32(static_cast<int64_t>(std::floor(position + 0.5 / density)));
}

// r clipped to a surface of (0, 0, width, height); empty when nothing is left.
constexpr Rect ClipToSurface(Rect r, int32_t width, int32_t height) {
    const int64_t left = std::max<int64_t>(r.x, 0);
    const int64_t top = std::max<int64_t>(r.y, 0);
    const int64_t right = std::min<int64_t>(int64_t{r.x} + std::max(r.width, 0), width);
    const int64_t bottom = std::min<int64_t>(int64_t{r.y} + std::max(r.height, 0), height);
    if (left >= right || top >= bottom) return {};
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
            static_cast<int32_t>(bottom - top)};
}

class Canvas {
public:
    virtual ~Canvas() = default;

    // Image pixels per layout pixel of the surface; every other measure here is in layout
    // pixels. Painters load the images for it (ImageSource::LoadSkinImageAt).
    virtual double Density() const { return 1; }

    // Starts a paint: the surface becomes `size`, all black.
    virtual void Begin(Size size) = 0;
    // Ends a paint; the composed surface is then shown in one copy by the window.
    virtual void End() = 0;

    // Copies rectangle r of source onto the same rectangle of the surface, one to one when
    // the densities agree (scaled when not). Parts outside the source or the surface draw
    // nothing.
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
