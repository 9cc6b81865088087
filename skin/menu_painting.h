// How an item of the owner-drawn menus is measured and drawn in the skin's colours.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/geometry.h"
#include "skin/canvas.h"

namespace zrv {
inline constexpr int32_t kMenuItemHeight = 20;
inline constexpr int32_t kMenuPixelsPerCharacter = 8;
inline constexpr int32_t kMenuTextIndent = 10;
inline constexpr Rgb kMenuBackground{0, 120, 153};
inline constexpr Rgb kMenuFrame{0, 0, 0};  // the pen a menu's drawing context starts with
inline constexpr Rgb kMenuGradientTop{0, 0, 255};
inline constexpr Rgb kMenuGradientBottom{0, 255, 255};
inline constexpr Rgb kMenuText{255, 255, 255};

// 8 pixels per character (UTF-16 unit, as the menus count them; blanks count) by 20.
Size MeasureMenuItem(std::string_view text);
// The item's background (plain, or framed with the gradient when selected) and its text
// 10 pixels in, vertically centred, in the canvas's current font.
void DrawMenuItem(Canvas& canvas, Rect rect, std::string_view text, bool selected);

}  // namespace zrv
