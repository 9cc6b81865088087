/*
 * Paints each page's state-driven elements after the hover copy, by copying rectangles of the down
 * or over state image onto the back buffer. The main page shows the selected DPI level, bar
 * segments and toggles per level, the wheel state and the hovered function's note. The advanced
 * page shows recording, the speeds, the partial fire-time slider fill and the macro modes. The
 * color page shows the LED mode and a lamp whose image may be loaded on demand. Settings outside
 * their range are checked before they can index the layout tables, so they draw nothing.
 */
#include "skin/page_elements.h"

#include <algorithm>

#include "config/profile_rules.h"
#include "core/index.h"

namespace zrv {

void PaintMainElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout) {
    const ProfileSettings& p = inputs.profile;
    const auto& buttons = layout.MainButtons;
    // A DPI_LEVEL outside 0..kDpiLevelCount-1 leaves no level shown down.
    if (p.DPI_LEVEL >= 0 && p.DPI_LEVEL < kDpiLevelCount)
        CopyElement(backBuffer, surfaces.down, At(buttons, main_button::kFirstLevelSelect + p.DPI_LEVEL));

    for (int level = 0; level < kDpiLevelCount; ++level) {
        // DPI_SET 0 fills one segment; any value of kDpiGridColumns-1 or more fills the whole row.
        const int segments = std::min<int>(p.DPI_SET[static_cast<size_t>(level)], kDpiGridColumns - 1) + 1;
        for (int s = 0; s < segments; ++s) {
            // The cells form a grid of kDpiGridColumns per level, row by row.
            const SkinButton& segment = At(buttons, main_button::kFirstDpiCell + kDpiGridColumns * level + s);
            // Inset 1 pixel at the left and top, 2 narrower and 1 shorter. The arithmetic is done
            // in 64 bits and saturated, so extreme layout values cannot overflow.
            backBuffer.FillRect({Saturate32(int64_t{segment.x} + 1), Saturate32(int64_t{segment.y} + 1),
                                 Saturate32(int64_t{segment.width} - 2), Saturate32(int64_t{segment.height} - 1)},
                                DpiLevelColors[static_cast<size_t>(level)]);
        }
        // Only the exact value 1 shows a level's toggle down.
        if (p.DPI_SET_EN[static_cast<size_t>(level)] == 1)
            CopyElement(backBuffer, surfaces.down, At(buttons, main_button::kFirstLevelToggle + level));
    }

    // Any nonzero WHEEL_STATUS shows the wheel as on.
    const int wheel = p.WHEEL_STATUS == 0 ? main_button::kWheelOff : main_button::kWheelOn;
    CopyElement(backBuffer, surfaces.down, At(buttons, wheel));

    // The note of a function element shows while the pointer is on it.
    if (main_button::IsFunction(inputs.mainHover))
        CopyElement(backBuffer, surfaces.over, At(buttons, main_button::NoteOf(inputs.mainHover)));
}

void PaintAdvancedElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs,
                           const SkinLayout& layout) {
    const ProfileSettings& p = inputs.profile;
    const auto& buttons = layout.AdvancedButtons;
    using namespace advanced_button;
    if (inputs.recordingActive) CopyElement(backBuffer, surfaces.down, buttons[kRecord]);
    // Each speed value is an offset from its first element; values above the last element draw
    // nothing.
    if (p.DPI_SPEED <= kLastPointerSpeed - kFirstPointerSpeed)
        CopyElement(backBuffer, surfaces.down, At(buttons, kFirstPointerSpeed + p.DPI_SPEED));
    if (p.WHEEL_SPEED <= kLastWheelSpeed - kFirstWheelSpeed)
        CopyElement(backBuffer, surfaces.down, At(buttons, kFirstWheelSpeed + p.WHEEL_SPEED));

    const SkinButton& slider = buttons[kFireSlider];
    // Example: a slider 150 wide with FIRE_TIME 100 gives 150 × 100 / 300 = 50 pixels, filled from
    // the left edge.
    const int32_t fill = SliderWidth(slider.width, p.FIRE_TIME);
    // Copies only the left part of the slider from the down image; a fill of 0 leaves the slider
    // as the normal image drew it.
    if (surfaces.down && fill > 0) backBuffer.CopyElementState(*surfaces.down, {slider.x, slider.y, fill, slider.height});

    if (p.MACRO_MODE2 != 0) CopyElement(backBuffer, surfaces.down, buttons[kMacroMode]);
    if (inputs.currentMacroRepeatShown) CopyElement(backBuffer, surfaces.down, buttons[kRepeatMode]);
}

void PaintColorElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout,
                        const ImageSource& images) {
    const auto& buttons = layout.ColorButtons;
    if (inputs.profile.LED_STATUS <= color_button::kLastLedMode)
        CopyElement(backBuffer, surfaces.down, At(buttons, color_button::kFirstLedMode + inputs.profile.LED_STATUS));

    const SkinButton& lamp = buttons[color_button::kLamp];
    // The dark preview overrides the colour and ends the rules here.
    if (inputs.ledPreviewDark != 0) {
        CopyElement(backBuffer, images.LoadSkinImageAt(kColorGrayImage, backBuffer.Density()), lamp);
        return;
    }
    // Case 1 and any other value make no copy, so the normal image's lamp stays.
    switch (inputs.ledPreviewColor) {
    case 0: CopyElement(backBuffer, images.LoadSkinImageAt(kColorBlueImage, backBuffer.Density()), lamp); break;
    case 2: CopyElement(backBuffer, surfaces.over, lamp); break;
    case 3: CopyElement(backBuffer, surfaces.down, lamp); break;
    default: break;  // 1: the normal image's lamp
    }
}

}  // namespace zrv
