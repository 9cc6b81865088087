/*
 * Draws the shown page's label texts over the composed back buffer, in the language's control
 * font. Label index k runs over the whole count. Indices below kFirstPageLabel are the main
 * table's common labels, and the rest are offset into the page's own table. Main-page function
 * buttons show the name of their assigned function code, 5 pixels from the left and red while
 * hovered. Other labels are centred in their element, and some color and advanced labels show
 * state rather than the layout's text.
 */
#include <string>

#include "core/texts.h"
#include "skin/page_painter.h"

namespace zrv {
namespace {

// An empty text is neither measured nor drawn.
void DrawCentred(Canvas& backBuffer, const SkinButton& element, const std::string& text, Rgb color) {
    if (text.empty()) return;
    const Size size = backBuffer.MeasureText(text);
    backBuffer.DrawText(CentredStart(element.x, element.width, size.width), CentredStart(element.y, element.height, size.height),
                        text, color);
}

std::string AppliedDpiText(const PaintInputs& inputs) {
    const int32_t level = inputs.profile.DPI_LEVEL;
    // A level outside the range reads code 0.
    const uint8_t code = level >= 0 && level < kDpiLevelCount ? inputs.appliedDpiCodes[static_cast<size_t>(level)] : 0;
    return std::to_string(DpiValueOfCode(code));
}

}  // namespace

std::string FunctionText(const PaintInputs& inputs, const SkinLayout& layout, int32_t code) {
    // User macro codes are handled first and read the name at their slot.
    if (IsUserMacroCode(code)) return inputs.userMacroNames[static_cast<size_t>(UserMacroSlotOf(code))];
    // Any other code outside the name table gives an empty text, which PaintLabels skips.
    if (code < 0 || code >= kFunctionNameCount) return {};
    return layout.FunctionNames[static_cast<size_t>(code)];
}

std::string AdvancedLabel(const PaintInputs& inputs, int j, const std::string& layoutLabel) {
    const Texts& texts = TextsOf(inputs.language);
    switch (j) {
    case advanced_button::kRecord: return inputs.recordingActive ? texts.stopLabel : texts.recordLabel;
    // Example: FIRE_TIME 100 shows "100" followed by the unit text.
    case advanced_button::kFireTime: return std::to_string(inputs.profile.FIRE_TIME) + texts.fireTimeUnit;
    case advanced_button::kDownCount: return texts.downCountPrefix + std::to_string(inputs.downCount);
    case advanced_button::kUpCount: return texts.upCountPrefix + std::to_string(inputs.upCount);
    default: return layoutLabel;
    }
}

void PaintLabels(Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout, int count) {
    const Page page = ShownPage(inputs);
    backBuffer.SetControlFont(inputs.language);

    for (int k = 0; k < count; ++k) {
        // j is the index into the shown page's own table; it is negative for the common labels.
        const int j = k - kFirstPageLabel;
        // The function code comes from the profile's K entry for the button this element belongs
        // to.
        if (page == Page::Main && main_button::IsFunction(k)) {
            const SkinButton& element = layout.MainButtons[static_cast<size_t>(k)];
            const std::string text =
                FunctionText(inputs, layout, inputs.profile.K[static_cast<size_t>(main_button::ButtonOf(k))]);
            if (text.empty()) continue;
            const Size size = backBuffer.MeasureText(text);
            // Left-aligned 5 pixels in, saturated so a large x cannot overflow; only the vertical
            // position is centred.
            backBuffer.DrawText(Saturate32(int64_t{element.x} + 5), CentredStart(element.y, element.height, size.height), text,
                                k == inputs.mainHover ? kHoverLabelColor : kLabelColor);
        } else if (k < kFirstPageLabel || page == Page::Main) {
            // Main elements from kFirstUnlabelled on have no label.
            if (k >= main_button::kFirstUnlabelled) continue;
            const SkinButton& element = layout.MainButtons[static_cast<size_t>(k)];
            DrawCentred(backBuffer, element, element.label, kLabelColor);
        } else if (page == Page::Color) {
            // Indices past the page's table are skipped, whatever count the caller passed.
            if (j >= kColorButtonCount) continue;
            const SkinButton& element = layout.ColorButtons[static_cast<size_t>(j)];
            DrawCentred(backBuffer, element, j == color_button::kDpiText ? AppliedDpiText(inputs) : element.label, kLabelColor);
        } else {
            if (j >= kAdvancedButtonCount) continue;
            const SkinButton& element = layout.AdvancedButtons[static_cast<size_t>(j)];
            DrawCentred(backBuffer, element, AdvancedLabel(inputs, j, element.label),
                        j == inputs.advancedHover ? kHoverLabelColor : kLabelColor);
        }
    }
}

}  // namespace zrv
