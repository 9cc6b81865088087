// Painting of the main window's three pages: each paint recomposes the whole page in the
// back buffer from the page's state images, the layout and the state in PaintInputs.
//
// A paint writes nothing: the advanced page's labels 4, 33, 43 and 44 show state instead
// of the layout's text, and that text is made for the paint alone.
//
// Values only a hand-edited settings file can hold are ignored rather than drawn over other
// elements: DPI_SET above 11 fills all twelve segments; DPI_LEVEL outside 0..3, DPI_SPEED or
// WHEEL_SPEED above 9 and LED_STATUS above 3 draw no down element (the color page then shows
// 200 DPI); function codes outside 0..54 show no name.
//
// What the window does around PaintPage: when minimised, draw the icon and skip PaintPage;
// otherwise show the back buffer from (0, 0) at MaskSize in one copy.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "skin/canvas.h"
#include "skin/paint_inputs.h"
#include "skin/skin_image.h"
#include "skin/skin_layout.h"

namespace zrv {

// Fill colour of the DPI bars per level.
inline constexpr std::array<Rgb, kDpiLevelCount> DpiLevelColors{{{0, 0, 255}, {255, 0, 255}, {255, 0, 0}, {128, 0, 255}}};
inline constexpr Rgb kLabelColor{255, 255, 255};
inline constexpr Rgb kHoverLabelColor{255, 0, 0};
// The keyboard focus mark: the skin's highlight cyan, a ring just outside the element and
// one on its edge, clear of the label.
inline constexpr Rgb kFocusMarkColor{0, 255, 255};
inline constexpr int32_t kFocusMarkOutset = 1;

// The page's three state images; a missing one is null and its layer is left out.
struct PageSurfaces {
    std::shared_ptr<const SkinImage> normal;
    std::shared_ptr<const SkinImage> over;
    std::shared_ptr<const SkinImage> down;
};

// Loads the page's images, then Begin(MaskSize), the normal image, PaintPageElements,
// PaintCommonElements, PaintLabels, End.
void PaintPage(const ImageSource& images, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout);

// The hover copy and the page's own rules (later copies cover earlier ones). The color
// page's lamp loads its two extra images from `images` only when it needs them.
void PaintPageElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout,
                       const ImageSource& images);

// The elements on every page: for each, the first rule that holds makes at most one copy.
void PaintCommonElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout,
                         int tabIndex);

// Name shown for a button's function code: the user macro's name for a user macro.
std::string FunctionText(const PaintInputs& inputs, const SkinLayout& layout, int32_t code);
// The advanced label j as shown: four of them show state instead of the layout's text.
std::string AdvancedLabel(const PaintInputs& inputs, int j, const std::string& layoutLabel);

// Labels k = 0..count-1 in the control font of the language.
void PaintLabels(Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout, int count);

inline Rect ElementRect(const SkinButton& b) { return {b.x, b.y, b.width, b.height}; }
// CopyElementState of the element's rectangle from a state image; a missing image draws nothing.
inline void CopyElement(Canvas& backBuffer, const std::shared_ptr<const SkinImage>& from, const SkinButton& element) {
    if (from) backBuffer.CopyElementState(*from, ElementRect(element));
}

// Two one-pixel rings: just outside the element and on its edge; nothing for an empty rectangle.
void PaintFocusMark(Canvas& backBuffer, Rect element);

// Label counts per page: 54 main, 72 advanced, 33 color.
int LabelCount(Page page);
int TabIndex(Page page);

}  // namespace zrv
