// Window shapes: the pixel set of a mask image as row spans, and the main window's repaint
// region with the macro editor's controls cut out.
#pragma once

#include <cstdint>
#include <vector>

#include "core/region.h"
#include "skin/skin_image.h"
#include "skin/skin_layout.h"

namespace zrv {

// Light mask pixels are cut away: all three components strictly above 100.
constexpr bool IsMaskBackground(uint8_t r, uint8_t g, uint8_t b) { return r > 100 && g > 100 && b > 100; }

// The window pixels of a mask (those that are not background), built row by row.
Region BuildMaskRegion(const SkinImage& mask);

// The shape XORed with NameBoxRect, EventListRect and MacroListRect in that order: rectangles
// inside the shape are cut out, parts reaching outside it are added. The edges are taken as
// stored: their width may not fit in 32 bits.
Region BuildRepaintRegion(const Region& windowShape, const SkinLayout& layout);

}  // namespace zrv
