// The window's size and shape from the skin's mask image, and the part the advanced page repaints.
#pragma once

#include "app/window_skin.h"
#include "ports/window.h"
#include "skin/skin_image.h"

namespace zrv {

// Without a mask the window takes the size of the main page's image, unshaped; without that
// too it keeps what it had. The layout must be loaded: the repaint region leaves out its controls.
void ShapeWindow(const ImageSource& images, WindowSkin& skin, Window& window);

}  // namespace zrv
