/*
 * Sets the window's size and outline from the skin mask image, falling back to the main page's
 * image as a plain rectangle. It then derives the repaint region from that shape and the loaded
 * layout.
 */
#include "app/window_shape.h"

#include "skin/mask_region.h"
#include "skin/paint_inputs.h"

namespace zrv {

void ShapeWindow(const ImageSource& images, WindowSkin& skin, Window& window) {
    if (const auto mask = images.LoadSkinImage(kMainMaskImage)) {
        skin.maskSize = mask->GetSize();
        skin.windowShape = BuildMaskRegion(*mask);
    } else if (const auto page = images.LoadSkinImage(PageImages(Page::Main).normal)) {
        skin.maskSize = page->GetSize();
        skin.windowShape = Region::FromRect({0, 0, skin.maskSize.width, skin.maskSize.height});
    } else {
        return;
    }
    skin.repaintRegion = BuildRepaintRegion(skin.windowShape, skin.layout);
    window.SetWindowShape(skin.windowShape, skin.maskSize);
}

}  // namespace zrv
