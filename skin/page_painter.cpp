/*
 * Composes one full paint of the shown page. The page's three state images are loaded at the back
 * buffer's density, and the normal image is laid over the mask area. Then come the hover and page
 * rules, the common elements, the labels and the focus mark, all between Begin and End. Later
 * copies cover earlier ones, so the call order in PaintPage decides what shows. Each hover index
 * is accepted only when it names an entry of its page's table.
 */
#include "skin/page_painter.h"

#include "skin/page_elements.h"

namespace zrv {
namespace {

// The hover index when it names an element of a table of `count` entries.
template <size_t N>
const SkinButton* Hovered(const std::array<SkinButton, N>& table, int hover) {
    // kNoElement is refused even if it would fall inside the table.
    return hover >= 0 && hover < static_cast<int>(N) && hover != kNoElement ? &table[static_cast<size_t>(hover)] : nullptr;
}

}  // namespace

// Ring -1 is one pixel outside the element and ring 0 is on its edge. For example, element {10,
// 10, 20, 8} gives {9, 9, 22, 10} and then {10, 10, 20, 8}.
void PaintFocusMark(Canvas& backBuffer, Rect element) {
    if (element.width <= 0 || element.height <= 0) return;
    for (int32_t ring = -kFocusMarkOutset; ring <= 0; ++ring) {
        const Rect r{element.x + ring, element.y + ring, element.width - 2 * ring, element.height - 2 * ring};
        if (r.width <= 0 || r.height <= 0) continue;
        backBuffer.FillRect({r.x, r.y, r.width, 1}, kFocusMarkColor);
        backBuffer.FillRect({r.x, r.y + r.height - 1, r.width, 1}, kFocusMarkColor);
        backBuffer.FillRect({r.x, r.y, 1, r.height}, kFocusMarkColor);
        backBuffer.FillRect({r.x + r.width - 1, r.y, 1, r.height}, kFocusMarkColor);
    }
}

int LabelCount(Page page) {
    switch (page) {
    case Page::Advanced: return kAdvancedLabelCount;
    case Page::Color: return kColorLabelCount;
    default: return kMainLabelCount;
    }
}

int TabIndex(Page page) {
    switch (page) {
    case Page::Advanced: return main_button::kAdvancedTab;
    case Page::Color: return main_button::kColorTab;
    default: return main_button::kMainTab;
    }
}

void PaintPage(const ImageSource& images, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout) {
    const Page page = ShownPage(inputs);
    const StateImageNames& names = PageImages(page);
    const double density = backBuffer.Density();
    PageSurfaces surfaces{images.LoadSkinImageAt(names.normal, density), images.LoadSkinImageAt(names.over, density),
                          images.LoadSkinImageAt(names.down, density)};

    backBuffer.Begin(inputs.maskSize);
    // Without a normal image, the area stays as Begin left it.
    if (surfaces.normal) backBuffer.CopyElementState(*surfaces.normal, {0, 0, inputs.maskSize.width, inputs.maskSize.height});
    PaintPageElements(surfaces, backBuffer, inputs, layout, images);
    PaintCommonElements(surfaces, backBuffer, inputs, layout, TabIndex(page));
    PaintLabels(backBuffer, inputs, layout, LabelCount(page));
    PaintFocusMark(backBuffer, inputs.focusMark);
    backBuffer.End();
}

void PaintPageElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout,
                       const ImageSource& images) {
    const Page page = ShownPage(inputs);
    // Only the shown page's hover index is used; the other two are ignored.
    const SkinButton* hovered = nullptr;
    int hover = kNoElement;
    switch (page) {
    case Page::Advanced:
        hover = inputs.advancedHover;
        hovered = Hovered(layout.AdvancedButtons, hover);
        break;
    case Page::Color:
        hover = inputs.colorHover;
        hovered = Hovered(layout.ColorButtons, hover);
        break;
    default:
        hover = inputs.mainHover;
        hovered = Hovered(layout.MainButtons, hover);
        break;
    }
    if (hovered) {
        // The slider never shows pressed: its fill comes from the slider rule alone.
        if (inputs.buttonPressed) {
            // While pressed, the hovered element shows down, except the advanced fire slider.
            if (!(page == Page::Advanced && hover == advanced_button::kFireSlider))
                CopyElement(backBuffer, surfaces.down, *hovered);
        } else {
            CopyElement(backBuffer, surfaces.over, *hovered);
        }
    }

    // The page rules run after the hover copy, so their down elements cover the hover highlight.
    switch (page) {
    case Page::Advanced: PaintAdvancedElements(surfaces, backBuffer, inputs, layout); break;
    case Page::Color: PaintColorElements(surfaces, backBuffer, inputs, layout, images); break;
    default: PaintMainElements(surfaces, backBuffer, inputs, layout); break;
    }
}

void PaintCommonElements(const PageSurfaces& surfaces, Canvas& backBuffer, const PaintInputs& inputs, const SkinLayout& layout,
                         int tabIndex) {
    for (int i = 0; i < main_button::kCommonCount; ++i) {
        const SkinButton& element = layout.MainButtons[static_cast<size_t>(i)];
        // One rule per condition, in the order they take precedence; bodies repeat on purpose.
        if (i == int64_t{inputs.currentProfile} + main_button::kFirstProfile - 1) {  // NOLINT(bugprone-branch-clone)
            CopyElement(backBuffer, surfaces.down, element);
        } else if (i == inputs.mainHover) {
            // Hover comes before the tab rule, so a hovered tab shows over until it is pressed.
            CopyElement(backBuffer, inputs.buttonPressed ? surfaces.down : surfaces.over, element);
        } else if (i == tabIndex) {
            CopyElement(backBuffer, surfaces.down, element);
        } else if (i == main_button::kChinese && inputs.storedLanguage == 0) {
            CopyElement(backBuffer, surfaces.down, element);
        } else if (i == main_button::kEnglish && inputs.storedLanguage == 1) {
            CopyElement(backBuffer, surfaces.down, element);
        }
    }
}

}  // namespace zrv
